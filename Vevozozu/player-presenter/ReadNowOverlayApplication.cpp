/*
 * Connects the application's state to the player panel: it shows, updates and dismisses the panel
 * as reads start and stop. The application presenter receives signals and calls, remembers the
 * AppState without owning it, and hands the work to an inner ReadNowOverlayPresenter, passing
 * itself along for settings and playback commands. The inner presenter gets its windows from the
 * makeWindow function, which builds panels whose content is QML fed by a view model. A panel needs
 * a production host, which useTransport or useHost supplies; a show requested earlier waits in
 * m_showOnHost and is made when the host arrives.
 */
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/player-presenter/ReadNowThemeColorScheme.h"
#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/player-presenter/transport/detail/ReadNowProductionHost.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "platform/appearance/SystemColorScheme.h"
#include "platform/log/Log.h"
#include "platform/windowing/DesktopCompositing.h"
#include "platform/windowing/WindowDesktopHints.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <utility>

namespace vz {

namespace {

using P = ReadNowOverlayIdlePresentation;

// A paused read counts as active, so pausing does not look like the end of a read. The read turns
// inactive when all three flags are false.
bool readIsActive(const PlaybackFlags& flags)
{
    return flags.isSynthesizing() || flags.isPlayingAudio() || flags.isPlaybackPaused();
}

} // namespace

// ----- pointer

QPointF ReadNowOverlayQtPointer::mouseLocation() const
{
    // Qt's cursor position is the fallback when the pointer query gives nothing. Either way y is
    // turned to grow upwards: with a flip height of 1080, a pointer 100 below the top comes out at
    // 980.
    const auto state = queryPointerState();
    const QPointF pixels = state ? QPointF(state->position) : QPointF(QCursor::pos());
    const double flip = readNowOverlayQtFlipHeight();
    return {pixels.x(), flip - pixels.y()};
}

int ReadNowOverlayQtPointer::pressedMouseButtons() const
{
    if (const auto state = queryPointerState())
        return state->pressedButtons;
    // Qt's button state follows the mouse events the application has received, so it serves as the
    // fallback. The bits are 1 for left, 2 for middle and 4 for right; left and right together
    // give 5.
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) | (buttons.testFlag(Qt::MiddleButton) ? 2 : 0) |
           (buttons.testFlag(Qt::RightButton) ? 4 : 0);
}

// ----- panel

ReadNowOverlayQtPanel::ReadNowOverlayQtPanel(QQmlEngine& engine, SystemColorScheme* scheme,
                                             DesktopCompositing* compositing, P presentation,
                                             ReadNowOverlayPresentationActions actions,
                                             std::function<ReadNowOverlayPresentationState()> state,
                                             const ReadNowOverlayPanelViewFactory& view,
                                             HugeReadingSession* session, bool reduceMotion)
    : m_appearance(std::make_unique<ReadNowSystemAppearance>(scheme, compositing)), m_state(std::move(state))
{
    // The model refers to m_appearance, which the initialiser list has already created. Its
    // actions and first state are set before the QML exists, so the first evaluation of the
    // bindings finds real values and not defaults.
    m_model = std::make_unique<ReadNowPlayerViewModel>(*m_appearance);
    m_model->setFillsWindow(true);
    m_model->setActions(std::move(actions));
    m_model->setState(m_state());
    setSystemAppearance(m_appearance.get());

    // The content gets bare pointers to the model and to this panel, so both have to outlive it;
    // the destructor sees to that.
    QVariantMap properties{{"player", QVariant::fromValue<QObject*>(m_model.get())},
                           {"panel", QVariant::fromValue<QObject*>(this)},
                           {"large", presentation == P::hugeReading}};
    // The factory needs a session, so without either one the two view properties are left out and
    // the QML keeps its own defaults for them.
    if (view && session) {
        const ReadNowOverlayPanelView made = view(engine, *this, *session, reduceMotion);
        properties.insert(QStringLiteral("viewSource"), made.source);
        properties.insert(QStringLiteral("viewProperties"), made.properties);
    }
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerPresenter/qml/ReadNowOverlayPanelContent.qml")));
    // The properties are passed at creation, so they are set before the component completes and
    // its bindings can use them from the start.
    QObject* object = component.createWithInitialProperties(properties);
    m_item.reset(qobject_cast<QQuickItem*>(object));
    // Null either because creation failed or because the root object is no QQuickItem. In the
    // second case the object exists but m_item did not take it, so it is deleted here; deleting
    // null does nothing. The panel then goes on without content, and refreshContent still works
    // because the model exists.
    if (!m_item) {
        delete object;
        logError(logCategory("read-now.windowing"), u"panel-content-failed",
                 {{"error", component.errorString()}});
        return;
    }
    setContent(m_item.get());
}

ReadNowOverlayQtPanel::~ReadNowOverlayQtPanel()
{
    // The content is detached before it is destroyed, so the window is not left with a pointer to
    // a deleted item. Resetting the item here also ends it while the model and the panel it refers
    // to are still alive.
    setContent(nullptr);
    m_item.reset();
}

void ReadNowOverlayQtPanel::refreshContent()
{
    // Asks the state function again instead of taking a state, so the panel shows what holds at
    // the moment of the refresh.
    m_model->setState(m_state());
}

// The large reading window's session as the views navigate it.
struct ReadNowOverlayApplicationPresenter::SessionNavigation final : ReadNowReadingSessionNavigation {
    explicit SessionNavigation(HugeReadingSession& session) : session(session) {}
    void beginPlaylistOpen() override { session.beginPlaylistOpen(); }
    void returnToPlayback(bool followPlaybackEnabled) override
    {
        session.returnToPlayback(followPlaybackEnabled);
    }
    void syncTimelineID(const std::optional<QUuid>& timelineID) override
    {
        session.syncTimelineID(timelineID);
    }
    // Belongs to the inner presenter's chrome state, so no call may be made through this object
    // once that presenter is gone.
    HugeReadingSession& session;
};

// ----- the application's presenter

ReadNowOverlayApplicationPresenter::ReadNowOverlayApplicationPresenter(Options options)
    : m_options(std::move(options))
{
    ReadNowOverlayPresenterDependencies deps;
    deps.executor = m_options.executor;
    deps.frameDefaults = m_options.frameDefaults;
    deps.pointer = &m_pointer;
    deps.screens = [] { return readNowOverlayQtScreens(); };
    deps.activateApplication = [] {};
    // False until the first panel is made, because the watcher does not exist before that.
    deps.reduceMotion = [this] { return m_reducedMotion && m_reducedMotion->reducesMotion(); };
    deps.makeWindow =
        [this](const ReadNowOverlayPanelRequest& request) -> std::unique_ptr<ReadNowOverlayWindow> {
        // The desktop watchers come with the first panel.
        if (!m_reducedMotion) {
            // Made once and shared by later panels. A compositing source from the options is used
            // as it is; otherwise an own X11 one is created, and the option points to it from then
            // on.
            m_reducedMotion = std::make_unique<SystemReducedMotion>();
            if (!m_options.compositing) {
                m_ownCompositing = std::make_unique<X11DesktopCompositing>();
                m_options.compositing = m_ownCompositing.get();
            }
        }
        // Dereferences the host and the session navigation, so both must exist when a window is
        // made. The show methods ensure the first by checking hasHost, the constructor the second.
        ReadNowOverlayPresentationActions actions =
            makeReadNowOverlayProductionActions(*m_host, *m_sessionNavigation, request.callbacks);
        return std::make_unique<ReadNowOverlayQtPanel>(
            *m_options.engine, m_options.colorScheme, m_options.compositing, request.presentation,
            std::move(actions),
            [this] {
                // Read anew at each call, so a source set later by useTransport or useHost also
                // reaches a panel that already exists. Without a state or a source the panel gets
                // a default presentation state. The panel's constructor already calls this.
                return m_state && m_options.presentationState
                           ? m_options.presentationState(*m_state, m_presenter->chromeState())
                           : ReadNowOverlayPresentationState();
            },
            m_options.panelView, &m_presenter->chromeState().hugeReadingSession(),
            m_reducedMotion->reducesMotion());
    };
    // The functions above use m_presenter although it is assigned only here; they capture this and
    // look the member up when called. The session navigation has to follow, since its session
    // lives in the presenter's chrome state.
    m_presenter = std::make_unique<ReadNowOverlayPresenter>(std::move(deps));
    m_sessionNavigation =
        std::make_unique<SessionNavigation>(m_presenter->chromeState().hugeReadingSession());
}

ReadNowOverlayApplicationPresenter::~ReadNowOverlayApplicationPresenter()
{
    // The connections use the flags and the texts as their context, not this presenter, so its
    // destruction would not end them, and their lambdas would run on a dead object.
    for (const auto& c : m_connections)
        QObject::disconnect(c);
    // Reset by hand so that the inner presenter and its panel go while the members its callbacks
    // use, such as the host and the options, still exist.
    m_presenter.reset();
}

ReadNowOverlayQtPanel* ReadNowOverlayApplicationPresenter::panel() const
{
    // The cast holds because makeWindow creates nothing but ReadNowOverlayQtPanel objects. With no
    // panel the result is null.
    return static_cast<ReadNowOverlayQtPanel*>(m_presenter->panel());
}

void ReadNowOverlayApplicationPresenter::attach(AppState& state)
{
    // Each call adds a set of connections and removes none, so this is to be called once per
    // presenter.
    m_state = &state;
    PlaybackFlags& flags = state.playback();
    for (auto signal : {&PlaybackFlags::isSynthesizingChanged, &PlaybackFlags::isPlayingAudioChanged,
                        &PlaybackFlags::isPlaybackPausedChanged})
        m_connections.push_back(QObject::connect(&flags, signal, &flags, [this] { followReadActivity(); }));
    // What the player draws changes with its texts and the playback flags.
    PlayerTexts& texts = state.player();
    for (auto signal :
         {&PlayerTexts::readNowOverlayTextChanged, &PlayerTexts::readNowOverlayActiveWordRangeChanged,
          &PlayerTexts::readNowOverlayDetailChanged, &PlayerTexts::readNowOverlayCurrentRemainingTextChanged,
          &PlayerTexts::readNowOverlayStopConfirmationContextChanged})
        m_connections.push_back(QObject::connect(&texts, signal, &texts, [this] {
            if (m_state)
                update(*m_state);
        }));
    // A read that was already active at this point sends no further signal for its start, so the
    // flags are looked at once by hand.
    followReadActivity();
}

void ReadNowOverlayApplicationPresenter::followReadActivity()
{
    if (!m_state)
        return;
    // Compares the flags with those of the previous call. When synthesis starts, active is true
    // and m_wasActive false, which presents the player; when audio then starts, both are true,
    // which is just an update. A start with a transport and a panel already there falls through to
    // the update too.
    const bool active = readIsActive(m_state->playback());
    // With the transport, the session's start presents a shown player again or keeps it as it is; the
    // flags only bring up a player that is not there.
    if (active && !m_wasActive && (!m_transport || !m_presenter->panel()))
        present(*m_state, std::nullopt, false);
    else if (!active && m_wasActive && !m_transport) // with the transport, the read's settling decides
        dismissUnlessReadGoesOn();
    else if (active)
        update(*m_state);
    // Stored last because the branches above need the previous value. The check posted by
    // dismissUnlessReadGoesOn reads it a loop turn later, and a true value then means that a read
    // has started again.
    m_wasActive = active;
}

void ReadNowOverlayApplicationPresenter::dismissUnlessReadGoesOn()
{
    // A short read has all its chunks before it plays, so its flags fall quiet between the two while
    // the session runs on: the player stays for that gap instead of closing and opening again. The
    // session's end clears its hold in the same step as its flags, so the check waits a loop turn.
    m_options.executor->post([this, alive = std::weak_ptr<bool>(m_alive)] {
        // alive comes first: if the presenter was destroyed while the task waited, the members
        // after it must not be touched. The other two conditions drop the dismissal when there is
        // no state or a read is active again.
        if (alive.expired() || !m_state || m_wasActive)
            return;
        // A token still held means that the session runs on and the flags are quiet just for the
        // gap, so the player stays.
        if (m_state->runtimeUnload().readNowRuntimeActivityToken())
            return;
        dismiss();
    });
}

void ReadNowOverlayApplicationPresenter::present(AppState& state, std::optional<P> presentation,
                                                 bool timelineOnly)
{
    // Remembered even without a host, since the waiting show needs the state later.
    m_state = &state;
    // m_showOnHost is an optional within an optional: the outer one says that a show waits, the
    // inner one which presentation was asked for. Asking with no presentation therefore still
    // counts as waiting. A later request replaces an earlier one, and timelineOnly is not kept.
    if (hasHost())
        m_presenter->present(*this, presentation, timelineOnly);
    else
        m_showOnHost = presentation;
}

void ReadNowOverlayApplicationPresenter::update(AppState& state)
{
    // Before the host there is no panel to bring up to date.
    m_state = &state;
    // Tests m_host directly and not through hasHost, which would log the missing host although
    // nobody asked for the player.
    if (m_host)
        m_presenter->update(*this);
}

void ReadNowOverlayApplicationPresenter::showPlayer(AppState& state,
                                                    std::optional<HugeReadingSidePane> sidePane)
{
    m_state = &state;
    // Before the host, the large presentation alone is remembered, not the side pane.
    if (hasHost())
        m_presenter->showPlayer(*this, sidePane);
    else
        m_showOnHost = P::hugeReading;
}

void ReadNowOverlayApplicationPresenter::showPlayer(P presentation, AppState& state)
{
    m_state = &state;
    if (hasHost())
        m_presenter->showPlayer(presentation, *this);
    else
        m_showOnHost = presentation;
}

void ReadNowOverlayApplicationPresenter::dismiss()
{
    // Also withdraws a show that still waits, or the player would appear after its dismissal as
    // soon as a host is attached.
    m_showOnHost.reset();
    m_presenter->dismiss();
}

void ReadNowOverlayApplicationPresenter::showWhatWaitedForTheHost()
{
    // A show asked for before the host, or a read that became active then, is made now rather than lost
    // until the next read.
    const std::optional<std::optional<P>> waiting = std::exchange(m_showOnHost, std::nullopt);
    // A waiting hugeReading is presented as such. A waiting show without a presentation, or an
    // active read with nothing waiting, passes nullopt and leaves the choice to the inner
    // presenter. The exchange above has emptied the slot, so a second host does not repeat the
    // request.
    if (m_state && (waiting || readIsActive(m_state->playback())))
        present(*m_state, waiting.value_or(std::nullopt), false);
}

bool ReadNowOverlayApplicationPresenter::restoreMinimizedPanel()
{
    ReadNowOverlayWindow* panel = m_presenter->panel();
    // The result tells the caller whether a panel was brought back: false means that there was
    // none or that it was not minimized.
    if (!panel || !panel->isMiniaturized())
        return false;
    panel->deminiaturize();
    return true;
}

ReadNowOverlayPresenterSettings ReadNowOverlayApplicationPresenter::settings() const
{
    // A fresh snapshot at each call. Before a state is known it holds the struct's defaults.
    ReadNowOverlayPresenterSettings s;
    if (!m_state)
        return s;
    const PlayerLook& look = m_state->look();
    s.defaultSize = look.readNowOverlayDefaultSize();
    s.startupPresentationOverride = m_state->playerTransport().startupPlayerPresentationOverride();
    s.informationExpanded = look.readNowOverlayMiniStripInformationExpanded();
    s.stopConfirmationPending = m_state->player().readNowOverlayStopConfirmationContext().has_value();
    s.expansionMode = look.readNowOverlayExpansionMode();
    s.autoMiniEnabled = look.readNowOverlayAutoMiniEnabled();
    s.autoMiniDelaySeconds = look.readNowOverlayAutoMiniDelaySeconds();
    s.sizeTransitionEffect = look.readNowOverlaySizeTransitionEffect();
    s.themePinsLightColorScheme =
        readNowThemePinsLightColorScheme(readNowBarTheme::presentation(look.readNowOverlayBarTheme()));
    s.playbackTimelineID = m_state->textInspection().textInspectionPlaybackTimelineID();
    // True for a paused read, but also while one is synthesizing or playing.
    s.hasReadToResume = readIsActive(m_state->playback());
    return s;
}

void ReadNowOverlayApplicationPresenter::togglePlayPause()
{
    // The function has to be set by now, through the options or by useTransport, because calling
    // an empty std::function throws. The same holds for confirming a stop and for pausing for a
    // hidden player.
    if (m_state)
        m_options.togglePlayPause(*m_state);
}

void ReadNowOverlayApplicationPresenter::confirmStopConfirmation()
{
    if (m_state)
        m_options.confirmStop(*m_state);
}

void ReadNowOverlayApplicationPresenter::cancelStopConfirmation()
{
    // With a transport the cancellation goes through it. Otherwise the context is cleared directly
    // in the state, and its change signal, connected in attach, brings the panel up to date.
    if (m_transport && m_transportAlive)
        m_transport->cancelReadNowOverlayStopConfirmation();
    else if (m_state)
        m_state->player().setReadNowOverlayStopConfirmationContext(std::nullopt);
}

void ReadNowOverlayApplicationPresenter::useTransport(ReadNowTransport& transport,
                                                      OverlayScrubbing& scrubbing,
                                                      const SentenceStepChecking& sentenceSteps)
{
    // The functions set below replace those from the options and hold references to the transport
    // and the sentence steps, so both must live as long as this presenter may call them.
    m_transport = &transport;
    m_transportAlive = transport.lifetime();
    m_host = std::make_unique<ReadNowTransportProductionHost>(transport, scrubbing);
    m_options.togglePlayPause = [&transport](AppState&) {
        transport.toggleReadNowPlayPause(ControlOrigin::player);
    };
    m_options.confirmStop = [&transport](AppState&) { transport.confirmReadNowOverlayStopConfirmation(); };
    m_options.pauseForHiddenPlayer = [&transport](AppState&) { transport.pauseReadNowWhenPlayerHidden(); };
    // The request is filled from the chrome state at each call, so the result follows the current
    // presentation and its transition.
    m_options.presentationState = [&transport, &sentenceSteps](AppState&, ReadNowOverlayChromeState& chrome) {
        ReadNowOverlayPresentationRequest request;
        request.presentation = chrome.presentation();
        request.transitionEffect = chrome.presentationTransitionEffect();
        request.transitionID = chrome.presentationTransitionID();
        return makeReadNowOverlayPresentationState(transport, withSentenceSteps(request, sentenceSteps));
    };
    // Comes last because showing creates a panel, which needs the host for its actions and asks
    // for its presentation state at once.
    showWhatWaitedForTheHost();
}

void ReadNowOverlayApplicationPresenter::useFlightRecorder(AppStateFlightRecorder& recorder)
{
    m_flightRecorder = &recorder;
    // The recorder may keep this function longer than the presenter lives. The weak pointer
    // notices that, and the snapshot is then empty.
    recorder.useDeveloperPlayerSnapshot([this, alive = std::weak_ptr<bool>(m_alive)] {
        return alive.lock() ? m_presenter->playerSnapshot() : FlightRecorderPlayerSnapshot{};
    });
}

void ReadNowOverlayApplicationPresenter::useHost(std::unique_ptr<ReadNowOverlayProductionHost> host,
                                                 ReadNowOverlayPresentationStateSource presentationState)
{
    // The host and the state source are both in place before a waiting show is made. No transport
    // is set here, so without an earlier useTransport the playback flags also decide when the
    // player goes away.
    m_host = std::move(host);
    m_options.presentationState = std::move(presentationState);
    showWhatWaitedForTheHost();
}

bool ReadNowOverlayApplicationPresenter::hasHost()
{
    if (m_host)
        return true;
    // More than a query: the first request without a host leaves a warning in the log. The flag is
    // never cleared here, so repeated requests do not fill the log.
    if (!m_reportedMissingHost)
        logWarning(logCategory("read-now.windowing"),
                   u"player asked for before its transport was attached; it shows once that is", {});
    m_reportedMissingHost = true;
    return false;
}

void ReadNowOverlayApplicationPresenter::pausePlaybackForHiddenPlayer()
{
    if (m_state)
        m_options.pauseForHiddenPlayer(*m_state);
}

// The event is dropped without a word unless a state, a recorder and a transport are there. A
// presenter that was given its host by useHost alone records none.
void ReadNowOverlayApplicationPresenter::recordPlayerEvent(
    const QString& kind, FlightRecorderEvent::PlayerLifecycle lifecycle,
    const std::optional<QString>& requestedPresentation)
{
    // Against the read that plays now; the recorder itself checks the switch.
    if (m_state && m_flightRecorder && m_transportAlive)
        m_flightRecorder->recordDeveloperPlaybackEvent(kind, std::nullopt, std::nullopt, std::nullopt,
                                                       lifecycle, requestedPresentation);
}

void ReadNowOverlayApplicationPresenter::presentHiddenNotice(const QRectF& near, bool ordersFront)
{
    // Does nothing without a notice or a state; the state is needed for the preferences handed to
    // the notice.
    if (m_hiddenNotice && m_state)
        m_hiddenNotice->show(near, m_state->preferences().readNowOverlayPreferenceDefaults, ordersFront);
}

void ReadNowOverlayApplicationPresenter::dismissHiddenNotice()
{
    if (m_hiddenNotice)
        m_hiddenNotice->dismiss();
}

std::shared_ptr<ReadNowOverlayApplicationPresenter>
installReadNowOverlayPresenter(AppStateServices& services, Executor& mainLoop,
                               std::shared_ptr<PreferenceStore> standardPreferences, QQmlEngine& engine,
                               SystemColorScheme& colorScheme, DesktopCompositing& compositing)
{
    // The options borrow the loop, the engine, the colour scheme and the compositing source, so
    // all four must outlive the presenter. As a compositing source is given, makeWindow creates
    // none of its own.
    ReadNowOverlayApplicationPresenter::Options options;
    options.executor = &mainLoop;
    options.frameDefaults = std::move(standardPreferences);
    options.engine = &engine;
    options.colorScheme = &colorScheme;
    options.compositing = &compositing;
    auto presenter = std::make_shared<ReadNowOverlayApplicationPresenter>(std::move(options));
    // The services and the caller share ownership, so the presenter lives until both let go. It
    // has no state or host yet: it follows reads after attach and shows a panel after useTransport
    // or useHost.
    services.readNowOverlayPresenter = presenter;
    return presenter;
}

} // namespace vz
