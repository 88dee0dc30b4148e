#pragma once
// Test support: read start's neighbours with the real queue timeline behind every timeline question (the
// start, seek and reset of items, the History positions and durations, and the status step's timeline
// calls), owning that timeline; the other neighbours keep the stand-in's smallest behaviour: no word
// highlight, no Playlist cursor, no Book reading. Both are given the stand-in's real replay-audio cache.
// The application's own neighbours are LiveTimelineHost and LiveReadStartHost.

#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/read-start/tests/support/StandInReadStartHost.h"

#include <memory>

namespace vz {

class TimelineReadStartHost : public StandInReadStartHost, public QueueTimelineHost {
public:
    explicit TimelineReadStartHost(
        AppState& state,
        std::shared_ptr<QueueLookaheadScheduling> lookahead = std::make_shared<NoQueueLookahead>(),
        std::shared_ptr<SupportCaptureRegistering> supportCapture = nullptr);
    ~TimelineReadStartHost() override;

    QueueTimeline& timeline() const { return *m_timeline; }
    QueueLookaheadScheduling& lookahead() const { return *m_lookahead; }

    // Read start's timeline questions.
    void clearTimelinePlaybackState() override;
    void insertQueueItem(const QueueItem& item, qsizetype position) override;
    void startQueueLookahead() override;
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override;
    void playQueueItem(const QueueItem& item, bool appendsToQueue,
                       const std::optional<ReadNowPlaybackLocation>& startingAt) override;
    Task<void> repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) override;
    std::optional<qint64> resumeChunkIndex(const QList<HistoryEntry>& group) override;
    std::optional<double> elapsedSeconds(const QList<HistoryEntry>& group) override;
    std::optional<qint64> playbackChunkID(double elapsedSeconds,
                                          const QList<QueueItemPlaybackChunk>& chunks) override;
    std::optional<double> validatedResumeElapsedSeconds(const HistoryEntry& entry) override;
    QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) override;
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

    // The status step's.
    double retainedAudioDurationSeconds(const QUuid& itemID) override;
    void addMeasuredPlaybackDuration(double seconds, const QUuid& itemID) override;
    void setMeasuredPlaybackDuration(double seconds, const QUuid& itemID) override
    {
        m_timeline->setMeasuredPlaybackDuration(seconds, itemID);
    }
    void interruptHistoryEntry(const std::optional<QUuid>& itemID) override;
    void finishTimelineSeek(const std::optional<QUuid>& handoffID) override;
    std::optional<QUuid> activeTimelineSeekHandoffID() override
    {
        return m_timeline->activeTimelineSeekHandoffID();
    }
    bool activeTimelineSeekPreservesPause() override
    {
        return m_timeline->activeTimelineSeekPreservesPause();
    }

    // The timeline's neighbours.
    void refreshReadNowOverlayQueueState() override
    {
        StandInReadStartHost::refreshReadNowOverlayQueueState();
    }
    QString refreshReadNowOverlayProgressLabels() override
    {
        return StandInReadStartHost::refreshReadNowOverlayProgressLabels();
    }
    void resetOverlayPlaybackProgress(bool keepsPausedAnchor) override
    {
        StandInReadStartHost::resetOverlayPlaybackProgress(keepsPausedAnchor);
    }
    void applyWordHighlight(const ReadNowPlaybackLocation&) override {}
    bool refreshIdleHugeReadingRequest() override
    {
        return StandInReadStartHost::refreshIdleHugeReadingRequest();
    }
    void settleReadNowOverlayAfterPlayback(bool stopped, bool keepOverlay, bool hidden,
                                           bool userInitiated) override
    {
        StandInReadStartHost::settleReadNowOverlayAfterPlayback(stopped, keepOverlay, hidden, userInitiated);
    }
    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>&) override {}
    void cancelPendingReadActionTiming() override { StandInReadStartHost::cancelPendingReadActionTiming(); }
    void finishReadActionTiming() override { StandInReadStartHost::finishReadActionTiming(); }
    void recordPlaylistLocation(const QUuid&, qint64, qint64, std::optional<double>, bool) override {}
    void updatePlaylistSegmentDuration(const QueueItem&) override {}
    void samplePlaybackStatistics() override {}
    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID) override
    {
        StandInReadStartHost::recordDeveloperPlaybackAttemptStarted(itemID, entryPoint, backendID);
    }
    void recordWordTimingAnomaly(const WordTimingAnomalyDiagnostic&, const QUuid&, qint64,
                                 const QString&) override
    {
    }
    void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                             FlightRecorderAttemptOutcome outcome) override
    {
        StandInReadStartHost::recordDeveloperPlaybackAttemptEnded(itemID, outcome);
    }
    void pauseBookReadingSession() override {}
    void resumeBookReadingSession() override {}
    void bookReadingRegionFinished(const QUuid&, const QUuid&) override {}
    void bookReadingPlaybackFailed(const QUuid&, const QUuid&, const QString&) override {}

private:
    std::shared_ptr<QueueLookaheadScheduling> m_lookahead;
    std::unique_ptr<QueueTimeline> m_timeline;
};

} // namespace vz
