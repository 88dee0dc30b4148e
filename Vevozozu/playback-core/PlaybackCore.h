#pragma once
// What plays the reads of the running application, made once by the composition root. Its members are
// made in this order, each over the ones before it: the replay-audio cache, text inspection, the
// read-action clock, the speech-text pipeline, the playback statistics, the queue timeline (over text
// inspection's answers and the clock), the flight recorder that follows it, the lookahead, a paused
// read's change, the Playlist's operations, the player's transport, its scrubber, sentence steps, read
// start, which holds the parts it drives and calls them, and Book reading's control, which starts reads
// through it. The voice worker reset read start waits for and the paused change drops is made before
// this core by its owner and handed in.
// Each part connects to the events of the parts it holds in its own constructor; text inspection, which
// no part holds (this core is its host), is joined to the Playlist and the timeline here. Whether a
// sentence step fits is asked of the stepper by whoever builds the player's snapshot, with the build.
//
// Two answers still reach parts made later, both only once a read plays: the lookahead restores a
// Playlist read's saved audio through the Playlist's operations, and the Playlist's host is handed the
// transport (its stop before an edit) once the transport exists. Members go in reverse order, Book
// reading's control first. The Playlist's operations
// go with this (nothing else owns them), so a task of theirs that resumes later finds them gone. Main
// thread only; the state and the speech service outlive this.

#include "Vevozozu/book-reading/control/BookReadingControl.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-core/LiveTimelineHost.h"
#include "Vevozozu/player-presenter/transport/OverlayScrubbing.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/SentenceStepping.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "platform/async/Lifetime.h"

#include <memory>

class QQmlEngine;

namespace vz {

struct AppStateServices;
class LivePlaylistAppHost;
class LiveQueueLookaheadHost;
class LiveTransportNeighbors;
class PlaylistApp;
class PlaylistAudioCaching;
class PlaylistOperations;
class QueueLookahead;
class ReadStart;
class SupportCaptureRegistering;
class SupportCaptureSwitch;
class TTSService;
class PausedReadConfigurationChange;
class VoiceWorkerResetting;

// Text inspection sits below the parts that answer its questions; the core, which holds them all, answers.
class PlaybackCore : private TextInspectionHost {
public:
    // Every collaborator takes what it needs of `services` (the state's) at construction. Read start
    // registers its reads with `supportCapture` once the run of `supportCaptureSwitch`'s last change is
    // done. Read start waits for `workerReset`, made before this and outliving it, and the paused change
    // drops it (none: there is none). `views`: the application's engine the Playlist window opens in;
    // none in headless tests.
    PlaybackCore(AppState& state, const AppStateServices& services, std::shared_ptr<TTSService> speechService,
                 std::shared_ptr<SupportCaptureRegistering> supportCapture,
                 std::shared_ptr<const SupportCaptureSwitch> supportCaptureSwitch,
                 VoiceWorkerResetting* workerReset, QQmlEngine* views = nullptr);
    ~PlaybackCore();
    PlaybackCore(const PlaybackCore&) = delete;
    PlaybackCore& operator=(const PlaybackCore&) = delete;

    // The replay-audio cache's items, protection, allowance and trims.
    PlaylistAudioCacheCoordinator& replayCache() { return m_cache; }
    const std::shared_ptr<PlaylistApp>& playlist() const { return m_playlist; }
    PlaylistOperations& playlistOperations() const;
    QueueTimeline& timeline() { return m_timeline; }
    QueueLookahead& lookahead() const { return *m_lookahead; }
    ReadNowTransport& transport() { return m_transport; }
    // The player's scrubber, which pauses through the transport for a drag.
    OverlayScrubbing& scrubbing() { return m_scrubbing; }
    LiveTransportNeighbors& neighbors() const { return *m_neighbors; }
    // A paused read's change of voice, engine or speed, which re-prepares it.
    const std::shared_ptr<PausedReadConfigurationChange>& pausedChange() const { return m_pausedChange; }
    const std::shared_ptr<ReadStart>& readStart() const { return m_readStart; }
    // The idle reading of the Playlist, the player's settling, click-to-jump and History session restores.
    TextInspectionOperations& textInspection() { return m_textInspection; }
    ReadActionTiming& readActionTiming() { return m_readActionTiming; }
    // Where every read's text is prepared, once; it trusts as the services' privacy access says.
    SpeechTextPipeline& speechText() { return m_speechText; }
    // What the reads heard add to the playback statistics: sampled on the player's ticks and at each pause,
    // stop, seek and session end.
    AppStatePlaybackStatistics& playbackStatistics() { return m_statistics; }
    // Book / Document Reading: the start, the active session and its playback.
    BookReadingControl& bookReading() { return m_bookReading; }
    // Whole-sentence steps within the read, as the player's and the menu's step buttons take them.
    SentenceStepping& sentenceSteps() { return m_sentenceSteps; }
    // Resumes once every support-capture write the timeline queued so far is written.
    std::function<Task<void>()> flushSupportCaptureWrites();
    // What the reads do, recorded while the flight recorder's switch is on.
    AppStateFlightRecorder& flightRecorder() { return m_flightRecorder; }

private:
    BookReadingControl::Dependencies bookReadingDependencies(const AppStateServices& services);

    Result<QueueItem, PlaylistStoreError> playlistQueueItem(const PlaylistItem& item,
                                                            const PlaylistSegment& segment) const override;
    Task<Result<QueueItem, PlaylistStoreError>> playlistQueueItemOffTheLoop(PlaylistItem item,
                                                                            PlaylistSegment segment) override;
    bool playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                          bool resumesSavedLocation, bool startsWhenPaused,
                          bool keepsPlayerPresentation) override;
    TextInspectionPlayerPanel playerPanel() const override;
    ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                     std::optional<qint64> sourceUTF16Index,
                                                     const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString& backendID) const override;
    std::optional<qint64> resumePlaybackChunkID(const HistoryEntry& entry,
                                                const QList<QueueItemPlaybackChunk>& chunks) const override;
    QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                     double estimatedDurationSeconds) const override;
    std::optional<QList<QueueItemPlaybackChunk>>
    originalReplayChunks(const QList<HistoryEntry>& entries) const override;
    bool canReplayOriginalAudio(const QList<HistoryEntry>& entries) const override;
    Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay, bool fromOriginalAudio) override;

    AppState& m_state;
    Lifetime m_alive; // ended first, in the destructor's body
    // Below everything that plays: the timeline, the lookahead, read start, the paused change and the
    // Playlist's operations are handed it.
    PlaylistAudioCacheCoordinator m_cache;
    // Where a Playlist read's replay audio is kept; none: nothing is.
    std::shared_ptr<PlaylistAudioCaching> m_replayCacheStore;
    TextInspectionOperations m_textInspection;
    ReadActionTiming m_readActionTiming;
    // The one pipeline every reader prepares its texts through: the read actions, read start, Book pages.
    SpeechTextPipeline m_speechText;
    AppStatePlaybackStatistics m_statistics;
    LiveTimelineHost m_timelineHost;
    QueueTimeline m_timeline;
    AppStateFlightRecorder m_flightRecorder;
    std::unique_ptr<QueueLookahead> m_lookahead;
    std::shared_ptr<PausedReadConfigurationChange> m_pausedChange;
    // Holds the timeline; views may keep it after this core went.
    std::shared_ptr<LivePlaylistAppHost> m_playlistHost;
    std::shared_ptr<PlaylistApp> m_playlist;
    std::shared_ptr<LiveTransportNeighbors> m_neighbors;
    ReadNowTransport m_transport;
    OverlayScrubbing m_scrubbing;
    SentenceStepping m_sentenceSteps;
    std::shared_ptr<ReadStart> m_readStart;
    // Last: it starts reads through read start and follows the timeline, the transport, the Playlist's
    // operations and the paused change.
    BookReadingControl m_bookReading;
};

} // namespace vz
