#pragma once
// The player's transport in the running application: its neighbours are the playback coordinator, the
// queue timeline and its lookahead, the Playlist's operations, the read-action clock, the playback
// statistics and the floating player (reached through hooks the shell sets once the player exists). The
// reading window's and Book reading's hooks are the timeline host's, so each has one implementation.
// Main thread only; every collaborator outlives this.

#include "Vevozozu/player-presenter/transport/ReadNowTransportNeighbors.h"

#include <functional>
#include <memory>

namespace vz {

class AppState;
struct AppStateServices;
class AppStatePlaybackStatistics;
class LiveTimelineHost;
class PlaylistOperations;
class PausedReadConfigurationChange;
class QueueLookaheadScheduling;
class QueueTimeline;
class ReadActionTiming;
class ReadNowOverlayPresenting;
class ReadNowPlaybackCoordinating;

// The floating player's side, filled in by the shell.
struct ReadNowPlayerHooks {
    std::function<bool()> hasPanel = [] { return false; };
    std::function<void(std::optional<HugeReadingSidePane>)> showPlayer = [](auto) {};
    std::function<void(ReadNowOverlayIdlePresentation)> presentPlayer = [](auto) {};
    std::function<void(bool continuesTimeline)> presentForSessionStart = [](bool) {};
    std::function<void()> dismissPlayer = [] {};
    std::function<bool()> showsHugeReading = [] { return false; };
    std::function<bool()> isExplicitlyHidden = [] { return false; };
};

// Whole-sentence steps within the read, filled in by the sentence stepper.
struct ReadNowSentenceStepHooks {
    std::function<bool(qint64)> canStep = [](qint64) { return false; };
    std::function<void(qint64)> step = [](qint64) {};
};

class LiveTransportNeighbors final : public ReadNowTransportNeighbors {
public:
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline;        // may be made after this: nothing is called before it exists
        LiveTimelineHost& timelineHost; // likewise
        QueueLookaheadScheduling& lookahead;
        PlaylistOperations& playlist;
        ReadActionTiming& readActionTiming;
        AppStatePlaybackStatistics& statistics;
        // Pauses, resumes and stops the session that plays.
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;
        std::shared_ptr<ReadNowOverlayPresenting> overlay;

        // The coordinator and the player from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         QueueTimeline& timeline, LiveTimelineHost& timelineHost,
                                         QueueLookaheadScheduling& lookahead, PlaylistOperations& playlist,
                                         ReadActionTiming& readActionTiming,
                                         AppStatePlaybackStatistics& statistics);
    };
    explicit LiveTransportNeighbors(Dependencies dependencies) : d(dependencies) {}

    ReadNowPlayerHooks player;
    ReadNowSentenceStepHooks sentenceSteps;
    // Made after this by the composition root; a stop ends the voice change under way.
    std::weak_ptr<PausedReadConfigurationChange> pausedChange;

    void updatePlayer() override;
    bool hasPlayerPanel() const override { return player.hasPanel(); }
    void showPlayer(std::optional<HugeReadingSidePane> pane) override { player.showPlayer(pane); }
    void presentPlayer(ReadNowOverlayIdlePresentation presentation) override
    {
        player.presentPlayer(presentation);
    }
    void presentPlayerForSessionStart(bool continuesTimeline) override
    {
        player.presentForSessionStart(continuesTimeline);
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
    void cancelTimelineNavigation() override;
    void setTimelineSeekPreservesPause(bool preservesPause) override;
    void abandonTimelinePlaybackAttempts() override;

    bool canPlayIdleHugeReadingRequest() const override;
    void playIdleHugeReadingRequest() override;
    bool refreshIdleHugeReadingRequest() override;
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist) override;
    void showIdleHugeReadingForPlaylist() override;
    void applyWordHighlight(const ReadNowPlaybackLocation& location) override;

    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds, bool terminal) override;
    Task<void> flushPlaylistCursorPersistence() override;
    void cancelIdlePlaylistReaderHydration() override;
    void stepPlaylistPlayback(qint64 offset) override;
    bool canStepPlaylistItem(qint64 offset) const override;
    void moveToPlaylistItem(qsizetype index) override;

    void resumeBookReadingSession() override;
    void pauseBookReadingSession() override;
    void stopBookReadingSession() override;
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
    Dependencies d;
};

} // namespace vz
