/*
 * Connects the playback conflict presenter to the desktop: it supplies the panel windows, the
 * screen frames, the motion setting and the arrival cue, and has the presenter refit when screens
 * change. The presenter is built in the constructor, and attach() later gives it the player's
 * frames, the choices and the app state. The player is held weakly, so its frames simply become
 * empty once it is gone. The destructor takes these links apart in a fixed order while the QML
 * engine still exists.
 */
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"

#include "Vevozozu/player-chrome/ReadNowSharedMessagePanelQtWindow.h"
#include "Vevozozu/player-chrome/detail/ReadNowArrivalCue.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/appearance/SystemColorScheme.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace vz {

std::optional<QRectF> ReadNowOverlayPlayerFrames::visiblePlayerPanelFrame() const
{
    const auto player = m_player.lock();
    if (!player)
        return std::nullopt;
    // A hidden panel counts as no panel here, whereas the last known frame below is passed on
    // without a visibility check.
    const ReadNowOverlayWindow* panel = player->presenter().panel();
    if (!panel || !panel->isVisible())
        return std::nullopt;
    return panel->frame();
}

std::optional<QRectF> ReadNowOverlayPlayerFrames::lastKnownPlayerFrame() const
{
    const auto player = m_player.lock();
    return player ? player->presenter().lastKnownPlayerFrame() : std::nullopt;
}

std::optional<QRectF> ReadNowOverlayPlayerFrames::backingMiniStripFrame() const
{
    const auto player = m_player.lock();
    return player ? player->presenter().backingMiniStripFrame() : std::nullopt;
}

ReadNowPlaybackConflictApplication::ReadNowPlaybackConflictApplication(QQmlEngine& engine,
                                                                       ReadNowSystemAppearance& appearance,
                                                                       std::function<void()> playArrivalCue,
                                                                       bool ordersWindowsOnscreen)
    : m_engine(engine), m_appearance(appearance)
{
    ReadNowPlaybackConflictPresenter::Windowing windowing;
    windowing.visibleFrames = [] { return readNowOverlayQtVisibleFrames(); };
    // Reads as false until makePanel has created the watcher, so motion is not reduced before the
    // first panel.
    windowing.reducesMotion = [this] { return m_reducedMotion && m_reducedMotion->reducesMotion(); };
    // The desktop's motion setting is watched from the first panel on.
    windowing.makePanel = [this](const QRectF& frame) -> std::unique_ptr<ReadNowSharedMessagePanel> {
        if (!m_reducedMotion)
            m_reducedMotion = std::make_unique<SystemReducedMotion>();
        return std::make_unique<ReadNowSharedMessagePanelQtWindow>(m_engine, &m_appearance, frame);
    };
    m_presenter = std::make_shared<ReadNowPlaybackConflictPresenter>(
        playArrivalCue ? std::move(playArrivalCue) : readNowArrivalCue(ReadNowArrivalCueDependencies::live()),
        ordersWindowsOnscreen, std::move(windowing));

    // Without a GUI application there are no screens to watch, but the presenter is already
    // complete.
    auto* application = qGuiApp;
    if (!application)
        return;
    // Holds the presenter weakly, so a screen signal neither keeps it alive nor reaches it after
    // it is gone.
    const auto refit = [presenter = std::weak_ptr(m_presenter)] {
        if (const auto p = presenter.lock())
            p->screenParametersDidChange();
    };
    const auto watch = [this, refit](QScreen* screen) {
        // These connections have no receiver object that would end them, so each handle is kept
        // for the destructor to disconnect.
        m_connections.push_back(QObject::connect(screen, &QScreen::availableGeometryChanged, refit));
        m_connections.push_back(QObject::connect(screen, &QScreen::geometryChanged, refit));
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    m_connections.push_back(
        QObject::connect(application, &QGuiApplication::screenAdded, [watch, refit](QScreen* s) {
            // A screen plugged in later gets the same two watches as those present at the start,
            // then one refit for the new layout.
            watch(s);
            refit();
        }));
    m_connections.push_back(QObject::connect(application, &QGuiApplication::screenRemoved, refit));
    m_connections.push_back(QObject::connect(application, &QGuiApplication::primaryScreenChanged, refit));
}

ReadNowPlaybackConflictApplication::~ReadNowPlaybackConflictApplication()
{
    // Disconnecting comes first, because the screenAdded handler holds this and would add to
    // m_connections.
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
    // The state may hold the presenter after this: it lets go of its panel and of this application now.
    // The panel's windows and views go on a later turn; they must go before the engine they were made in.
    m_presenter->detach();
    m_presenter.reset();
    // The null receiver runs the deferred deletes pending on this thread for any object, not just
    // the panel's. The engine is held by reference and must still be alive here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ReadNowPlaybackConflictApplication::attach(AppState& state,
                                                std::weak_ptr<ReadNowOverlayApplicationPresenter> player,
                                                std::shared_ptr<ReadNowPlaybackConflictChoices> choices)
{
    m_presenter->setPlayerFrames(std::make_shared<ReadNowOverlayPlayerFrames>(std::move(player)));
    m_presenter->setChoices(std::move(choices));
    // The state goes in last, so the frames and choices are already in place when the presenter
    // receives it.
    m_presenter->setAppState(&state);
}

} // namespace vz
