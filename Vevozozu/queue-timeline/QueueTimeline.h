#pragma once
// The queue of reads as one playing timeline over the state's queue, timeline and History groups: putting
// items in and clearing them out, keeping synthesised chunks, starting an item on the playback coordinator
// under a fresh attempt, receiving every event of that session in one dispatcher, following playback with
// item states, seeking (the newest seek wins), and moving on to the next item when one completes.
//
// Its parts, made in this order, each over the ones before it: the positions (where the listener stands,
// where an item starts), the History (statuses, resume points, measured durations), the replay-audio
// cache's records of chunks, the item resolution (text, chunks and voice an item plays with), the seek in
// flight, and the status step (what every event tells the user). Callers that need a part reach it here.
//
// Events carry the attempt they were started under; an event whose attempt is no longer the item's is
// dropped before it changes anything, so removing an item's attempt silences its old session without
// touching the coordinator. Deferred work (a seek's navigation, a voice resolution) compares the seek's
// handoff and the stop generation it captured when it resumes.
//
// What it tells the parts above it (the player, read-action timing, the Playlist's cursor, statistics and
// the flight recorder, Book reading, the lookahead) are its signals, and its status step's; the owner
// connects them. Main thread only; everything in its Dependencies outlives it.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"
#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/queue-timeline/PlaybackItemResolution.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/queue-timeline/ReplayChunkRecording.h"
#include "Vevozozu/queue-timeline/TimelineHistory.h"
#include "Vevozozu/queue-timeline/TimelinePositions.h"
#include "Vevozozu/queue-timeline/TimelineSeek.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "shared-identity/Result.h"
#include "word-timing/WordTimingAnomalyDiagnostic.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class EngineSpeedSettings;
struct AppStateServices;
class HistoryEntryStoring;
class PlaybackEventStatus;
class PlaybackEventStatusHost;
class PlaylistAudioCachePresentationStore;
class PlaylistAudioCaching;
class ReadActionTimingRecording;
class ReadNowOverlayPresenting;
class ReadNowPlaybackCoordinating;
class SerialLane;
class SupportCaptureWriter;
class SpeechSynthesizing;
class SupportCaptureRegistering;

// What the event handler of one enqueued plan carries for its whole session.
struct PlaybackEventContext {
    WeakLifetime timeline;
    QueueItem item; // as it was started; later changes of the queue do not reach it
    QUuid attemptID;
    std::shared_ptr<bool> hasStarted; // set at sessionStarting, seen by every later event
    QString backendDisplayName;
    std::optional<QUuid> seekHandoffID;
    bool continuesTimeline = false;
    QDateTime requestedAt;
    ReadNowPlaybackLocation location;
};

class QueueTimeline final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        AppState& state;
        // The Kokoro speed an item without saved settings plays at.
        const EngineSpeedSettings& speeds;
        PlaylistAudioCacheCoordinator& cache;
        QueueTimelineHost& host;
        PlaybackEventStatusHost& statusHost;
        // The read-action clock: a read's start owns it and its session's steps drive it.
        ReadActionTimingRecording& readActionTiming;
        std::shared_ptr<SupportCaptureRegistering> supportCapture;
        // Every item's session runs here; a seek stops the one that plays.
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;
        // Written behind playback: the History, and the replay-audio cache's records of written chunks,
        // which wait in the store lane behind the other store writes.
        std::shared_ptr<HistoryEntryStoring> historyStore;
        std::shared_ptr<PlaylistAudioCachePresentationStore> cachePresentation;
        std::shared_ptr<SerialLane> storeLane;
        // Where the chunks go; none: nothing is kept for replay.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
        // What the speech service plays now: where in the item the listener is.
        std::shared_ptr<SpeechSynthesizing> speech;
        std::shared_ptr<ReadNowOverlayPresenting> player;

        // The services above from those the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaylistAudioCacheCoordinator& cache, QueueTimelineHost& host,
                                         PlaybackEventStatusHost& statusHost,
                                         ReadActionTimingRecording& readActionTiming,
                                         std::shared_ptr<SupportCaptureRegistering> supportCapture);
    };
    explicit QueueTimeline(Dependencies dependencies);
    ~QueueTimeline() override;
    QueueTimeline(const QueueTimeline&) = delete;
    QueueTimeline& operator=(const QueueTimeline&) = delete;

    // The parts, in the order they are made.
    TimelinePositions& positions() { return m_positions; }
    TimelineHistory& history() { return m_history; }
    PlaybackItemResolution& resolution() { return m_resolution; }
    TimelineSeek& seek() { return m_seek; }
    // What every session's events tell the player, the read-action clock, statistics and the recorder.
    PlaybackEventStatus& status() const { return *m_status; }

    // Model ------------------------------------------------------------------------------------------

    // Replaces any item with the same id; the index is clamped. A first item renews the text-inspection
    // timeline identity.
    void insertQueueItem(const QueueItem& item, qsizetype index);
    // Empties the timeline and everything per item that hangs off it; stops neither audio nor flags.
    void clearTimelinePlaybackState();
    // The item's attempt, start location and measured duration go; its late events are dropped.
    void forgetItemPlayback(const QUuid& itemID);
    // Nothing after the playing item is prepared ahead until its next session allows it.
    void withdrawQueueLookaheadAllowance() { Q_EMIT lookaheadAllowanceWithdrawn(); }
    // Into the queued item, and its replay cache entry where it writes one.
    void applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex, const PreparedAudioChunk& preparedChunk);

    // Starting ---------------------------------------------------------------------------------------

    void playQueueItem(const QueueItem& item, bool appendsToQueue,
                       const std::optional<ReadNowPlaybackLocation>& startingAt,
                       const std::optional<QUuid>& seekHandoffID = std::nullopt,
                       bool continuesTimeline = false, bool startsNow = false);
    // The item, already in the queue, is the one that plays from now on, also while its voice is checked.
    // Keeping the player's presentation, the session's start refreshes the player instead of presenting it.
    void playQueueItemInPlace(const QueueItem& item, const ReadNowPlaybackLocation& location,
                              bool keepsPlayerPresentation = false);
    // Fails only when the replay cache cannot name a chunk's file; the error is its description.
    Result<ReadNowPlaybackPlan, QString> makePlaybackPlan(const QueueItem& item, const QUuid& requestID,
                                                          const ReadNowPlaybackLocation& location) const;

    // Moving -----------------------------------------------------------------------------------------

    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause);
    // The late events of every session are dropped.
    void dropPlaybackAttempts();
    // The read that plays stops, nothing queued behind it starts, and the late events of every session
    // are dropped: a seek's first step, and the shutdown's before the engines go.
    void endActiveRead();
    // As dropPlaybackAttempts, and any seek in flight ends.
    void abandonPlaybackAttempts();
    // The idle Playlist player is shown again once the timeline is cleared, not while it still plays.
    void restoreIdlePlaylistPlayerAfterCleanup() { m_restoresIdlePlaylistPlayer = true; }

    // The writer of the reads' outcomes, for the flush the support capture's switch waits on.
    std::weak_ptr<SupportCaptureWriter> supportCaptureWriter() const { return m_supportCaptureWriter; }
    WeakLifetime lifetime() const { return m_lifetime.weak(); }

    // The player's queue texts and progress line, then its view.
    void refreshPlayer();

    // A Book reading region's read ends as any finished read would (the reading decides what follows);
    // nothing while its reading is not the state's current one.
    void settleFinishedBookRegion(const QUuid& itemID, const QUuid& sessionID);
    void settleFailedBookRegion(const QUuid& itemID, const QUuid& sessionID);

Q_SIGNALS:
    // The player: its queue texts (the progress line reads them), its playback progress, the reading view.
    void playerQueueTextsOutdated();
    void playerProgressLineOutdated();
    // A seek moved the playing position: the player's progress starts over there.
    void playingPositionMoved(bool keepsPausedAnchor);
    // A seek's new session could not be prepared: the player settles as after a read.
    void seekPlaybackFailed(bool showsHugeReading, bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                            bool rewoundPlaylist);
    // The playback was cleared after text inspection asked for the idle Playlist reading back.
    void cleanedUpForIdleReading(const std::optional<QUuid>& presentationID);

    // The Playlist: where a segment's listener stands, and its duration once chunks are measured.
    void playlistLocationReached(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                 std::optional<double> approximateElapsedSeconds, bool terminalCompletion);
    void playlistSegmentMeasured(const QueueItem& item);

    // Statistics and the flight recorder: the first seek of a burst is about to stop what plays.
    void seekBurstBegan();
    void playbackAttemptStarted(const QUuid& itemID, ContentSource entryPoint, const QString& backendID);
    void wordTimingAnomalyFound(const WordTimingAnomalyDiagnostic& diagnostic, const QUuid& itemID,
                                qint64 chunkIndex, const QString& text);
    // A read left the timeline with its session silenced, so no end event will tell of it; an attempt
    // with none open for the item records nothing.
    void attemptAbandoned(const std::optional<QUuid>& itemID, FlightRecorderAttemptOutcome outcome);

    // Book reading: a seek went back to an earlier region of the active reading, or a seek's session began
    // at its latest region; a region's read ended (its reading has the timeline settle it).
    void seekWentBackInBookReading();
    void seekReachedLatestBookRegion();
    void bookRegionFinished(const QUuid& itemID, const QUuid& sessionID);
    void bookRegionFailed(const QUuid& itemID, const QUuid& sessionID, const QString& message);

    // The lookahead, which prepares the items after the playing one.
    void lookaheadCancelled();
    // The playing item's own chunks are all prepared: the items after it may be prepared while it plays.
    void lookaheadAllowedAfter(const QUuid& itemID);
    void playingItemPrepared(const std::optional<QUuid>& currentItemID);
    // Its session ended or another starts: nothing may be prepared ahead until the next allowance.
    void lookaheadAllowanceWithdrawn();

private:
    void failTimelineSeekPlayback(const std::optional<QUuid>& handoffID, const QString& message);
    // The one hand-off to the coordinator.
    void startPlayback(const QueueItem& item, bool appendsToQueue, const ReadNowPlaybackLocation& location,
                       const std::optional<QUuid>& seekHandoffID, bool continuesTimeline,
                       const QDateTime& requestedAt);
    // playQueueItem from the item's resolution on, the same step after a cut off the loop.
    void startResolvedItem(const QueueItem& item, const QueueItem& resolved, bool appendsToQueue,
                           const ReadNowPlaybackLocation& location, const std::optional<QUuid>& seekHandoffID,
                           quint64 stopGeneration, bool continuesTimeline, const QDateTime& requestedAt);
    Task<void> startAfterItsCut(WeakLifetime alive, QueueItem item, quint64 start,
                                std::optional<QUuid> seekHandoffID, quint64 stopGeneration,
                                bool appendsToQueue, ReadNowPlaybackLocation location, bool continuesTimeline,
                                QDateTime requestedAt);
    Task<void> startAfterVoiceResolution(WeakLifetime alive, QueueItem given, QueueItem resolved,
                                         std::optional<QUuid> seekHandoffID, quint64 stopGeneration,
                                         bool appendsToQueue, ReadNowPlaybackLocation location,
                                         bool continuesTimeline, QDateTime requestedAt);

    void handlePlaybackEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context);
    void applyRunningEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context);
    void applyTerminalEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context,
                            const std::optional<QUuid>& interruptedItemID, bool terminalLocationRecorded);
    void sessionStarting(const PlaybackEventContext& context);
    void chunkPlaying(qint64 chunkIndex, const PlaybackEventContext& context);
    void yieldSupportCaptureOutcome(const QUuid& readID, SupportCaptureOutcome outcome,
                                    const std::optional<QString>& diagnostic = std::nullopt);

    // Item progress: the item that starts plays, those before it are past (their texts released), those
    // after it up next.
    void beginTimelineItem(const QueueItem& item, const ReadNowPlaybackLocation& location);
    void markTimelineChunkPlaying(const QUuid& itemID, qint64 chunkIndex);
    void markQueueItemPlayed(const QUuid& itemID);
    void releasePlayedText(QueueItem& item) const;
    void advanceTimelineAfterCompletion();
    // Begins on a later turn of the loop, so it is handed the timeline's lifetime when it is made.
    Task<void> runTimelineNavigation(WeakLifetime alive, QUuid handoffID, QUuid itemID, qint64 chunkIndex,
                                     std::optional<qint64> sourceUTF16Index);

    // A region's end is written only while its reading is the state's current one.
    bool isActiveBookSession(const QUuid& sessionID) const;
    void settleBookRegion(const QUuid& itemID);

    Dependencies d;
    TimelinePositions m_positions;
    TimelineHistory m_history;
    ReplayChunkRecording m_chunkRecording;
    PlaybackItemResolution m_resolution;
    TimelineSeek m_seek;
    std::unique_ptr<PlaybackEventStatus> m_status;
    // The ordered writes of the reads' outcomes into the support capture; none without a capture.
    std::shared_ptr<SupportCaptureWriter> m_supportCaptureWriter;
    bool m_restoresIdlePlaylistPlayer = false;
    // Counts the items asked to play: an item cut off the loop starts only if none was asked for since.
    quint64 m_playRequests = 0;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: voice resolutions and navigations end with the timeline
};

} // namespace vz
