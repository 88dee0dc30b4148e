/*
 * Carries one player window on a QQuickWindow and converts between the bottom-left frames its
 * callers use and Qt's top-left geometry. configure() stores the panel configuration, which later
 * calls for geometry, size limits, showing and resizing read to choose their path. setFrame()
 * records the geometry it is about to apply, and eventFilter() compares the window with that
 * record, so that only moves and resizes from outside reach the callbacks. While a frame animation
 * runs, frame() answers with its target. Closing also passes through eventFilter(), where
 * onShouldClose can refuse it.
 */
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"

#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/windowing/WindowDesktopHints.h"
#include "shared-identity/ProductIdentity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vz {

// The flip height is the primary screen's bottom edge in Qt coordinates, and every conversion here
// uses it, so all screens share one bottom-left space. With a primary screen at y 0 and 1080 high,
// a rectangle at y 100 and 200 high gets the flipped y 1080 - 100 - 200 = 780. Without a primary
// screen the height is 0.
double readNowOverlayQtFlipHeight()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 0;
    const QRect g = primary->geometry();
    return g.y() + g.height();
}

// Anchor and result are in Qt's top-left space, while the placement works on bottom-left frames.
// The anchor is therefore flipped on the way in and the popover on the way out; flipping twice
// with the same height gives back the original.
QRect readNowOverlayQtPopoverGeometry(const QRectF& anchor, const QSizeF& size,
                                      ReadNowPopoverArrowEdge arrowEdge, double gap)
{
    const double flip = readNowOverlayQtFlipHeight();
    return readNowFlippedRect(readNowPopoverFrame(readNowFlippedRect(anchor, flip), size, arrowEdge, gap,
                                                  readNowOverlayQtVisibleFrames()),
                              flip)
        .toRect();
}

QList<ReadNowOverlayScreen> readNowOverlayQtScreens()
{
    // The primary screen moves to the front of this copy; the order of the others stays as Qt
    // gives it.
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && screens.removeOne(primary))
        screens.prepend(primary);
    const double flip = readNowOverlayQtFlipHeight();
    QList<ReadNowOverlayScreen> result;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        // The last value is the screen's index in Qt's own list, not in the reordered one. With
        // screens A and B and B as primary, B comes first here but carries 1, and A carries 0. The
        // index holds only as long as Qt's screen list stays the same.
        result.append({readNowFlippedRect(QRectF(s->geometry()), flip),
                       readNowFlippedRect(QRectF(s->availableGeometry()), flip), s->devicePixelRatio(),
                       QVariant(qint64(QGuiApplication::screens().indexOf(s)))});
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
    // Starts as the mini strip, so kind and flags are defined before a caller shows the window or
    // sets a frame.
    configure(readNowOverlayPanelConfiguration(ReadNowOverlayIdlePresentation::miniStrip));
}

// The filter goes before the members are destroyed; otherwise events sent while the window is torn
// down could reach eventFilter() when callbacks it reads are already gone.
ReadNowOverlayQtWindow::~ReadNowOverlayQtWindow()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

// setParentItem() sets the visual parent only and takes no ownership of the item. With null, the
// window has no content to fit and fitContent() returns early.
void ReadNowOverlayQtWindow::setContent(QQuickItem* root)
{
    m_root = root;
    if (root)
        root->setParentItem(m_window->contentItem());
    fitContent();
}

// A root item does not follow the window's size by itself, so this runs after each geometry step
// and on each Resize event.
void ReadNowOverlayQtWindow::fitContent()
{
    if (!m_root)
        return;
    m_root->setPosition({0, 0});
    m_root->setSize(m_window->size());
}

QRectF ReadNowOverlayQtWindow::frame() const
{
    // During an animation callers get the frame the window is heading for, so code that reads the
    // frame right after setFrame() does not compute from a position in between.
    if (m_animationTarget)
        return *m_animationTarget;
    return readNowFlippedRect(QRectF(m_window->geometry()), readNowOverlayQtFlipHeight());
}

void ReadNowOverlayQtWindow::setFrame(const QRectF& frame, bool animate)
{
    // Rounding to whole points comes before the flip, and the animation target below is rounded in
    // the same way, so both describe the same rectangle.
    const QRect target =
        readNowFlippedRect(readNowIntegralRect(frame), readNowOverlayQtFlipHeight()).toRect();
    // An animation stopped midway does not emit finished, so the abandoned target is not applied
    // and onDidResize is not called for it. The target is cleared separately for the same reason.
    if (m_frameAnimation)
        m_frameAnimation->stop();
    m_animationTarget.reset();
    if (!animate || !m_window->isVisible() || target == m_window->geometry()) {
        // Recorded before it is applied, because the window can deliver Move and Resize events
        // from within the call, and isOwnGeometry() must already recognise them.
        m_setGeometry = target;
        applyGeometry(target);
        fitContent();
        return;
    }
    // The window reports the final frame at once; the frames in between are its own.
    m_animationTarget = readNowIntegralRect(frame);
    auto* animation = new QVariantAnimation(this);
    m_frameAnimation = animation;
    // Starts from the geometry on screen, so a frame change that interrupts another goes on from
    // where the window stands.
    animation->setStartValue(m_window->geometry());
    animation->setEndValue(target);
    animation->setDuration(int(animationResizeTime(frame) * 1000));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_setGeometry = value.toRect();
        applyGeometry(m_setGeometry);
        fitContent();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, target] {
        m_setGeometry = target;
        applyGeometry(target);
        // Cleared before onDidResize, so that the callback sees isAnimatingFrame() false and
        // frame() reads the window itself. Events during the animation were held back, which makes
        // this the one resize report for the whole change.
        m_animationTarget.reset();
        fitContent();
        if (onDidResize)
            onDidResize();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ReadNowOverlayQtWindow::applyGeometry(const QRect& geometry)
{
    // The strip, the pill, the notices and the chooser float; the large view is an ordinary window.
    if (m_configuration.kind == ReadNowOverlayPanelKind::floatingPanel)
        setFloatingPanelGeometry(*m_window, geometry);
    else
        m_window->setGeometry(geometry);
}

bool ReadNowOverlayQtWindow::isAnimatingFrame() const
{
    return m_animationTarget.has_value();
}

// Tells the window's own geometry changes from those of the user or the desktop. After setFrame()
// puts the window at x 100, the resulting Move event matches the record and stays silent; a drag
// to x 140 differs and is reported.
bool ReadNowOverlayQtWindow::isOwnGeometry() const
{
    return m_animationTarget || m_window->geometry() == m_setGeometry;
}

double ReadNowOverlayQtWindow::animationResizeTime(const QRectF& target) const
{
    // A fifth of a second for each 150 points the farthest edge travels, within 0.1 to 0.35 s.
    const QRectF from = frame();
    const double travel =
        std::max({std::abs(minX(target) - minX(from)), std::abs(maxX(target) - maxX(from)),
                  std::abs(minY(target) - minY(from)), std::abs(maxY(target) - maxY(from))});
    // A travel of 150 gives 0.2 s; 75 or less gives 0.1 s, and 262.5 or more gives 0.35 s.
    return std::clamp(0.2 * travel / 150, 0.1, 0.35);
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
    // Stored first, since applyGeometry(), setSizeLimits(), orderFront() and the resize calls
    // decide by this copy.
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
    // The strip and the pill share their flags: a change between them leaves the mapped window alone.
    if (m_window->flags() != flags)
        m_window->setFlags(flags);
    m_window->setObjectName(c.accessibilityIdentifier);
    if (c.joinsAllDesktops)
        showOnAllDesktops(*m_window);
    // Shows the window again only if the change of flags has hidden it; a window that was hidden
    // before stays hidden.
    if (wasVisible && !m_window->isVisible())
        m_window->show();
}

// Depends on the kind that configure() stored, so after a change of kind the limits must be set
// again, and after configure().
void ReadNowOverlayQtWindow::setSizeLimits(const ReadNowOverlaySizeLimits& limits)
{
    // An unlimited extent must be capped before the conversion, because converting a double beyond
    // the range of int is undefined.
    auto toSize = [](const QSizeF& s) {
        return QSize(int(std::min(s.width(), readNowGreatestFiniteSize)),
                     int(std::min(s.height(), readNowGreatestFiniteSize)));
    };
    if (isNativeWaylandClient()) {
        // Floating panels are held at their frame's size (applyGeometry). A compositor may tile a window
        // smaller than its minimum, and a client that keeps its minimum then draws past what is shown: the
        // large view is laid out in whatever size it is given.
        if (m_configuration.kind == ReadNowOverlayPanelKind::floatingPanel)
            return;
        m_window->setMinimumSize(QSize(1, 1));
        m_window->setMaximumSize(toSize(limits.maximum));
        return;
    }
    m_window->setMinimumSize(toSize(limits.minimum));
    m_window->setMaximumSize(toSize(limits.maximum));
}

void ReadNowOverlayQtWindow::setSystemAppearance(ReadNowSystemAppearance* appearance)
{
    m_appearance = appearance;
    // Applies the pin stored so far, so the appearance and the pin can be set in either order.
    setLightColorSchemePinned(m_lightPinned);
}

void ReadNowOverlayQtWindow::setLightColorSchemePinned(bool pinned)
{
    m_lightPinned = pinned;
    // Unpinned, the content follows the desktop's light or dark mode again.
    if (m_appearance)
        m_appearance->setDarkOverride(pinned ? std::optional<bool>(false) : std::nullopt);
}

void ReadNowOverlayQtWindow::setCornerRadiusValue(double radius)
{
    // An unchanged radius writes no property and emits no signal, which spares listeners needless
    // work.
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    // Checked first because setProperty() on an undeclared name would add a dynamic property that
    // nothing draws from.
    if (m_root && m_root->property("shellCornerRadius").isValid())
        m_root->setProperty("shellCornerRadius", radius);
    emit shellCornerRadiusChanged();
}

void ReadNowOverlayQtWindow::setShellCornerRadius(double radius)
{
    // A morph left running would overwrite the new radius at its next step.
    if (m_cornerAnimation)
        m_cornerAnimation->stop();
    setCornerRadiusValue(radius);
}

void ReadNowOverlayQtWindow::animateShellCornerRadius(double from, double to, double duration)
{
    // A morph still running goes on from where it stands.
    const double start = m_cornerAnimation ? m_cornerRadius : from;
    if (m_cornerAnimation)
        m_cornerAnimation->stop();
    auto* animation = new QVariantAnimation(this);
    m_cornerAnimation = animation;
    animation->setStartValue(start);
    animation->setEndValue(to);
    animation->setDuration(int(duration * 1000));
    QEasingCurve easeInEaseOut(QEasingCurve::BezierSpline);
    // The segment must end at (1, 1), where progress is complete. The curve is symmetric, so half
    // the duration gives half the change, with a slow start and a slow end.
    easeInEaseOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation->setEasingCurve(easeInEaseOut);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setCornerRadiusValue(value.toDouble()); });
    setCornerRadiusValue(start);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ReadNowOverlayQtWindow::isVisible() const
{
    return m_window->isVisible();
}

bool ReadNowOverlayQtWindow::isMiniaturized() const
{
    return m_window->windowStates().testFlag(Qt::WindowMinimized);
}

void ReadNowOverlayQtWindow::orderFront(bool activating)
{
    // The strip shows beside the program being read, whose keys a book's page turns go to: showing it
    // leaves that program the keyboard (a click on the strip is its own).
    if (m_configuration.kind == ReadNowOverlayPanelKind::floatingPanel && !m_window->isVisible())
        refuseFocusOnMap(*m_window);
    m_window->show();
    // A desktop re-evaluates the panel's desktop once it is mapped.
    if (m_configuration.joinsAllDesktops)
        showOnAllDesktops(*m_window);
    m_window->raise();
    // Raising happens on every call, but the keyboard is asked for only if the caller wants
    // activation and the configuration allows a main window.
    if (activating && m_configuration.allowsMainWindow)
        m_window->requestActivate();
}

void ReadNowOverlayQtWindow::orderBack()
{
    m_window->show();
    m_window->lower();
}

void ReadNowOverlayQtWindow::orderOut()
{
    m_window->hide();
}

void ReadNowOverlayQtWindow::refreshContent()
{
    // Content without a model of its own draws from its bindings: a new frame is all it needs.
    m_window->update();
}

void ReadNowOverlayQtWindow::close()
{
    // For a window that has been created this sends a Close event, so a close from the program
    // passes the same onShouldClose question in eventFilter() as one from the desktop.
    m_window->close();
}

bool ReadNowOverlayQtWindow::isKeyWindow() const
{
    return m_window->isActive();
}

bool ReadNowOverlayQtWindow::canMiniaturize() const
{
    return desktopMinimizesWindows();
}

void ReadNowOverlayQtWindow::miniaturize()
{
    m_window->showMinimized();
}

void ReadNowOverlayQtWindow::deminiaturize()
{
    // Without this check a maximized window would lose its state, since showNormal() clears that
    // as well.
    if (m_window->windowStates().testFlag(Qt::WindowMinimized))
        m_window->showNormal();
}

void ReadNowOverlayQtWindow::beginSystemMove()
{
    // Called before the drag is handed to the window system, so the listener can prepare before
    // the first Move event.
    if (onWillMove)
        onWillMove();
    m_window->startSystemMove();
}

void ReadNowOverlayQtWindow::beginSystemResize(int edges)
{
    // The integer carries Qt::Edge bits; a presentation that is not resizable ignores the request.
    if (m_configuration.resizable)
        m_window->startSystemResize(Qt::Edges(edges));
}

void ReadNowOverlayQtWindow::toggleMaximized()
{
    if (!m_configuration.resizable)
        return;
    if (m_window->windowStates().testFlag(Qt::WindowMaximized))
        m_window->showNormal();
    else
        m_window->showMaximized();
}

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
            // The content is fitted on every resize, including the window's own steps; only the
            // callback is limited to changes from outside.
            fitContent();
            if (!isOwnGeometry() && onDidResize)
                onDidResize();
            break;
        case QEvent::Move:
            if (!isOwnGeometry() && onDidMove)
                onDidMove();
            break;
        case QEvent::Close:
            // A close the window system asks for hides the player instead, unless the presenter agrees.
            if (onShouldClose && !onShouldClose()) {
                // Ignoring the event keeps the window open, and returning true keeps it from the
                // window's own handler. onWillClose is then not called.
                event->ignore();
                return true;
            }
            if (onWillClose)
                onWillClose();
            break;
        case QEvent::WindowStateChange: {
            const bool minimized = m_window->windowStates().testFlag(Qt::WindowMinimized);
            // This event also arrives for changes such as maximizing, so the last minimized state
            // is remembered and only a real change is reported. Going from normal to maximized
            // calls neither callback.
            if (minimized != m_wasMinimized) {
                m_wasMinimized = minimized;
                if (minimized && onDidMiniaturize)
                    onDidMiniaturize();
                else if (!minimized && onDidDeminiaturize)
                    onDidDeminiaturize();
            }
            break;
        }
        default:
            break;
        }
    }
    // Apart from a refused close, events go on to the base filter, so the window still handles
    // what was observed here.
    return QObject::eventFilter(watched, event);
}

} // namespace vz
