#include "Vevozozu/runtime-lifecycle/overlay/IdleRuntimeUnloadCountdownOverlayPresenter.h"

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/runtime-lifecycle/RuntimeUnloadPreferences.h"
#include "platform/preferences/PreferenceStore.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

namespace vz {

namespace Geometry = ModelUnloadOverlayGeometry;

ModelUnloadOverlayScreens ModelUnloadOverlayScreens::current()
{
    ModelUnloadOverlayScreens screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return screens;
    screens.primaryBottom = primary->geometry().y() + primary->geometry().height();
    for (QScreen* screen : QGuiApplication::screens())
        screens.visibleFrames.push_back(
            Geometry::fromQt(QRectF(screen->availableGeometry()), screens.primaryBottom));
    screens.mainVisibleFrame = Geometry::fromQt(QRectF(primary->availableGeometry()), screens.primaryBottom);
    return screens;
}

IdleRuntimeUnloadCountdownOverlayPresenter::IdleRuntimeUnloadCountdownOverlayPresenter(
    QQmlEngine& engine, std::function<ModelUnloadOverlayScreens()> screens, QObject* parent)
    : QObject(parent), m_engine(engine), m_screens(std::move(screens))
{
}

IdleRuntimeUnloadCountdownOverlayPresenter::~IdleRuntimeUnloadCountdownOverlayPresenter()
{
    m_refreshTask.cancel();
    m_isProgrammaticClose = true;
    m_panel.reset();
}

void IdleRuntimeUnloadCountdownOverlayPresenter::show(InteractiveRuntimeUnloadState& state)
{
    m_state = &state;
    if (m_panel) {
        startRefreshLoop();
        return;
    }
    const ModelUnloadOverlayScreens screens = m_screens();
    std::optional<Geometry::Frame> saved;
    if (auto origin = IdleRuntimeUnloadPreference::loadDebugOverlayOrigin(state.idleRuntimeUnloadDefaults()))
        saved = Geometry::Frame{origin->x(), origin->y(), 0, 0};
    const Geometry::Frame frame =
        Geometry::initialPanelFrame(saved, screens.mainVisibleFrame, screens.visibleFrames);

    auto panel = std::make_unique<QQuickView>(&m_engine, nullptr);
    // A floating tool panel: no frame, above other windows, never focused, so the frontmost application
    // keeps the keyboard and showing it does not activate us.
    panel->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                    Qt::WindowDoesNotAcceptFocus);
    panel->setColor(Qt::transparent);
    panel->setTitle(QStringLiteral("Model Unload Status"));
    panel->setObjectName(QStringLiteral("idleRuntimeUnloadCountdownOverlayPanel"));
    panel->setResizeMode(QQuickView::SizeRootObjectToView);
    panel->setInitialProperties({{QStringLiteral("unloadState"), QVariant::fromValue<QObject*>(&state)},
                                 {QStringLiteral("overlayPresenter"), QVariant::fromValue<QObject*>(this)}});
    panel->setSource(
        QUrl(QStringLiteral("qrc:/runtime-lifecycle/IdleRuntimeUnloadCountdownOverlayView.qml")));
    panel->setGeometry(Geometry::toQt(frame, screens.primaryBottom).toRect());
    connect(panel.get(), &QWindow::xChanged, this, [this] { saveOrigin(); });
    connect(panel.get(), &QWindow::yChanged, this, [this] { saveOrigin(); });
    connect(panel.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible && !m_isProgrammaticClose)
            handlePanelClosed();
    });
    m_panel = std::move(panel);
    fitPanelHeight();
    m_panel->setVisible(true);
    startRefreshLoop();
}

void IdleRuntimeUnloadCountdownOverlayPresenter::refresh(InteractiveRuntimeUnloadState& state)
{
    m_state = &state;
    if (m_panel)
        fitPanelHeight();
}

void IdleRuntimeUnloadCountdownOverlayPresenter::hide()
{
    std::exchange(m_refreshTask, {}).cancel();
    if (!m_panel)
        return;
    saveOrigin();
    m_isProgrammaticClose = true;
    auto panel = std::move(m_panel);
    panel->setVisible(false);
    panel->close();
    panel.reset();
    m_isProgrammaticClose = false;
}

void IdleRuntimeUnloadCountdownOverlayPresenter::closeFromContent()
{
    if (m_state)
        m_state->setIdleRuntimeUnloadDebugOverlayEnabled(false);
}

void IdleRuntimeUnloadCountdownOverlayPresenter::handlePanelClosed()
{
    std::exchange(m_refreshTask, {}).cancel();
    if (m_panel) {
        saveOrigin();
        m_panel.release()->deleteLater(); // we are inside one of its signals
    }
    if (m_state)
        m_state->setIdleRuntimeUnloadDebugOverlayEnabled(false);
}

std::optional<Geometry::Frame> IdleRuntimeUnloadCountdownOverlayPresenter::panelFrame() const
{
    if (!m_panel)
        return std::nullopt;
    return Geometry::fromQt(QRectF(m_panel->geometry()), m_screens().primaryBottom);
}

void IdleRuntimeUnloadCountdownOverlayPresenter::movePanel(const Geometry::Frame& frame)
{
    if (m_panel)
        m_panel->setGeometry(Geometry::toQt(frame, m_screens().primaryBottom).toRect());
}

void IdleRuntimeUnloadCountdownOverlayPresenter::fitPanelHeight()
{
    if (!m_panel || !m_panel->rootObject())
        return;
    const auto current = panelFrame();
    const ModelUnloadOverlayScreens screens = m_screens();
    if (auto fitted =
            Geometry::fittedFrame(*current, m_panel->rootObject()->implicitHeight(), screens.visibleFrames))
        m_panel->setGeometry(Geometry::toQt(*fitted, screens.primaryBottom).toRect());
}

void IdleRuntimeUnloadCountdownOverlayPresenter::saveOrigin()
{
    if (!m_panel || !m_state)
        return;
    const auto frame = panelFrame();
    PreferenceStore& defaults = m_state->idleRuntimeUnloadDefaults();
    defaults.setDouble(RuntimeUnloadPreferenceKeys::debugOverlayOriginX, frame->x);
    defaults.setDouble(RuntimeUnloadPreferenceKeys::debugOverlayOriginY, frame->y);
}

void IdleRuntimeUnloadCountdownOverlayPresenter::startRefreshLoop()
{
    if (m_refreshTask.isValid() || !m_state)
        return;
    m_refreshTask = spawn(m_state->executor(), runRefreshLoop(this));
}

Task<void> IdleRuntimeUnloadCountdownOverlayPresenter::runRefreshLoop(
    QPointer<IdleRuntimeUnloadCountdownOverlayPresenter> self)
{
    try {
        for (;;) {
            if (self && self->m_state) {
                QPointer<InteractiveRuntimeUnloadState> state = self->m_state;
                co_await state->refreshModelUnloadDiagnosticSample();
                if (self && state) {
                    state->setIdleRuntimeUnloadDebugOverlayNow(state->executor().wallClock());
                    self->m_state = state;
                    self->fitPanelHeight();
                }
            }
            co_await sleepFor(1.0);
        }
    } catch (const CancellationError&) {
    }
}

} // namespace vz
