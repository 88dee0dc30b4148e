/*
 * Creates and drives the application's windows through QQuickView, and carries out the menu's
 * window commands on whichever window has the focus. The base controller sets up a view on a
 * shared engine, loads its root object and centres it; the derived controller adds the objects its
 * QML binds to, and resets the navigation before each showing. The windowing functions keep no
 * state: they ask QGuiApplication for the focused or top-level windows on each call, and the
 * object name set by a controller is what identifies its window to the menu.
 */
#include "Vevozozu/shell/views/WindowControllers.h"

#include "Vevozozu/shell/views/MenuModelViews.h"
#include "Vevozozu/shell/views/detail/AboutNoticesViewModel.h"
#include "shared-identity/ProductIdentity.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QScreen>

namespace vz {

QRect fittedWindowFrame(const QRect& frame, const QRect& visibleFrame)
{
    if (visibleFrame.contains(frame))
        return frame;
    // QRect's right() and bottom() are the last pixel inside, so the far limit needs the + 1: a
    // 500 wide frame at left 1600 on a 1920 wide area is moved to 1919 + 1 - 500 = 1420. The
    // height is cut before the top is clamped, which keeps the upper limit from falling below the
    // lower one.
    QRect fitted = frame;
    fitted.setHeight(std::min(frame.height(), visibleFrame.height()));
    // The width is never reduced. A frame wider than the area would give std::clamp an upper limit
    // below its lower one, which is undefined, so it is aligned left and runs over on the right.
    if (frame.width() > visibleFrame.width())
        fitted.moveLeft(visibleFrame.left());
    else
        fitted.moveLeft(
            std::clamp(frame.left(), visibleFrame.left(), visibleFrame.right() + 1 - frame.width()));
    fitted.moveTop(std::clamp(frame.top(), visibleFrame.top(), visibleFrame.bottom() + 1 - fitted.height()));
    return fitted;
}

RetainedHostingWindowController::RetainedHostingWindowController(QQmlEngine& engine, const WindowSpec& spec)
    : m_window(std::make_unique<QQuickView>(&engine, nullptr))
{
    m_window->setObjectName(spec.objectName);
    m_window->setTitle(spec.title);
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->resize(spec.initialSize);
    m_window->setMinimumSize(spec.minimumSize);
}

RetainedHostingWindowController::~RetainedHostingWindowController() = default;

bool RetainedHostingWindowController::load(const QUrl& source, const QVariantMap& rootProperties)
{
    // Required properties of the view's root, not context properties: the engine's root context is every
    // window's.
    m_window->setInitialProperties(rootProperties);
    // The initial properties must be set before this call, because it creates the root object. A
    // false return leaves the window where it was, without centring it.
    m_window->setSource(source);
    if (m_window->status() != QQuickView::Ready)
        return false;
    if (QScreen* screen = m_window->screen()) {
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->setPosition(frame.topLeft());
    }
    return true;
}

void RetainedHostingWindowController::present(bool activating)
{
    m_window->show();
    m_window->raise();
    if (activating)
        m_window->requestActivate();
}

void RetainedHostingWindowController::fitToVisibleScreen()
{
    // A window without a screen is fitted to the primary one; with no screen at all it stays as it
    // is.
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_window->setGeometry(fittedWindowFrame(m_window->geometry(), screen->availableGeometry()));
}

QString AboutNoticesNativeWindowController::windowTitle()
{
    return QStringLiteral("About ") + QString(ProductIdentity::displayName);
}

// The base class gets no content of its own: loading waits for this body, when the navigation and
// the notices exist and their pointers can be handed to QML. The engine, catalogue and menu bar
// are borrowed and must outlive the window.
AboutNoticesNativeWindowController::AboutNoticesNativeWindowController(QQmlEngine& engine,
                                                                       const ThirdPartyNoticeCatalog& catalog,
                                                                       const AppIdentityDiagnostics& identity,
                                                                       MenuBarModel* menuBar,
                                                                       const QString& kokoroVoiceNote)
    : RetainedHostingWindowController(engine, {QStringLiteral("vevozozu.about-notices-window"), windowTitle(),
                                               QSize(760, 560), QSize(640, 480)}),
      m_notices(std::make_unique<AboutNoticesViewModel>(catalog, identity, kokoroVoiceNote))
{
    load(QUrl(QStringLiteral("qrc:/shell/AboutNoticesWindowView.qml")),
         {{QStringLiteral("aboutNotices"), QVariant::fromValue(m_notices.get())},
          {QStringLiteral("aboutNavigation"), QVariant::fromValue(&m_navigation)},
          {QStringLiteral("menuBarModel"), QVariant::fromValue(static_cast<QObject*>(menuBar))}});
}

// The members of this class are destroyed before the base class's window, so the empty source
// deletes the QML root while the navigation and the notices are still alive.
AboutNoticesNativeWindowController::~AboutNoticesNativeWindowController()
{
    // The view goes before the objects it is bound to.
    if (window())
        window()->setSource({});
}

void AboutNoticesNativeWindowController::present(bool activating)
{
    m_navigation.setPath({});
    RetainedHostingWindowController::present(activating);
}

namespace {
// Null when no window of this application has the focus, or when the focus is in a popup such as
// an open menu; the key window commands then do nothing.
QWindow* focusedWindow()
{
    QWindow* window = QGuiApplication::focusWindow();
    return window && window->type() != Qt::Popup ? window : nullptr;
}
} // namespace

std::optional<QString> QtApplicationWindowing::keyWindowIdentifier() const
{
    if (QWindow* window = focusedWindow())
        return window->objectName();
    return std::nullopt;
}

void QtApplicationWindowing::zoomKeyWindow()
{
    // A toggle: a maximized window goes back to normal, any other is maximized.
    if (QWindow* window = focusedWindow())
        window->windowStates() & Qt::WindowMaximized ? window->showNormal() : window->showMaximized();
}

void QtApplicationWindowing::minimizeKeyWindow()
{
    if (QWindow* window = focusedWindow())
        window->showMinimized();
}

void QtApplicationWindowing::closeKeyWindow()
{
    if (QWindow* window = focusedWindow())
        window->close();
}

void QtApplicationWindowing::hideApplicationWindows()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() != Qt::Popup)
            window->hide();
    }
}

void QtApplicationWindowing::bringAllToFront()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Hidden windows stay hidden; only the stacking of the visible ones changes.
        if (window->isVisible())
            window->raise();
    }
}

void QtApplicationWindowing::sendToFocusedItem(QKeySequence::StandardKey key)
{
    QObject* target = QGuiApplication::focusObject();
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    if (!target || bindings.isEmpty())
        return;
    // The platform's first binding stands for the command, and of that only the first key
    // combination: undo becomes Ctrl+Z on Linux. The release follows the press so that the target
    // sees a whole keystroke. The event queue owns both events.
    const QKeyCombination combination = bindings.first()[0];
    // Posted: a menu that triggered this may still hold the keyboard.
    QCoreApplication::postEvent(
        target, new QKeyEvent(QEvent::KeyPress, combination.key(), combination.keyboardModifiers()));
    QCoreApplication::postEvent(
        target, new QKeyEvent(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers()));
}

} // namespace vz
