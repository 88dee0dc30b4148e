#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"

#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/windowing/WindowDesktopHints.h"
#include "shared-identity/ProductIdentity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

namespace vz {

double readNowOverlayQtFlipHeight()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 0;
    const QRect g = primary->geometry();
    return g.y() + g.height();
}

QList<ReadNowOverlayScreen> readNowOverlayQtScreens()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && screens.removeOne(primary))
        screens.prepend(primary);
    const double flip = readNowOverlayQtFlipHeight();
    QList<ReadNowOverlayScreen> result;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        result.append({readNowFlippedRect(QRectF(s->geometry()), flip), readNowFlippedRect(QRectF(s->availableGeometry()), flip),
                       s->devicePixelRatio(), QVariant(qint64(QGuiApplication::screens().indexOf(s)))});
    }
    return result;
}

QList<QRectF> readNowOverlayQtVisibleFrames()
{
    QList<QRectF> frames;
    for (const ReadNowOverlayScreen& s : readNowOverlayQtScreens())
        frames << s.visibleFrame;
    return frames;
}

ReadNowOverlayQtWindow::ReadNowOverlayQtWindow(QObject* parent)
    : QObject(parent), m_window(std::make_unique<QQuickWindow>())
{
    m_window->setColor(Qt::transparent);
    m_window->setTitle(QString(ProductIdentity::displayName));
    m_window->installEventFilter(this);
    configure(readNowOverlayPanelConfiguration(ReadNowOverlayIdlePresentation::miniStrip));
}

ReadNowOverlayQtWindow::~ReadNowOverlayQtWindow()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void ReadNowOverlayQtWindow::setContent(QQuickItem* root)
{
    m_root = root;
    if (root)
        root->setParentItem(m_window->contentItem());
    fitContent();
}

void ReadNowOverlayQtWindow::fitContent()
{
    if (!m_root)
        return;
    m_root->setPosition({0, 0});
    m_root->setSize(m_window->size());
}

QRectF ReadNowOverlayQtWindow::frame() const
{
    return readNowFlippedRect(QRectF(m_window->geometry()), readNowOverlayQtFlipHeight());
}

void ReadNowOverlayQtWindow::setFrame(const QRectF& frame, bool animate)
{
    // Qt has no animated window frame; the views animate their own content on a presentation change.
    Q_UNUSED(animate);
    m_window->setGeometry(readNowFlippedRect(readNowIntegralRect(frame), readNowOverlayQtFlipHeight()).toRect());
    fitContent();
}

std::optional<QRectF> ReadNowOverlayQtWindow::screenVisibleFrame() const
{
    const QScreen* screen = m_window->screen();
    if (!screen)
        return std::nullopt;
    return readNowFlippedRect(QRectF(screen->availableGeometry()), readNowOverlayQtFlipHeight());
}

void ReadNowOverlayQtWindow::configure(const ReadNowOverlayPanelConfiguration& c)
{
    m_configuration = c;
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (c.kind == ReadNowOverlayPanelKind::floatingPanel) {
        flags |= Qt::Tool | Qt::WindowDoesNotAcceptFocus;
        if (c.floatingPanel)
            flags |= Qt::WindowStaysOnTopHint;
    } else {
        flags |= Qt::Window;
    }
    const bool wasVisible = m_window->isVisible();
    m_window->setFlags(flags);
    m_window->setObjectName(c.accessibilityIdentifier);
    if (c.joinsAllDesktops)
        showOnAllDesktops(*m_window);
    if (wasVisible && !m_window->isVisible())
        m_window->show();
}

void ReadNowOverlayQtWindow::setSizeLimits(const ReadNowOverlaySizeLimits& limits)
{
    auto toSize = [](const QSizeF& s) {
        return QSize(int(std::min(s.width(), readNowGreatestFiniteSize)), int(std::min(s.height(), readNowGreatestFiniteSize)));
    };
    m_window->setMinimumSize(toSize(limits.minimum));
    m_window->setMaximumSize(toSize(limits.maximum));
}

void ReadNowOverlayQtWindow::setSystemAppearance(ReadNowSystemAppearance* appearance)
{
    m_appearance = appearance;
    setLightColorSchemePinned(m_lightPinned);
}

void ReadNowOverlayQtWindow::setLightColorSchemePinned(bool pinned)
{
    m_lightPinned = pinned;
    // Unpinned, the content follows the desktop's light or dark mode again.
    if (m_appearance)
        m_appearance->setDarkOverride(pinned ? std::optional<bool>(false) : std::nullopt);
}

void ReadNowOverlayQtWindow::setShellCornerRadius(double radius)
{
    m_cornerRadius = radius;
}

bool ReadNowOverlayQtWindow::isVisible() const { return m_window->isVisible(); }

bool ReadNowOverlayQtWindow::isMiniaturized() const { return m_window->windowStates().testFlag(Qt::WindowMinimized); }

void ReadNowOverlayQtWindow::orderFront(bool activating)
{
    m_window->show();
    // A desktop re-evaluates the panel's desktop once it is mapped.
    if (m_configuration.joinsAllDesktops)
        showOnAllDesktops(*m_window);
    m_window->raise();
    if (activating && m_configuration.allowsMainWindow)
        m_window->requestActivate();
}

void ReadNowOverlayQtWindow::orderBack()
{
    m_window->show();
    m_window->lower();
}

void ReadNowOverlayQtWindow::orderOut() { m_window->hide(); }

void ReadNowOverlayQtWindow::close() { m_window->close(); }

bool ReadNowOverlayQtWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get()) {
        switch (event->type()) {
        case QEvent::Enter:
            if (onPointerInsideChanged)
                onPointerInsideChanged(true);
            break;
        case QEvent::Leave:
            if (onPointerInsideChanged)
                onPointerInsideChanged(false);
            break;
        case QEvent::Resize:
            fitContent();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vz
