#pragma once
// Test support: the stand-in neighbours with the real queue timeline behind every timeline question (an
// item's text and voice as it plays), owning that timeline, whose signals reach nothing unless a test
// connects them; it is given the stand-in's real replay-audio cache. The application's own neighbours are
// LiveTimelineHost and the parts PlaybackCore connects.

#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineNeighbors.h"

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

class StandInTimelineHost : public StandInTimelineNeighbors, public QueueTimelineHost {
public:
    explicit StandInTimelineHost(
        AppState& state,
        std::shared_ptr<QueueLookaheadScheduling> lookahead = std::make_shared<NoQueueLookahead>(),
        std::shared_ptr<SupportCaptureRegistering> supportCapture = nullptr);
    ~StandInTimelineHost() override;

    QueueTimeline& timeline() const { return *m_timeline; }
    // What the paused change reaches the lookahead through; the timeline tells it by signals.
    QueueLookaheadScheduling& lookahead() const { return *m_lookahead; }

    // The timeline's own answers.
    Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                       bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    // The lookahead's: the next item with the saved audio of its Playlist read on its chunks. Without the
    // Playlist's operations there is nothing saved to find.
    virtual Task<QueueItem> hydratedLookaheadQueueItem(QueueItem item) { co_return item; }

    // The timeline's neighbours.
    bool refreshIdleHugeReadingRequest() override
    {
        return StandInTimelineNeighbors::refreshIdleHugeReadingRequest();
    }

private:
    std::shared_ptr<QueueLookaheadScheduling> m_lookahead;
    std::unique_ptr<QueueTimeline> m_timeline;
};

} // namespace vz
