/*
 * Shows the menu bar popover as a frameless, transparent window around one QML tree, and passes
 * its keys and outside presses to the controller. The constructor builds the model, loads the
 * content against it and wires the signals; after that the window can be shown and closed
 * repeatedly. Each showing fits the window to the content first, and later height changes refit it
 * while it is visible. Two ways of noticing a click elsewhere exist: mouse and keyboard grabs
 * where the platform has them, and loss of activation on Wayland. However the window gets hidden,
 * the controller learns of it from the visibility change, not from close().
 */
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"

#include "Vevozozu/menu-bar/MenuBarPopoverModel.h"
#include "Vevozozu/menu-bar/MenuBarSymbols.h"
#include "Vevozozu/menu-bar/detail/MenuBarStatusIconImageProvider.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "platform/log/Log.h"
#include "platform/windowing/WindowDesktopHints.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtMath>

namespace vz {

void installMenuBarViews(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of a provider, and the check keeps a second call from replacing
    // one already in use.
    if (!engine.imageProvider(QStringLiteral("menuBarSymbol")))
        engine.addImageProvider(QStringLiteral("menuBarSymbol"),
                                new ReadNowSymbolImageProvider(menuBarSymbolResource));
    if (!engine.imageProvider(QStringLiteral("menuBarStatusIcon")))
        engine.addImageProvider(QStringLiteral("menuBarStatusIcon"), new MenuBarStatusIconImageProvider);
}

// The controller is kept here by reference and the system appearance in the model, so both must
// outlive this window. The controller's application state is dereferenced at once and must already
// be set.
MenuBarQtPopoverWindow::MenuBarQtPopoverWindow(QQmlEngine& engine, MenuBarStatusItemController& controller,
                                               ReadNowSystemAppearance& system)
    : m_controller(controller), m_window(std::make_unique<QQuickWindow>()), m_wayland(isNativeWaylandClient())
{
    m_model = std::make_unique<MenuBarPopoverModel>(controller, *controller.appState(), system);
    // A Wayland popup needs a parent window, which a tray's popover has not.
    m_window->setFlags((m_wayland ? Qt::Dialog : Qt::Popup) | Qt::FramelessWindowHint |
                       Qt::NoDropShadowWindowHint);
    m_window->setColor(Qt::transparent);
    m_window->setTitle(QStringLiteral("Vevozozu menu"));
    m_window->installEventFilter(this);
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/MenuBar/qml/MenuBarContentView.qml")));
    // The model goes in as an initial property so that the first evaluation of the content's
    // bindings already finds it.
    QObject* object =
        component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(m_model.get())}});
    m_content = qobject_cast<QQuickItem*>(object);
    // Reached when creation failed, where deleting null does nothing, or when the root is not an
    // item. The signals below stay unconnected and contentSize() answers 1 by 1.
    if (!m_content) {
        delete object;
        logError(logCategory("menu-bar"), u"popover-content-failed", {{"error", component.errorString()}});
        return;
    }
    // This sets only the visual parent; the destructor still has to delete the content.
    m_content->setParentItem(m_window->contentItem());
    connect(m_window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_controller.popoverDidClose();
    });
    // A change while hidden needs no work here, since showAt() fits the window again.
    connect(m_content, &QQuickItem::implicitHeightChanged, this, [this] {
        if (isShown())
            refitToContent();
    });
    // The keyboard moves a highlight, not the focus: a screen reader hears the highlighted control as
    // focused.
    connect(&controller.keyboardNavigation(), &MenuBarPopoverKeyboardNavigation::selectedActionChanged, this,
            [this] { announceSelection(); });
    // Only losing an activation gained since the last showAt() closes the popover, so a window
    // still waiting for its first activation stays open.
    connect(m_window.get(), &QWindow::activeChanged, this, [this] {
        if (!m_wayland)
            return;
        if (m_window->isActive())
            m_hasBeenActive = true;
        else if (m_hasBeenActive && isShown())
            m_controller.closePopover();
    });
}

MenuBarQtPopoverWindow::~MenuBarQtPopoverWindow()
{
    if (m_window)
        m_window->removeEventFilter(this);
    // Deleted in the body, while the model its bindings read and the window it sits in still
    // exist.
    delete m_content;
}

bool MenuBarQtPopoverWindow::isShown() const
{
    return m_window->isVisible();
}

QSize MenuBarQtPopoverWindow::contentSize() const
{
    if (!m_content)
        return {1, 1};
    // Rounded up so that a fraction is not cut off: 280.2 by 411.5 gives 281 by 412.
    return QSize(qCeil(m_content->implicitWidth()), qCeil(m_content->implicitHeight())).expandedTo({1, 1});
}

void MenuBarQtPopoverWindow::refitToContent()
{
    const QSize size = contentSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    if (m_content)
        m_content->setSize(size);
    if (m_wayland)
        holdAtFixedSize(*m_window, size);
    m_window->resize(size);
}

void MenuBarQtPopoverWindow::showAt(const QPoint& topLeft)
{
    refitToContent();
    m_hasBeenActive = false;
    m_window->setPosition(topLeft);
    m_window->show();
    // A press anywhere on the desktop comes here while the popover is open.
    if (!m_wayland) {
        // Grabs need the platform window, which show() has created by now.
        m_window->setMouseGrabEnabled(true);
        m_window->setKeyboardGrabEnabled(true);
    }
    m_window->requestActivate();
}

void MenuBarQtPopoverWindow::close()
{
    m_window->setMouseGrabEnabled(false);
    m_window->setKeyboardGrabEnabled(false);
    m_window->hide();
}

namespace {

// The item that shows a navigable action: its row, or the voice selector or a mini strip control.
QString navigationItemName(MenuBarPopoverAction action)
{
    using A = MenuBarPopoverAction;
    // These names must equal the objectName values in the QML views; with a mismatch the lookup
    // finds nothing and the selection goes unannounced.
    switch (action) {
    case A::chooseVoiceConfiguration:
        return QStringLiteral("menuBarVoiceSelector");
    case A::pausePlayback:
        return QStringLiteral("readNowMiniStripPlayPause");
    case A::stopPlayback:
        return QStringLiteral("readNowMiniStripStop");
    case A::previousSentence:
        return QStringLiteral("readNowMiniStripPreviousSentence");
    case A::scrubPlayback:
        return QStringLiteral("readNowMiniStripScrubber");
    case A::nextSentence:
        return QStringLiteral("readNowMiniStripNextSentence");
    case A::previousPlaylistItem:
        return QStringLiteral("readNowPreviousPlaylistItem");
    case A::playlistPosition:
        return QStringLiteral("readNowPlaylistPosition");
    case A::nextPlaylistItem:
        return QStringLiteral("readNowNextPlaylistItem");
    case A::toggleMiniStripInformation:
        return QStringLiteral("readNowMiniStripInformationDisclosure");
    default:
        return QStringLiteral("menuBarRow.") + rawValue(action);
    }
}

// Searches depth first, parent before children, and returns the first match. A hidden item ends
// the search of its whole branch, so a namesake in a view not on show is passed over. The starting
// item must not be null.
QQuickItem* shownItemNamed(QQuickItem* item, const QString& name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownItemNamed(child, name))
            return found;
    return nullptr;
}

} // namespace

void MenuBarQtPopoverWindow::announceSelection()
{
    const std::optional<MenuBarPopoverAction> selected = m_controller.keyboardNavigation().selectedAction();
    if (!selected || !m_content || !isShown() || !QAccessible::isActive())
        return;
    QQuickItem* item = shownItemNamed(m_content, navigationItemName(*selected));
    // The element a screen reader knows: the item's own, or the one it is part of.
    for (; item && item != m_window->contentItem(); item = item->parentItem())
        if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(item)) {
            QAccessibleEvent focus(element, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
            return;
        }
}

QRect MenuBarQtPopoverWindow::frame() const
{
    return m_window->geometry();
}

bool MenuBarQtPopoverWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window.get())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key the controller does not take returns false and goes on to the content, such as a
        // text field.
        return m_controller.handleKey(key->key(), key->modifiers());
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        // Both sides are in global coordinates. A frame at x 100 with width 300 covers 100 to 399,
        // so a press at 400 is outside and goes to the controller instead of the content.
        if (frame().contains(global))
            return false;
        m_controller.handlePress(global);
        return true;
    }
    default:
        return false;
    }
}

} // namespace vz
