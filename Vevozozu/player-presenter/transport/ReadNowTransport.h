#pragma once
// The Zero Zov player's transport on the state's side: play and pause (with the pause's two halves and the
// resume), stop and close requests with their confirmation, the explicit stop that rewinds the Playlist
// and holds every transport entry point inert until it has finished, scrubbing, Playlist steps and the
// navigator, showing the player, and the player's clock, texts, idle transport and mini-strip paging
// behind them. One per application state; main thread only.

#include "Vevozozu/player-presenter/detail/transport/OverlayPlaybackTracker.h"
#include "Vevozozu/player-presenter/transport/MiniStripPaging.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransportNeighbors.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>

#include <memory>

namespace vz {

class AppState;
class AppStateFlightRecorder;
class AppStatePlaybackStatistics;
class BookReadingSessionControlling;
struct AppStateServices;
class MenuBarActionFeedbackPresenting;
class PausedReadConfigurationChange;
class PlaylistItem;
class PlaylistOperations;
class QueueLookahead;
struct QueueItem;
class QueueTimeline;
class ReadActionTimingRecording;
class ReadNowOverlayPresenting;
class ReadNowPlaybackCoordinating;
class SpeechSynthesizing;
class TextInspectionOperations;

// The stop in flight, at most one.
class ReadNowPendingStop {
public:
    bool rewindsPlaylist = false; // the user's explicit stop: the player stays and the Playlist rewinds
    std::optional<QUuid> restartItemID;
    // The Book reading under way when the stop began: the stop ends it, and no reading begun since.
    std::shared_ptr<BookReadingSessionControlling> book;
};

class ReadNowTransport : public QObject {
    Q_OBJECT
public:
    // The parts below the transport that it steers: a seek, a stop's cancellations, Playlist steps, the
    // idle reading view, and the read-action clock a resume restarts, a pause quiets and a stop abandons.
    struct Parts {
        QueueTimeline& timeline;
        QueueLookahead& lookahead;
        PlaylistOperations& playlist;
        TextInspectionOperations& textInspection;
        ReadActionTimingRecording& readActionTiming;
        // The voice or engine change being prepared for a paused read: a stop ends it; its roll-back
        // refreshes the player.
        PausedReadConfigurationChange& pausedChange;
    };
    struct Dependencies {
        AppState& state;
        Parts parts;
        std::shared_ptr<ReadNowTransportNeighbors> neighbors;
        std::shared_ptr<const ReadNowTextMeasuring> measurer;
        // What plays: the player follows its clock.
        std::shared_ptr<SpeechSynthesizing> speech;
        // A stop withdraws Book reading's suspension notice there.
        std::shared_ptr<MenuBarActionFeedbackPresenting> notices;
        // Pauses, resumes and stops the session that plays.
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;
        // The floating player, which the transport refreshes from the state.
        std::shared_ptr<ReadNowOverlayPresenting> overlay;
        // Sampled at each pause and stop and fed the clock on the player's ticks.
        AppStatePlaybackStatistics& statistics;
        // Keeps the controls' records while it records.
        AppStateFlightRecorder& flightRecorder;

        // The speech service, the notices, the coordinator and the player from the services the state
        // holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state, Parts parts,
                                         std::shared_ptr<ReadNowTransportNeighbors> neighbors,
                                         std::shared_ptr<const ReadNowTextMeasuring> measurer,
                                         AppStatePlaybackStatistics& statistics,
                                         AppStateFlightRecorder& flightRecorder);
    };
    explicit ReadNowTransport(Dependencies dependencies);
    ~ReadNowTransport();
    ReadNowTransport(const ReadNowTransport&) = delete;
    ReadNowTransport& operator=(const ReadNowTransport&) = delete;

    AppState& state() const { return m_state; }
    ReadNowTransportNeighbors& neighbors() const { return *m_neighbors; }
    PlaylistOperations& playlistOperations() const { return m_playlist; }
    OverlayPlaybackTracker& tracker() { return m_tracker; }
    MiniStripPaging& paging() { return m_paging; }

    // Play and pause.
    bool canPlayIdleHugeReadingRequest() const;
    void toggleReadNowPlayPause(ControlOrigin origin);
    void pauseReadNowPlayback(ControlOrigin origin);
    void resumeReadNowPlayback(ControlOrigin origin);
    void pauseReadNowWhenPlayerHidden();

    // Stop and close.
    void requestReadNowStop(bool isStop, ControlOrigin origin);
    void confirmReadNowOverlayStopConfirmation();
    void cancelReadNowOverlayStopConfirmation();
    bool stopReadNow(bool closesPlayer, bool keepsPlayerPresented, bool flushesPlaylistCursor,
                     bool isExplicit, std::function<void()> afterStop = {});
    Task<void> waitForExplicitPlaybackStop();
    void clearStopConfirmationWithoutPlayer();
    std::optional<QUuid> restartPlaylistItemIDForStop() const;
    bool rewindPlaylist(const QUuid& itemID);
    // A stop is in flight, explicit or not; every other stop waits for it.
    bool hasPendingStop() const { return m_pendingStop != nullptr; }
    // Ends with the transport: the player, which outlives it, asks it before reaching in.
    WeakLifetime lifetime() const { return m_lifetime.weak(); }

    // Showing the player, steps and the navigator.
    void showReadNowPlayer(std::optional<HugeReadingSidePane> sidePane);
    void showReadNowPlayer(ReadNowOverlayIdlePresentation presentation);
    void stepReadNowQueueItem(qint64 offset);
    void previewPlaylistNavigator(qsizetype index);
    void commitPlaylistNavigator(qsizetype index);

    // The refresh order after anything that moves playback: queue state, detail line, player.
    void refreshPlayer() { m_tracker.refreshPlayer(); }
    // The floating player shows the state as it is now.
    void updatePlayer();
    // A read's session starts: the player comes up for it (continuing the timeline keeps its presentation).
    void presentPlayerForSessionStart(bool continuesTimeline) { emit readSessionStarted(continuesTimeline); }
    void dismissPlayer() { emit playerClosed(); }
    // The player's queue texts, and its progress line, which reads them.
    void refreshQueueTexts();
    void refreshProgressLine();
    // A whole-sentence step from the player's buttons; inert while an explicit stop finishes.
    void stepSentence(qint64 offset);

signals:
    // The floating player was opened (on a side pane, or in a presentation), a read's session started with
    // its texts set, and the player was closed with nothing left to show.
    void playerOpened(std::optional<HugeReadingSidePane> sidePane);
    void playerOpenedAs(ReadNowOverlayIdlePresentation presentation);
    void readSessionStarted(bool continuesTimeline);
    void playerClosed();
    // The read resumed or paused (also while a paused read's voice change is prepared), and a stop reached
    // the Book reading under way.
    void playbackResumed();
    void playbackPaused();
    void activeReadingStopped();
    void sentenceStepPressed(qint64 offset);

private:
    // What the parts below tell the player, connected once in the constructor.
    void subscribeToParts();
    void setIdleTransport(const PlaylistItem& entry, const QList<QueueItem>& items);
    void clearIdleTransport();
    void toggleReaderWorkspacePlayPause() { toggleReadNowPlayPause(ControlOrigin::readerWorkspace); }
    // While a paused read's voice change is prepared: play/pause only says what happens when it is ready.
    void togglePausedVoiceSwitchPlayback(ControlOrigin origin);
    void liftMemoryPressureSuspension();
    void logStop(const QString& line);
    void finishReadNowPauseFade(ControlOrigin origin);
    void finishReadNowStop(bool closesPlayer, bool keepsPlayerPresented, bool flushesPlaylistCursor,
                           const std::optional<QUuid>& restartItemID,
                           const std::shared_ptr<BookReadingSessionControlling>& book);
    void stopBookReadingSession(const std::shared_ptr<BookReadingSessionControlling>& book);
    void cancelPlaybackSideWorkForStop();
    void completeExplicitPlaybackStop();
    void flushPlaylistCursorSoon();
    void record(const QString& kind, std::optional<ControlOrigin> origin = std::nullopt);
    void recordControl(const QString& kind, std::optional<ControlOrigin> origin);

    AppState& m_state;
    QueueTimeline& m_timeline;
    QueueLookahead& m_lookahead;
    PlaylistOperations& m_playlist;
    TextInspectionOperations& m_textInspection;
    ReadActionTimingRecording& m_readActionTiming;
    PausedReadConfigurationChange& m_pausedChange;
    std::shared_ptr<ReadNowTransportNeighbors> m_neighbors;
    std::shared_ptr<MenuBarActionFeedbackPresenting> m_notices;
    std::shared_ptr<ReadNowPlaybackCoordinating> m_coordinator;
    std::shared_ptr<ReadNowOverlayPresenting> m_overlay;
    AppStatePlaybackStatistics& m_statistics;
    AppStateFlightRecorder& m_flightRecorder;
    MiniStripPaging m_paging;
    OverlayPlaybackTracker m_tracker;
    std::shared_ptr<ReadNowPendingStop> m_pendingStop;
    // Those waiting for the pending explicit stop to end.
    WaiterList<> m_explicitStopWaiters;
    Lifetime m_lifetime;
    OwnedTasks m_flushes; // last: a flush in flight ends with the transport
};

} // namespace vz
