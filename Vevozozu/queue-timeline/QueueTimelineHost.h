#pragma once
// What the queue timeline asks of the subsystems around it that are built apart from it: the player and
// its reading view, read-action timing and sentence steps, the Playlist's cursor, statistics and the
// flight recorder, and Book reading. Also the lookahead, which prepares the next items in the background.

#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "word-timing/WordTimingAnomalyDiagnostic.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class QueueTimelineHost {
public:
    virtual ~QueueTimelineHost() = default;

    // Player: the queue's view state, the progress line shown as the detail, the reading view.
    virtual void refreshReadNowOverlayQueueState() = 0;
    virtual QString refreshReadNowOverlayProgressLabels() = 0;
    virtual void resetOverlayPlaybackProgress(bool keepsPausedAnchor) = 0;
    virtual void applyWordHighlight(const ReadNowPlaybackLocation& location) = 0;
    // Whether the idle player's reading request was rebuilt.
    virtual bool refreshIdleHugeReadingRequest() = 0;
    virtual void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                   bool keepsPlayerOpen, bool rewoundPlaylist) = 0;
    virtual void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID) = 0;

    // Read-action timing.
    virtual void cancelPendingReadActionTiming() = 0;
    virtual void finishReadActionTiming() = 0;

    // Playlist: where a segment's listener stands, and its duration once chunks are measured.
    virtual void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                        std::optional<double> approximateElapsedSeconds,
                                        bool terminalCompletion) = 0;
    virtual void updatePlaylistSegmentDuration(const QueueItem& item) = 0;

    // Statistics and the flight recorder.
    virtual void samplePlaybackStatistics() = 0;
    virtual void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                                       const QString& backendID) = 0;
    virtual void recordWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic, const QUuid& itemID,
                                         qint64 chunkIndex, const QString& text) = 0;
    // An attempt with none open for the item records nothing.
    virtual void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                                     FlightRecorderAttemptOutcome outcome) = 0;

    // Book reading: the active session's read regions.
    virtual void pauseBookReadingSession() = 0;
    virtual void resumeBookReadingSession() = 0;
    virtual void bookReadingRegionFinished(const QUuid& itemID, const QUuid& sessionID) = 0;
    virtual void bookReadingPlaybackFailed(const QUuid& itemID, const QUuid& sessionID,
                                           const QString& message) = 0;
};

// The background preparation of the items after the playing one.
class QueueLookaheadScheduling {
public:
    virtual ~QueueLookaheadScheduling() = default;
    virtual void startQueueLookahead() = 0;
    virtual void cancelQueueLookahead() = 0;
    virtual void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) = 0;
    // The playing item's own chunks are all prepared: the items after it may be prepared while it plays.
    virtual void allowQueueLookaheadAfter(const QUuid& itemID) = 0;
    // Its session ended or another starts: nothing may be prepared ahead until the next allowance.
    virtual void withdrawQueueLookaheadAllowance() = 0;
};

// Prepares nothing: every item is synthesised when it plays.
class NoQueueLookahead final : public QueueLookaheadScheduling {
public:
    void startQueueLookahead() override {}
    void cancelQueueLookahead() override {}
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>&) override {}
    void allowQueueLookaheadAfter(const QUuid&) override {}
    void withdrawQueueLookaheadAllowance() override {}
};

// The timeline and the lookahead refer to each other: the timeline is given this, which reaches the
// lookahead once it is set and nothing before or after.
class QueueLookaheadForwarder final : public QueueLookaheadScheduling {
public:
    QueueLookaheadScheduling* target = nullptr;
    void startQueueLookahead() override
    {
        if (target)
            target->startQueueLookahead();
    }
    void cancelQueueLookahead() override
    {
        if (target)
            target->cancelQueueLookahead();
    }
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override
    {
        if (target)
            target->scheduleQueueLookaheadIfNeeded(currentItemID);
    }
    void allowQueueLookaheadAfter(const QUuid& itemID) override
    {
        if (target)
            target->allowQueueLookaheadAfter(itemID);
    }
    void withdrawQueueLookaheadAllowance() override
    {
        if (target)
            target->withdrawQueueLookaheadAllowance();
    }
};

} // namespace vz
