/*
 * Builds a window around a QML view of the notice object and carries out the presenter's requests
 * to size, place, show, announce and close it. The window is the parent of both the notice object
 * and the view, so deleting it frees them together. If the view fails to load, the window remains
 * without content, and the methods that use the view check for it. After close() the window
 * pointer is null, and further requests to place or show it do nothing.
 */
#include "Vevozozu/player-chrome/ReadNowPlayerHiddenNoticeQtWindow.h"

#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNotice.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "platform/log/Log.h"
#include "platform/windowing/WindowDesktopHints.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace vz {

ReadNowPlayerHiddenNoticeQtWindow::ReadNowPlayerHiddenNoticeQtWindow(QQmlEngine& engine,
                                                                     ReadNowPlayerHiddenNotice* content)
    : m_window(new QQuickWindow)
{
    // No WindowDoesNotAcceptFocus: a click may give it the keyboard, for Escape.
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setProperty("_q_showWithoutActivating", true);
    m_window->setColor(Qt::transparent);
    m_window->setTitle(ReadNowPlayerHiddenNotice::title());
    m_window->setObjectName(QString::fromLatin1(readNowPlayerHiddenNoticeIdentifier));
    content->setParent(m_window);

    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/ReadNowPlayerHiddenNoticeView.qml")));
    // Passed as an initial property, so that the view's bindings see the notice from the start
    // rather than null.
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("notice"), QVariant::fromValue<QObject*>(content)}});
    m_content = qobject_cast<QQuickItem*>(object);
    if (!m_content) {
        logError(logCategory("player-chrome"), u"reminder view did not load",
                 {{"error", component.errorString()}});
        // Also covers a root object that is not a visual item; deleting null does nothing.
        delete object;
        return;
    }
    // One parent is for lifetime, the other places the item in the window's scene; neither implies
    // the other.
    m_content->setParent(m_window);
    m_content->setParentItem(m_window->contentItem());
}

ReadNowPlayerHiddenNoticeQtWindow::~ReadNowPlayerHiddenNoticeQtWindow()
{
    close();
}

QQuickWindow* ReadNowPlayerHiddenNoticeQtWindow::window() const
{
    return m_window;
}

QQuickItem* ReadNowPlayerHiddenNoticeQtWindow::contentItem() const
{
    return m_content;
}

QSizeF ReadNowPlayerHiddenNoticeQtWindow::fittingSize() const
{
    if (!m_content)
        return QSizeF(360, 120);
    return QSizeF(m_content->implicitWidth(), m_content->implicitHeight());
}

void ReadNowPlayerHiddenNoticeQtWindow::setFrame(const QRectF& frame)
{
    if (!m_window)
        return;
    const QRect target =
        readNowFlippedRect(readNowIntegralRect(frame), readNowOverlayQtFlipHeight()).toRect();
    setFloatingPanelGeometry(*m_window, target);
    // The view is not resized along with the window, so it is given the new size by hand.
    if (m_content) {
        m_content->setWidth(target.width());
        m_content->setHeight(target.height());
    }
}

void ReadNowPlayerHiddenNoticeQtWindow::orderFrontRegardless()
{
    if (!m_window)
        return;
    m_window->show();
    showOnAllDesktops(*m_window);
    m_window->raise();
}

void ReadNowPlayerHiddenNoticeQtWindow::announce(const QString& text, int)
{
    // The accessibility bus has no priorities: the reminder raises an alert that carries the text.
    if (!m_content)
        return;
    // Set before the event, so that a screen reader asking in reply can find the new text.
    m_content->setProperty("announcement", text);
    QAccessibleEvent event(m_content.data(), QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void ReadNowPlayerHiddenNoticeQtWindow::close()
{
    if (!m_window)
        return;
    QQuickWindow* window = m_window;
    // Cleared first, so that a repeated or nested call, such as the destructor's after an explicit
    // close, returns at once. The deletion itself waits for the event loop.
    m_window = nullptr;
    window->hide();
    window->close();
    window->deleteLater();
}

std::shared_ptr<ReadNowPlayerHiddenNoticePresenter>
makeReadNowPlayerHiddenNoticeApplicationPresenter(QQmlEngine& engine)
{
    ReadNowPlayerHiddenNoticePresenter::Windowing windowing;
    windowing.visibleFrames = [] { return readNowOverlayQtVisibleFrames(); };
    windowing.makePanel = [&engine](ReadNowPlayerHiddenNotice* content) {
        return std::make_unique<ReadNowPlayerHiddenNoticeQtWindow>(engine, content);
    };
    return std::make_shared<ReadNowPlayerHiddenNoticePresenter>(std::move(windowing));
}

} // namespace vz
