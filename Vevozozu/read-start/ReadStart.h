#pragma once
// How a new read enters playback: the checks of the selected engine, voice and text, the "New read is
// ready" choice while other read work is under way, the admission under the engine and voice selected at
// that moment, and the enqueueing that saves the read in the Playlist, registers it for diagnostics and
// the support capture, builds its queue item, prepares its replay-audio cache and hands it to the
// timeline. It holds the parts it drives (the queue timeline and its lookahead, the Playlist's operations,
// the player's transport, the speech-text pipeline, text inspection and the speech service) and calls them
// where the read reaches each step. What it tells the read-action clock and the flight recorder are its
// signals, emitted synchronously in the order the steps need. Main thread only; the state, the parts and
// the registry outlive it.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryReadSession.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/read-policies/ReadStartRecords.h"
#include "Vevozozu/read-policies/SupportCaptureRegistry.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class MenuBarActionFeedbackPresenting;
class PlaylistAudioCachePresentationStore;
class SupportCaptureSwitch;
class PlaylistAudioCaching;
class PlaylistOperations;
class QueueLookaheadScheduling;
class AppStateFlightRecorder;
class QueueTimeline;
class ReadActionTimingRecording;
class ReadNowPlaybackConflictPresenting;
class ReadNowTransport;
class SpeechTextPipeline;
class TTSService;
class TextInspectionOperations;
class VoiceWorkerResetting;

// The arguments of an enqueue besides the request (the History entry override and the replaced History
// entries that callers name are not used by the enqueue, so they are not taken).
struct PlaybackEnqueueOptions {
    QString text;
    std::optional<QString> originalSourceText;
    ReadNowConflictMode conflictMode = ReadNowConflictMode::addToPlaylist;
    std::optional<QueueItem> queueItemOverride;
    std::optional<qint64> initialResumeChunkIndex;
    std::optional<qint64> initialSourceUTF16Index;
    std::optional<QUuid> playlistItemIDOverride;
    std::optional<ReadAdmissionGate> admissionGate;
    ReadSettlement settlement;
};

class ReadStart : public QObject {
    Q_OBJECT

public:
    // The parts read start drives, each made before it.
    struct Parts {
        // Where a read's item is placed and started; its voice checks and History repairs.
        QueueTimeline& timeline;
        QueueLookaheadScheduling& lookahead;
        // Saves a read and prepares the replay audio of History reads.
        PlaylistOperations& playlist;
        // The stop that makes way for a Play Now read.
        ReadNowTransport& transport;
        // What prepares the typed texts read start is handed; the read actions' come prepared.
        SpeechTextPipeline& speechText;
        // A History session restored from one of its reads.
        TextInspectionOperations& textInspection;
        // Stamped as a user's read action begins, cancelled when it admits nothing.
        ReadActionTimingRecording& readActionTiming;
        // Keeps the attempt a read opens and what its admission came to, while it records.
        AppStateFlightRecorder& flightRecorder;
        // Retires a resident runtime of another engine.
        std::shared_ptr<TTSService> speechService;
    };
    struct Dependencies : Parts {
        AppState& state;
        // What the replay-audio cache keeps of each read, its protection, allowance and trims.
        PlaylistAudioCacheCoordinator& cache;
        std::shared_ptr<SupportCaptureRegistering> supportCapture;
        // Asks what a new read does to the one that plays.
        std::shared_ptr<ReadNowPlaybackConflictPresenting> conflicts;
        // The notice of a read that could not start.
        std::shared_ptr<MenuBarActionFeedbackPresenting> feedback;
        // The replay-audio cache entries kept while their reads are queued.
        std::shared_ptr<PlaylistAudioCachePresentationStore> cachePresentation;
        // Where a read's chunks are kept for replay; none: nothing is.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
        // The settings' support-capture switch: a read's registration waits for the run that brings the
        // capture's store in line with the changes made so far. None: no change is ever under way.
        std::shared_ptr<const SupportCaptureSwitch> supportCaptureSwitch;
        // The worker reset after a voice chosen while nothing played, which a read waits for; none: there
        // is none.
        const VoiceWorkerResetting* workerReset = nullptr;

        // The presenters and the cache from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaylistAudioCacheCoordinator& cache, Parts parts,
                                         std::shared_ptr<SupportCaptureRegistering> supportCapture);
    };
    explicit ReadStart(Dependencies dependencies);
    ReadStart(const ReadStart&) = delete;
    ReadStart& operator=(const ReadStart&) = delete;

    // A read of `text` as it was typed or handed over: it is prepared here for speech (the Reader Helper
    // rules and, when switched on, normalisation) once the engine checks pass.
    Task<ReadNowPlaybackAdmission>
    startReadNow(QString text, ContentSource source, std::optional<QString> originalSourceText,
                 std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                 ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate = std::nullopt);
    // The same for the speech text a read action already prepared from what it captured: it is read as it
    // is, so no read's text passes the pipeline twice.
    Task<ReadNowPlaybackAdmission>
    startPreparedReadNow(QString speechText, ContentSource source, std::optional<QString> originalSourceText,
                         std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                         ReadActionOrigin origin,
                         std::optional<ReadAdmissionGate> admissionGate = std::nullopt);

    // The conflict state and the chooser's three buttons.
    Task<void> receiveConflictingRead(PendingPlaybackConflictRequest request);
    void presentNextPlaybackConflict();
    Task<void> addPendingConflictReadToPlaylist();
    Task<void> playPendingConflictReadNow();
    void discardPendingConflictRead();
    // The chooser's Add and Play Now: the choice runs as a task of read start's own, which ends with it.
    void choose(ReadNowConflictMode mode);
    Task<bool> admitPendingConflictRequest(PendingPlaybackConflictRequest request,
                                           ReadNowConflictMode conflictMode);

    // A validated read under the engine and voice selected now.
    Task<bool> admitReadNowRequest(PendingReadNowPlaybackRequest request, ReadNowConflictMode conflictMode,
                                   std::optional<ReadAdmissionGate> admissionGate = std::nullopt);
    // The one door into the Playlist and the queue timeline for a built request.
    Task<bool> enqueuePlaybackRequest(ReadNowPlaybackRequest request, PlaybackEnqueueOptions options);

    // A History group (entries newest first) played again: as one item from its saved original audio, or as
    // a new read in the engine and voice selected now. True when queued or started.
    struct HistoryGroupReplay {
        QUuid groupID;
        QList<HistoryEntry> entries;
        HistoryReplayStartPosition start = HistoryReplayStartPosition::beginning;
        std::optional<qint64> startChunkIndex;
        std::optional<qint64> startSourceUTF16Index;
        std::optional<ReadNowConflictMode> conflictMode;
        std::optional<TextInspectionChunkIDMap> textInspectionChunkMap;
    };
    Task<bool> replayHistoryGroupWithOriginalVoice(HistoryGroupReplay replay);
    Task<bool> replayHistoryGroupWithCurrentVoice(
        HistoryGroupReplay replay,
        std::optional<QList<QueueItemPlaybackChunk>> playbackChunks = std::nullopt);
    Task<bool> admitPendingHistoryIntent(PendingHistoryPlaybackIntent intent,
                                         ReadNowConflictMode conflictMode);

    // A History read session put back on the timeline, one item per read in session order, the reads
    // before the resume entry already played. True when the items were added and the start item queued or
    // started.
    std::optional<HistoryEntry> resumeEntry(const QList<HistoryEntry>& sessionEntries,
                                            HistoryReplayStartPosition start) const;
    Task<bool> restoreQueueSession(HistoryReadSession session, QList<HistoryEntry> entries,
                                   std::optional<HistoryEntry> resumeEntry, bool usesOriginalVoice,
                                   HistoryReplayStartPosition start,
                                   std::optional<ReadNowConflictMode> conflictMode);

    // The Draft Reader's large-queue preset: ten reads of the text, one after another; true when any was
    // admitted.
    Task<bool> enqueueLargeQueueBenchmark(QString text);

    // The engine and voice checks (and, for a new read, the text check): the failure's message, or none.
    // The selected engine is in this version and ready.
    std::optional<QString> engineFailure(const QString& backendID) const;
    std::optional<QString> engineAndVoiceFailure();
    // The Playlist's segment when it refers to the texts its store keeps for this read, else none.
    std::optional<PlaylistSegment> storedSegment(const QUuid& segmentID, const QString& text,
                                                 const std::optional<QString>& originalSourceText) const;
    // The queue item of a new read saved as the given segment, without its chunks (they are cut off the
    // loop, over queueItemEstimateSeconds).
    QueueItem makeQueueItem(const ReadNowPlaybackRequest& request, const QString& text,
                            const std::optional<QString>& originalSourceText, const QUuid& segmentID) const;
    double queueItemEstimateSeconds(const ReadNowPlaybackRequest& request, const QString& text,
                                    const QUuid& segmentID) const;
    // Where each chunk's audio goes in the replay cache of the History entry; none when any chunk has no
    // place there.
    std::optional<PlaylistAudioCacheChunkWriteTargets>
    playlistAudioCacheWriteTargets(const QUuid& historyEntryID,
                                   const QList<QueueItemPlaybackChunk>& chunks) const;

    // Waits for an idle-engine warm-up to end before a read on this engine and voice starts: a
    // Chatterbox warm-up of the same voice is finished, any other cancelled.
    Task<void> finishOrCancelWarmIdleWorkerBeforePlayback(QString backendID, QString voiceID);

signals:
    // What a read's admission came to, as the flight recorder keeps it.
    void playbackAdmissionDecided(const QString& kind, const QUuid& itemID,
                                  FlightRecorderAdmission admission);

private:
    enum class TextPreparation { here, done };
    Task<ReadNowPlaybackAdmission> startRead(QString text, TextPreparation preparation, ContentSource source,
                                             std::optional<QString> originalSourceText,
                                             std::optional<ReadSourceContext> sourceContext,
                                             std::optional<QString> titleOverride, ReadActionOrigin origin,
                                             std::optional<ReadAdmissionGate> admissionGate);
    // A new request for this text in the engine and voice selected now.
    ReadNowPlaybackRequest requestInSelectedVoice(const QString& text, ContentSource source,
                                                  const std::optional<ReadSourceContext>& sourceContext,
                                                  const std::optional<QString>& titleOverride) const;
    void presentReadStartFailure(ReadActionOrigin origin);
    // Clears a timeline whose every item has been played, unless it still plays; true when it was playing.
    bool clearFinishedTimeline();
    // Gives the item the plan's write targets and saved settings and marks the reused entries accessed.
    void adoptOriginalReplayCache(const QueueItem& item, const OriginalReplayCachePlan& plan,
                                  const QSet<QUuid>& entryIDs);
    void setFailure(const QString& message);
    // Throws the cache's failure as text.
    Task<void> preparePlaylistAudioCache(const QueueItem& item, const ReadNowPlaybackRequest& request,
                                         const QString& text);
    // Any thread.
    static std::optional<PlaylistAudioCacheChunkWriteTargets>
    writeTargets(PlaylistAudioCaching* cache, const QUuid& historyEntryID,
                 const QList<QueueItemPlaybackChunk>& chunks);
    Task<bool> registerSupportCapture(const ReadNowPlaybackRequest& request, const QString& text,
                                      const std::optional<QString>& originalSourceText);
    bool stopIntervened(quint64 generation) const;
    // The steps of an enqueue after the Playlist's save and the registrations: a finished timeline
    // cleared, the read's queue item built (none when a stop intervened) and, once any Play Now stop is
    // done, the item handed to the timeline.
    void clearPlayedTimelineFor(const std::optional<QueueItem>& queueItemOverride);
    Task<std::optional<QueueItem>> enqueuedQueueItem(const ReadNowPlaybackRequest& request,
                                                     const PlaybackEnqueueOptions& options, QUuid segmentID,
                                                     bool playsNow, quint64 generation);
    void handToTimeline(const QueueItem& item, const ReadNowPlaybackRequest& request,
                        const PlaybackEnqueueOptions& options, bool wasActive);
    // A session restored from one of its reads, through text inspection: true when queued or started.
    Task<bool> restoreHistorySession(PendingHistoryPlaybackIntent intent, ReadNowConflictMode conflictMode);
    Task<void> retireRuntimeOfOtherBackend(QString keepingBackendID);
    // The steps of a queue session's restore: one read of it as a queue item, in its saved original audio
    // or in the engine and voice selected now (none, with the reason in the status, when it cannot be),
    // then the items put on the timeline and the start item queued or started.
    struct RestoredRead {
        const HistoryEntry& entry;
        bool isStart = false;
        PlaybackTimelineState state = PlaybackTimelineState::upNext;
        HistoryReplayStartPosition start = HistoryReplayStartPosition::beginning;
        QueueItem queueItem() const; // the fields both voices share
    };
    Task<std::optional<QueueItem>> restoredInOriginalVoice(const RestoredRead& read, bool allowed);
    Task<std::optional<QueueItem>> restoredInCurrentVoice(const RestoredRead& read);
    Task<bool> startRestoredQueue(QList<QueueItem> built, qsizetype resumeIndex, QUuid sessionID,
                                  bool wasActive, bool usesOriginalVoice, QString displayTitle,
                                  std::optional<ReadNowConflictMode> conflictMode);
    void storeTextInspectionChunkMap(const QUuid& itemID, const std::optional<TextInspectionChunkIDMap>& map);

    Dependencies d;
    OwnedTasks m_choices; // the choices end before anything they use
    // Work finished on the stores' lane may come back after this read start went, its owner's task not yet
    // cancelled: it must not go on into the parts.
    Lifetime m_lifetime;
};

} // namespace vz
