#pragma once
// The queue of reads as one playing timeline over the state's queue, timeline and History groups: putting
// items in and clearing them out, keeping synthesised chunks and writing them to the replay-audio cache,
// starting an item on the playback coordinator under a fresh attempt, receiving every event of that
// session in one dispatcher, following playback with item states, History statuses and resume points,
// seeking (the newest seek wins), and moving on to the next item when one completes.
//
// Events carry the attempt they were started under; an event whose attempt is no longer the item's is
// dropped before it changes anything, so removing an item's attempt silences its old session without
// touching the coordinator. Deferred work (a seek's navigation, a voice resolution) compares the seek's
// handoff and the stop generation it captured when it resumes. History changes are made in memory at
// once and written to the History store by posted work whose failure is dropped.
//
// What it tells the parts above it (the player, read-action timing, the Playlist's cursor, statistics and
// the flight recorder, Book reading, the lookahead) are its signals, and its status step's; the owner
// connects them. Main thread only; everything in its Dependencies outlives it.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"
#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryReadSession.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "shared-identity/Result.h"
#include "word-timing/WordTimingAnomalyDiagnostic.h"

#include <QDateTime>
#include <QHash>
#include <QList>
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
class PlaylistAudioCacheWriteGate;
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

struct ResumePosition {
    std::optional<qint64> chunkIndex;
    std::optional<double> elapsedSeconds;
    bool operator==(const ResumePosition&) const = default;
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

    // What every session's events tell the player, the read-action clock, statistics and the recorder.
    PlaybackEventStatus& status() const { return *m_status; }

    // Model ------------------------------------------------------------------------------------------

    // Replaces any item with the same id; the index is clamped. A first item renews the text-inspection
    // timeline identity.
    void insertQueueItem(const QueueItem& item, qsizetype index);
    std::optional<QUuid> playbackItemID(const std::optional<QUuid>& eventItemID, bool prefersEventItem) const;
    // Empties the timeline and everything per item that hangs off it; stops neither audio nor flags.
    void clearTimelinePlaybackState();
    // The item's attempt, start location and measured duration go; its late events are dropped.
    void forgetItemPlayback(const QUuid& itemID);
    // Nothing after the playing item is prepared ahead until its next session allows it.
    void withdrawQueueLookaheadAllowance() { Q_EMIT lookaheadAllowanceWithdrawn(); }
    // Where the item starts when the timeline reaches it; none starts it at its beginning.
    void setInitialPlaybackLocation(const QUuid& itemID,
                                    const std::optional<ReadNowPlaybackLocation>& location);
    void forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs);

    // Prepared chunks --------------------------------------------------------------------------------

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
    // The item as it plays: with its text read back whole (textUnavailable when it cannot be), re-chunked
    // for the engine and voice selected now unless its settings are locked.
    Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                       bool locksSettings) const;
    // The same, an item of more than `textCutOnTheLoop` characters read back and cut on the stores' lane:
    // a read of millions of characters held the loop for a long turn. Throws CancellationError when the
    // timeline went meanwhile; the caller checks that the item is still wanted.
    Task<Result<QueueItem, PlaylistStoreError>> queueItemResolvedForPlaybackOffTheLoop(QueueItem item,
                                                                                       bool locksSettings);
    static constexpr qsizetype textCutOnTheLoop = 200'000;
    // False when the item's cache could not be planned for its new voice (the status texts say why).
    Task<bool> resolveInvalidatedVoice(QueueItem item);
    void failTimelineSeekPlayback(const std::optional<QUuid>& handoffID, const QString& message);
    // The one hand-off to the coordinator.
    void startPlayback(const QueueItem& item, bool appendsToQueue, const ReadNowPlaybackLocation& location,
                       const std::optional<QUuid>& seekHandoffID, bool continuesTimeline,
                       const QDateTime& requestedAt);
    // Fails only when the replay cache cannot name a chunk's file; the error is its description.
    Result<ReadNowPlaybackPlan, QString> makePlaybackPlan(const QueueItem& item, const QUuid& requestID,
                                                          const ReadNowPlaybackLocation& location) const;

    // Events -----------------------------------------------------------------------------------------

    void handlePlaybackEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context);

    // Moving -----------------------------------------------------------------------------------------

    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause);
    void finishTimelineSeek(const std::optional<QUuid>& handoffID);
    void advanceTimelineAfterCompletion();
    static constexpr double navigationSettlingSeconds = 0.15;
    // The seek in flight: none between seeks. Whether the read stays paused when it lands can change
    // while it settles (a pause or resume meanwhile).
    const std::optional<QUuid>& activeTimelineSeekHandoffID() const { return m_seekHandoffID; }
    bool activeTimelineSeekPreservesPause() const { return m_seekPreservesPause; }
    void setActiveTimelineSeekPreservesPause(bool preservesPause) { m_seekPreservesPause = preservesPause; }
    // The late events of every session are dropped; a stop also ends any seek in flight.
    void dropPlaybackAttempts();
    // The read that plays stops, nothing queued behind it starts, and the late events of every session
    // are dropped: a seek's first step, and the shutdown's before the engines go.
    void endActiveRead();
    void abandonPlaybackAttempts();
    // The settling seek's navigation is dropped; the seek itself stays in flight.
    void cancelTimelineNavigation();
    // From a seek until its navigation starts the target or is dropped; one whose target went stays held.
    bool holdsTimelineNavigation() const { return m_navigation.isValid(); }

    // Items whose prepared audio no longer matches the engine or voice: each is checked against the
    // voice it plays with before it starts.
    void invalidateVoiceOf(const QSet<QUuid>& itemIDs) { m_voiceInvalidatedItemIDs.unite(itemIDs); }
    void forgetVoiceInvalidation(const QUuid& itemID) { m_voiceInvalidatedItemIDs.remove(itemID); }
    bool isVoiceInvalidated(const QUuid& itemID) const { return m_voiceInvalidatedItemIDs.contains(itemID); }
    // The idle Playlist player is shown again once the timeline is cleared, not while it still plays.
    void restoreIdlePlaylistPlayerAfterCleanup() { m_restoresIdlePlaylistPlayer = true; }

    // Sentence steps -------------------------------------------------------------------------------

    // A step's target while its seek settles, so quick presses walk sentence by sentence; the live
    // position takes over once the new session plays a chunk of the item.
    const std::optional<PendingSentenceStepTarget>& pendingSentenceStepTarget() const
    {
        return m_sentenceStep;
    }
    // The playing offset moves to the target at once.
    void rememberSentenceStep(const PendingSentenceStepTarget& target);
    // The step's seek has handed off to the session it started.
    void markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID);
    void forgetSentenceStep() { m_sentenceStep.reset(); }

    // Item progress ----------------------------------------------------------------------------------

    void beginTimelineItem(const QueueItem& item, const ReadNowPlaybackLocation& location);
    void markTimelineChunkPlaying(const QUuid& itemID, qint64 chunkIndex);
    std::optional<double> elapsedSecondsBeforeChunk(const QUuid& itemID, qint64 chunkIndex) const;
    qint64 currentPlaybackChunkIndex(const QueueItem& item) const;
    ResumePosition resumePosition(const QUuid& itemID) const;
    double retainedAudioDurationSeconds(const QUuid& itemID) const;

    // History ----------------------------------------------------------------------------------------

    QUuid historyEntryID(const QUuid& queueItemID) const;
    void markHistoryEntryCompleted(const QUuid& queueItemID);
    void markHistoryEntryInterrupted(const QUuid& queueItemID,
                                     std::optional<double> approximateElapsedSeconds,
                                     std::optional<qint64> resumeChunkIndex);
    void interruptHistoryEntry(const std::optional<QUuid>& itemID);
    void refreshHistoryReadSession(const QUuid& id, std::optional<HistoryReadSessionStatus> status,
                                   const std::optional<QDateTime>& startedAt);
    void releasePlayedText(QueueItem& item) const;
    // Whether the read went back to its stored text, with no chunks, as releasePlayedText leaves it.
    static bool releasedItsText(const QueueItem& item);
    void markQueueItemPlayed(const QUuid& itemID);
    void addMeasuredPlaybackDuration(double seconds, const QUuid& itemID);
    void setMeasuredPlaybackDuration(double seconds, const QUuid& itemID);
    std::optional<double> measuredPlaybackDuration(const QUuid& itemID) const;
    std::optional<ReadNowPlaybackLocation> initialPlaybackLocation(const QUuid& itemID) const;
    // The writer of the reads' outcomes, for the flush the support capture's switch waits on.
    std::weak_ptr<SupportCaptureWriter> supportCaptureWriter() const { return m_supportCaptureWriter; }
    void markHistoryEntryInProgress(const QUuid& queueItemID);
    void updateHistoryResumePosition(const QUuid& queueItemID, std::optional<qint64> resumeChunkIndex,
                                     std::optional<double> approximateElapsedSeconds);
    void recordHistoryResumePosition(const QUuid& itemID, qint64 chunkIndex);
    void markHistoryEntriesSkipped(const QUuid& beforeItemID);
    void placeHistoryEntry(const HistoryEntry& entry, qsizetype index);
    void placeHistorySession(const HistoryReadSession& session, qsizetype index);
    std::optional<HistoryReadSession> historySession(const QUuid& id) const;
    // Entries saved with a zero duration get the measured one.
    Task<void> repairHistoryDurations(QHash<QUuid, double> durations);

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

    // Read-action timing: a pending read's clock is dropped, or the one running ends.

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
    void settleBookRegion(const QUuid& itemID);
    // The status step's timeline effects.
    void connectStatus();
    // A started step gives way to the item's real positions.
    void clearStartedSentenceStep(const QUuid& itemID);
    void synchronizeProtectedEntries();
    // Records a chunk the engine wrote into its cache entry, behind the other store writes.
    Task<void> recordWrittenChunk(WeakLifetime alive, std::shared_ptr<PlaylistAudioCaching> cache,
                                  QUuid itemID, std::shared_ptr<PlaylistAudioCacheWriteGate> gate,
                                  QUuid entryID, qint64 entryChunkIndex, PreparedAudioChunk chunk,
                                  QSet<QUuid> completed);
    // Runs a History store write later; its failure is dropped.
    template <class Write> void persist(Write write);
    void applyRunningEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context);
    void applyTerminalEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context,
                            const std::optional<QUuid>& interruptedItemID, bool terminalLocationRecorded);
    void yieldSupportCaptureOutcome(const QUuid& readID, SupportCaptureOutcome outcome,
                                    const std::optional<QString>& diagnostic = std::nullopt);
    // A region's end is written only while its reading is the state's current one.
    bool isActiveBookSession(const QUuid& sessionID) const;
    void sessionStarting(const PlaybackEventContext& context);
    void chunkPlaying(qint64 chunkIndex, const PlaybackEventContext& context);
    // Both begin on a later turn of the loop, so they are handed the timeline's lifetime when they are made.
    Task<void> runTimelineNavigation(WeakLifetime alive, QUuid handoffID, QUuid itemID, qint64 chunkIndex,
                                     std::optional<qint64> sourceUTF16Index);
    // How an item is resolved for playback: the engine, voice and names it plays with, and whether its
    // text is cut again (and with what estimate).
    struct PlaybackResolution {
        QueueItem item;
        bool cuts = false;
        double estimateSeconds = 0;
    };
    PlaybackResolution playbackResolution(const QueueItem& item, bool locksSettings) const;
    // Its text read back and, when it cuts, cut; safe on any thread.
    static Result<QueueItem, PlaylistStoreError> resolvedWithItsText(PlaybackResolution resolution);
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

    Dependencies d;
    std::unique_ptr<PlaybackEventStatus> m_status;
    // The ordered writes of the reads' outcomes into the support capture; none without a capture.
    std::shared_ptr<SupportCaptureWriter> m_supportCaptureWriter;
    std::optional<QUuid> m_seekHandoffID;
    bool m_seekPreservesPause = false;
    QSet<QUuid> m_voiceInvalidatedItemIDs;
    // Where an item's next session starts, when not at its beginning.
    QHash<QUuid, ReadNowPlaybackLocation> m_initialLocations;
    // The audio each item played so far, for its History entry.
    QHash<QUuid, double> m_measuredDurations;
    bool m_restoresIdlePlaylistPlayer = false;
    std::optional<PendingSentenceStepTarget> m_sentenceStep;
    TaskHandle<> m_navigation;
    // Counts the items asked to play: an item cut off the loop starts only if none was asked for since.
    quint64 m_playRequests = 0;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: voice resolutions and navigations end with the timeline
};

} // namespace vz
