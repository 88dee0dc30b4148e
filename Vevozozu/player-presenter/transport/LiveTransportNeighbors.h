#pragma once
// The transport in the running application: its neighbours are the playback coordinator, the queue
// timeline behind read start's host, the Playlist's operations and the floating player (reached through
// hooks the shell sets once the player exists). Read start's host forwards the player's part of the
// playback events (chunks, resets, labels) to the transport.

#include "Vevozozu/player-presenter/transport/ReadNowTransportNeighbors.h"
#include "Vevozozu/playlist-app/PlaylistReadStartHost.h"
#include "Vevozozu/playlist-app/TimelinePlaylistAppHost.h"

#include <functional>
#include <memory>

namespace vz {

class AppState;
class AppStatePlaybackStatistics;
class PlaylistOperations;
class ReadNowTransport;
class TextInspectionOperations;

// The floating player's side, filled in by the shell.
struct ReadNowPlayerHooks {
    std::function<bool()> hasPanel = [] { return false; };
    std::function<void(std::optional<HugeReadingSidePane>)> showPlayer = [](auto) {};
    std::function<void(ReadNowOverlayIdlePresentation)> presentPlayer = [](auto) {};
    std::function<void()> dismissPlayer = [] {};
    std::function<bool()> showsHugeReading = [] { return false; };
    std::function<bool()> isExplicitlyHidden = [] { return false; };
};

// Whole-sentence steps within the read, filled in by the shell.
struct ReadNowSentenceStepHooks {
    std::function<bool(qint64)> canStep = [](qint64) { return false; };
    std::function<void(qint64)> step = [](qint64) {};
};

class LiveTransportNeighbors final : public ReadNowTransportNeighbors {
public:
    LiveTransportNeighbors(AppState& state, std::shared_ptr<PlaylistOperations> playlist);
    // Read start's host, whose timeline answers the timeline calls; set once it exists.
    void attach(TimelineReadStartHost* host) { m_host = host; }
    void attachStatistics(AppStatePlaybackStatistics* statistics) { m_statistics = statistics; }
    // The idle reading of the Playlist from now on; none detaches it.
    void attachTextInspection(TextInspectionOperations* operations) { m_textInspection = operations; }
    ReadNowPlayerHooks player;
    ReadNowSentenceStepHooks sentenceSteps;

    void updatePlayer() override;
    bool hasPlayerPanel() const override { return player.hasPanel(); }
    void showPlayer(std::optional<HugeReadingSidePane> pane) override { player.showPlayer(pane); }
    void presentPlayer(ReadNowOverlayIdlePresentation presentation) override
    {
        player.presentPlayer(presentation);
    }
    void dismissPlayer() override { player.dismissPlayer(); }

    void pausePlayback(std::function<void()> completion) override;
    void resumePlayback() override;
    bool stopPlayback(std::function<void()> completion) override;

    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    bool canStepSentence(qint64 offset) const override { return sentenceSteps.canStep(offset); }
    void applySentenceStep(qint64 offset) override { sentenceSteps.step(offset); }
    void cancelQueueLookahead() override;
    void scheduleQueueLookahead() override;
    void interruptCurrentHistoryEntry() override;
    void clearTimelinePlaybackState() override;

    bool canPlayIdleHugeReadingRequest() const override;
    void playIdleHugeReadingRequest() override;
    bool refreshIdleHugeReadingRequest() override;
    void showIdleHugeReadingForPlaylist() override;
    void applyWordHighlight(const ReadNowPlaybackLocation& location) override;
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist) override;

    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds, bool terminal) override;
    Task<void> flushPlaylistCursorPersistence() override;
    void cancelIdlePlaylistReaderHydration() override;
    void stepPlaylistPlayback(qint64 offset) override;
    bool canStepPlaylistItem(qint64 offset) const override;
    void moveToPlaylistItem(qsizetype index) override;

    void resumeBookReadingSession() override;
    void pauseBookReadingSession() override;
    // While a paused read's voice change is prepared: play/pause only says what happens when it is ready.
    void togglePausedVoiceSwitchPlayback(ControlOrigin origin) override;
    void cancelPausedVoiceSwitch() override;
    void liftMemoryPressureSuspension() override;
    void reevaluateMemoryPressureRuntimeUnload() override;
    void endInteractiveRuntimeActivity() override;

    void recordFirstAudioScheduled() override;
    void beginFirstAudibleConfirmation() override;
    void cancelFirstSoundConfirmation() override;
    void finishReadActionTimingAsStopped() override;
    void samplePlaybackStatistics() override;
    void observePlaybackTimeline(const StreamingPlaybackTimelineSnapshot& snapshot) override;
    void recordDeveloperPlaybackEvent(const QString& kind, std::optional<ControlOrigin> origin) override;
    void logStop(const QString& line) override;

private:
    AppState& m_state;
    std::shared_ptr<PlaylistOperations> m_playlist;
    TimelineReadStartHost* m_host = nullptr;
    AppStatePlaybackStatistics* m_statistics = nullptr;
    TextInspectionOperations* m_textInspection = nullptr;
};

// Read start's host with the transport behind the player's part of the playback events.
class PlayerReadStartHost final : public PlaylistReadStartHost {
public:
    using PlaylistReadStartHost::PlaylistReadStartHost;
    void attach(ReadNowTransport* transport) { m_transport = transport; }
    void attachStatistics(AppStatePlaybackStatistics* statistics) { m_statistics = statistics; }

    // A read start waits for the read that plays to stop (not the user's stop: nothing rewinds).
    bool performExplicitReadNowStop(std::function<void()> completed) override;
    QString refreshReadNowOverlayProgressLabels() override;
    void refreshReadNowOverlayQueueState() override;
    void resetOverlayPlaybackProgress(bool keepsPausedAnchor) override;
    void beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber, qint64 totalChunks,
                                   const std::optional<WordTimingTimeline>& wordTiming,
                                   double durationSeconds) override;
    void updateOverlay() override;
    void clearReadNowOverlayStopConfirmation() override;
    void samplePlaybackStatistics() override;

private:
    ReadNowTransport* m_transport = nullptr;
    AppStatePlaybackStatistics* m_statistics = nullptr;
};

// The transport of the running application over read start's host: made once the timeline exists, and
// detached from the host again when it goes.
class LiveReadNowTransport {
public:
    LiveReadNowTransport(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                         PlayerReadStartHost& host);
    ~LiveReadNowTransport();
    LiveReadNowTransport(const LiveReadNowTransport&) = delete;
    LiveReadNowTransport& operator=(const LiveReadNowTransport&) = delete;

    ReadNowTransport& transport() const { return *m_transport; }
    // The Playlist's calls into the player: its removal's stop and wait, its window's play/pause.
    TimelinePlaylistAppHost::PlayerTransportCalls playlistCalls() const;
    LiveTransportNeighbors& neighbors() const { return *m_neighbors; }
    // What the reads heard add to the playback statistics: sampled on the player's ticks and at each pause,
    // stop, seek and session end.
    AppStatePlaybackStatistics& playbackStatistics() const { return *m_statistics; }

private:
    std::unique_ptr<AppStatePlaybackStatistics> m_statistics;
    std::shared_ptr<LiveTransportNeighbors> m_neighbors;
    std::unique_ptr<ReadNowTransport> m_transport;
    PlayerReadStartHost& m_host;
};

} // namespace vz
