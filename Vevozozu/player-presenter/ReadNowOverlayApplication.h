#pragma once
// The floating player of the running application: the presenter over the live screens, the X server's
// pointer and Qt windows that show the player's views; the application state holds it as its
// ReadNowOverlayPresenting. attach() shows the player while a read is active (synthesising, playing or
// paused); when the read ends, the player's settling over the transport keeps it (on the finished read or
// the Playlist) or closes it, and without a transport the player is dismissed.

#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "Vevozozu/player-presenter/ReadNowOverlayPresenter.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "Vevozozu/player-presenter/ReadNowPlayerHiddenNoticePresenting.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"
#include "platform/async/Lifetime.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace vz {

class OverlayScrubbing;
class ReadNowTransport;
class SentenceStepChecking;

class AppState;
class AppStateFlightRecorder;
struct AppStateServices;
class DesktopCompositing;
class ReadNowPlayerViewModel;
class ReadNowSystemAppearance;
class SystemColorScheme;
class SystemReducedMotion;

// The pointer as the X server knows it (also while the window manager moves a window), else as Qt does.
class ReadNowOverlayQtPointer final : public ReadNowOverlayPointer {
public:
    QPointF mouseLocation() const override;
    int pressedMouseButtons() const override;
};

class ReadNowOverlayQtPanel;

// A view of another module shown inside the panel's window chrome in place of the presenter's own views,
// with the properties it is created with besides `player`.
struct ReadNowOverlayPanelView {
    QUrl source;
    QVariantMap properties;
};
// Called once per panel once its model exists, with the window's reading session and whether the desktop
// asks for fewer animations; what it makes should be parented to the panel.
using ReadNowOverlayPanelViewFactory = std::function<ReadNowOverlayPanelView(
    QQmlEngine&, ReadNowOverlayQtPanel&, HugeReadingSession&, bool reduceMotion)>;

// The player's window with its views: the model the views bind to is refreshed from `state` at every update.
// Its views are the window's whole surface, drawn opaque where `compositing` says the desktop cannot show
// through it.
class ReadNowOverlayQtPanel final : public ReadNowOverlayQtWindow {
    Q_OBJECT
public:
    ReadNowOverlayQtPanel(QQmlEngine& engine, SystemColorScheme* scheme, DesktopCompositing* compositing,
                          ReadNowOverlayIdlePresentation presentation,
                          ReadNowOverlayPresentationActions actions,
                          std::function<ReadNowOverlayPresentationState()> state,
                          const ReadNowOverlayPanelViewFactory& view = {},
                          HugeReadingSession* session = nullptr, bool reduceMotion = false);
    ~ReadNowOverlayQtPanel() override;

    void refreshContent() override;
    ReadNowPlayerViewModel& model() const { return *m_model; }
    QQuickItem* contentItem() const { return m_item.get(); }

private:
    std::unique_ptr<ReadNowSystemAppearance> m_appearance;
    std::unique_ptr<ReadNowPlayerViewModel> m_model;
    std::unique_ptr<QQuickItem> m_item;
    std::function<ReadNowOverlayPresentationState()> m_state;
};

// What the player draws, from the application state and the presenter's chrome state.
using ReadNowOverlayPresentationStateSource =
    std::function<ReadNowOverlayPresentationState(AppState&, ReadNowOverlayChromeState&)>;
class ReadNowOverlayApplicationPresenter final : public ReadNowOverlayPresenting,
                                                 private ReadNowOverlayPresenterHost {
public:
    struct Options {
        Executor* executor = nullptr;                   // required
        std::shared_ptr<PreferenceStore> frameDefaults; // required: the standard preferences
        // What the panels draw; useTransport() or useHost() gives it.
        ReadNowOverlayPresentationStateSource presentationState;
        // What the panels show; the presenter's own views when empty.
        ReadNowOverlayPanelViewFactory panelView;
        // The transport's operations; useTransport() sets them.
        std::function<void(AppState&)> togglePlayPause = [](AppState&) {};
        std::function<void(AppState&)> confirmStop = [](AppState&) {};
        std::function<void(AppState&)> pauseForHiddenPlayer = [](AppState&) {};
        // Whether the desktop can show through the player's windows; none watches the display's own
        // compositing manager.
        DesktopCompositing* compositing = nullptr;
        // required: the application's engine with the player views installed; it outlives the panels.
        QQmlEngine* engine = nullptr;
        // The desktop's colour scheme the panels follow; none follows the palette alone.
        SystemColorScheme* colorScheme = nullptr;
    };
    explicit ReadNowOverlayApplicationPresenter(Options options);
    ~ReadNowOverlayApplicationPresenter() override;

    // Follows the state's reads from now on; the state must outlive this presenter's use of it.
    void attach(AppState& state);
    // The player's controls, snapshot and callbacks end in the transport (and its scrubber) from now on,
    // the snapshot's sentence steps asked of `sentenceSteps`; all three must outlive this presenter's use
    // of them. Until a transport or another host is given, no panel is
    // made; a show asked for before then, or a read active then, is made when it is given.
    void useTransport(ReadNowTransport& transport, OverlayScrubbing& scrubbing,
                      const SentenceStepChecking& sentenceSteps);
    // The player's lifecycle events are recorded here from now on, while recording is on; it lives as long
    // as the transport given, and nothing is recorded once that has gone. Its state snapshots name the
    // player as it is.
    void useFlightRecorder(AppStateFlightRecorder& recorder);
    // The views' operations and what they draw from a host other than the transport.
    void useHost(std::unique_ptr<ReadNowOverlayProductionHost> host,
                 ReadNowOverlayPresentationStateSource presentationState);
    // The reminder shown when the user closes the player; none shows nothing.
    void setHiddenNotice(std::shared_ptr<ReadNowPlayerHiddenNoticePresenting> notice)
    {
        m_hiddenNotice = std::move(notice);
    }
    // Panels made from now on show this view.
    void usePanelView(ReadNowOverlayPanelViewFactory view) { m_options.panelView = std::move(view); }
    void present(AppState& state, std::optional<ReadNowOverlayIdlePresentation> presentation,
                 bool timelineOnly);
    void update(AppState& state) override;
    void showPlayer(AppState& state, std::optional<HugeReadingSidePane> sidePane);
    void showPlayer(ReadNowOverlayIdlePresentation presentation, AppState& state);
    void dismiss();
    // The app shell's reopen: a minimised player comes back; false when there was none to restore.
    bool restoreMinimizedPanel();

    ReadNowOverlayPresenter& presenter() { return *m_presenter; }
    ReadNowOverlayQtPanel* panel() const;

private:
    ReadNowOverlayPresenterSettings settings() const override;
    void togglePlayPause() override;
    void confirmStopConfirmation() override;
    void cancelStopConfirmation() override;
    void pausePlaybackForHiddenPlayer() override;
    void recordPlayerEvent(const QString& kind, FlightRecorderEvent::PlayerLifecycle lifecycle,
                           const std::optional<QString>& requestedPresentation) override;
    void presentHiddenNotice(const QRectF& near, bool ordersFront) override;
    void dismissHiddenNotice() override;
    // Shows or dismisses the player as the read starts and ends.
    void followReadActivity();
    void dismissUnlessReadGoesOn();
    // Whether the views have their host; says once in the log when they have not.
    bool hasHost();
    void showWhatWaitedForTheHost();

    Options m_options;
    QPointer<AppState> m_state;
    std::unique_ptr<ReadNowOverlayProductionHost> m_host;
    ReadNowTransport* m_transport = nullptr;
    WeakLifetime m_transportAlive;
    AppStateFlightRecorder* m_flightRecorder = nullptr;
    struct SessionNavigation;
    std::unique_ptr<SessionNavigation> m_sessionNavigation;
    ReadNowOverlayQtPointer m_pointer;
    std::unique_ptr<DesktopCompositing> m_ownCompositing;
    std::unique_ptr<SystemReducedMotion> m_reducedMotion;
    std::unique_ptr<ReadNowOverlayPresenter> m_presenter;
    std::shared_ptr<ReadNowPlayerHiddenNoticePresenting> m_hiddenNotice;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_wasActive = false;
    bool m_reportedMissingHost = false;
    // The presentation of a show asked for before the host (none: the player's own choice).
    std::optional<std::optional<ReadNowOverlayIdlePresentation>> m_showOnHost;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The application's player, installed as the state's ReadNowOverlayPresenting; attach it once the state
// exists.
// Its panels load into `engine` and follow `colorScheme` and `compositing`, which outlive them.
std::shared_ptr<ReadNowOverlayApplicationPresenter>
installReadNowOverlayPresenter(AppStateServices& services, Executor& mainLoop,
                               std::shared_ptr<PreferenceStore> standardPreferences, QQmlEngine& engine,
                               SystemColorScheme& colorScheme, DesktopCompositing& compositing);

} // namespace vz
