#pragma once
// Test support: read start's neighbours with the real queue timeline behind every timeline question (the
// start, seek and reset of items, the History positions and durations), owning that timeline, whose
// signals reach nothing unless a test connects them; both are given the stand-in's real replay-audio cache.
// The application's own neighbours are LiveTimelineHost and LiveReadStartHost.

#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/read-start/tests/support/StandInReadStartHost.h"

#include <memory>

namespace vz {

// Prepares nothing: every item is synthesised when it plays.
class NoQueueLookahead final : public QueueLookaheadScheduling {
public:
    void startQueueLookahead() override {}
    void cancelQueueLookahead() override {}
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>&) override {}
    void allowQueueLookaheadAfter(const QUuid&) override {}
    void withdrawQueueLookaheadAllowance() override {}
};

class TimelineReadStartHost : public StandInReadStartHost, public QueueTimelineHost {
public:
    explicit TimelineReadStartHost(
        AppState& state,
        std::shared_ptr<QueueLookaheadScheduling> lookahead = std::make_shared<NoQueueLookahead>(),
        std::shared_ptr<SupportCaptureRegistering> supportCapture = nullptr);
    ~TimelineReadStartHost() override;

    QueueTimeline& timeline() const { return *m_timeline; }
    // What read start and the paused change reach the lookahead through; the timeline tells it by signals.
    QueueLookaheadScheduling& lookahead() const { return *m_lookahead; }

    // Read start's timeline questions.
    void clearTimelinePlaybackState() override;
    void insertQueueItem(const QueueItem& item, qsizetype position) override;
    void startQueueLookahead() override;
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override;
    void playQueueItem(const QueueItem& item, bool appendsToQueue,
                       const std::optional<ReadNowPlaybackLocation>& startingAt) override;
    Task<void> repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) override;
    Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                       bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    void setInitialPlaybackLocation(const QUuid& itemID,
                                    const std::optional<ReadNowPlaybackLocation>& location) override
    {
        m_timeline->setInitialPlaybackLocation(itemID, location);
    }
    void invalidateVoiceOf(const QUuid& itemID) override { m_timeline->invalidateVoiceOf({itemID}); }
    // The lookahead's: the next item with the saved audio of its Playlist read on its chunks. Without the
    // Playlist's operations there is nothing saved to find.
    virtual Task<QueueItem> hydratedLookaheadQueueItem(QueueItem item) { co_return item; }

    // The timeline's neighbours.
    bool refreshIdleHugeReadingRequest() override
    {
        return StandInReadStartHost::refreshIdleHugeReadingRequest();
    }

private:
    std::shared_ptr<QueueLookaheadScheduling> m_lookahead;
    std::unique_ptr<QueueTimeline> m_timeline;
};

} // namespace vz
