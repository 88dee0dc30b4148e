/*
 * Hosts one QML view at a time in a panel window and swaps it whenever a chooser or a notice is
 * shown. Both paths go through replaceContent, which drops the help window, retires the old view
 * and loads the new one. A chooser is shared with its view and drives the help window through its
 * change signal, while a notice belongs to the view that shows it. Window events are passed on
 * through callbacks that may be unset.
 */
#include "Vevozozu/player-chrome/ReadNowSharedMessagePanelQtWindow.h"

#include <cmath>

#include "Vevozozu/player-chrome/detail/ReadNowActionNotice.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlaybackConflictChooser.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "platform/log/Log.h"
#include "platform/windowing/TransientPopup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace vz {

namespace {

const QString viewsRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");

// Also serves as the deleter of the help window's unique_ptr, so every reset() hides the window at
// once and leaves its destruction to the event loop.
void deleteLaterWindow(QQuickWindow* window)
{
    if (!window)
        return;
    window->hide();
    window->deleteLater();
}

// Returns an item without a parent, which the caller must adopt, or null after logging the error.
// The properties are set before the component completes, so the view's bindings can use them from
// the start.
QQuickItem* createView(QQmlEngine& engine, const QString& file, const QVariantMap& properties)
{
    QQmlComponent component(&engine, QUrl(viewsRoot + file));
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        logError(logCategory("player-chrome"), u"view did not load",
                 {{"file", file}, {"error", component.errorString()}});
        // Not null when the file loaded but its root is not a QQuickItem; deleting null does
        // nothing.
        delete object;
    }
    return item;
}

ReadNowOverlayPanelConfiguration messagePanelConfiguration()
{
    ReadNowOverlayPanelConfiguration c;
    c.kind = ReadNowOverlayPanelKind::floatingPanel;
    c.allowsMainWindow = false;
    c.movableByWindowBackground = true;
    c.floatingPanel = true;
    c.joinsAllDesktops = true;
    c.windowLevel = 8; // above the player's floating level
    c.accessibilityIdentifier = QString::fromLatin1(readNowSharedMessagePanelIdentifier);
    return c;
}

} // namespace

// The window is created without a parent and its handlers capture this, so the destructor has to
// detach and delete it by hand.
ReadNowSharedMessagePanelQtWindow::ReadNowSharedMessagePanelQtWindow(QQmlEngine& engine,
                                                                     ReadNowSystemAppearance* appearance,
                                                                     const QRectF& frame)
    : m_engine(engine), m_window(new ReadNowOverlayQtWindow), m_help(nullptr, deleteLaterWindow)
{
    m_window->setSystemAppearance(appearance);
    m_window->configure(messagePanelConfiguration());
    m_window->setFrame(frame, false);
    m_window->onDidMove = [this] {
        if (onDidMove)
            onDidMove();
    };
    // Told on the next turn: the presenter may replace this panel in its answer.
    m_window->onWillClose = [this] {
        // With this as the context object, a queued call still waiting when the panel is destroyed
        // is dropped.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onWillClose)
                    onWillClose();
            },
            Qt::QueuedConnection);
    };
    connect(m_window->window(), &QWindow::screenChanged, this, [this] {
        if (onDidChangeScreen)
            onDidChangeScreen();
    });
}

// The order matters: the help window goes while the panel window it is attached to still exists,
// and the handlers are cleared before the window is hidden, so hiding it cannot call back into an
// object being destroyed.
ReadNowSharedMessagePanelQtWindow::~ReadNowSharedMessagePanelQtWindow()
{
    m_help.reset();
    m_window->clearEventHandlers();
    m_window->orderOut();
    m_window->deleteLater();
}

QQuickWindow* ReadNowSharedMessagePanelQtWindow::window() const
{
    return m_window->window();
}

QQuickItem* ReadNowSharedMessagePanelQtWindow::contentItem() const
{
    return m_content;
}

QRectF ReadNowSharedMessagePanelQtWindow::frame() const
{
    return m_window->frame();
}

// The display argument is ignored; the window gets false in either case.
void ReadNowSharedMessagePanelQtWindow::setFrame(const QRectF& frame, bool)
{
    m_window->setFrame(frame, false);
}

std::optional<QRectF> ReadNowSharedMessagePanelQtWindow::screenVisibleFrame() const
{
    return m_window->screenVisibleFrame();
}

void ReadNowSharedMessagePanelQtWindow::setSizeLimits(const QSizeF& minimum, const QSizeF& maximum)
{
    m_window->setSizeLimits({minimum, maximum});
}

void ReadNowSharedMessagePanelQtWindow::setLightAppearancePinned(bool pinned)
{
    m_window->setLightColorSchemePinned(pinned);
}

// The old view is hidden and detached at once, so it is never seen beside the new one while it
// waits for deletion. If the new view fails to load, m_content is null and the panel stays without
// content until the next call.
void ReadNowSharedMessagePanelQtWindow::replaceContent(const QString& file, const QVariantMap& properties,
                                                       QObject* model)
{
    m_help.reset();
    if (QQuickItem* old = m_content) {
        old->setVisible(false);
        old->setParentItem(nullptr);
        old->deleteLater();
    }
    QVariantMap withPanel = properties;
    // Every view receives the window as its panel property, in addition to the properties of its
    // caller.
    withPanel.insert(QStringLiteral("panel"), QVariant::fromValue<QObject*>(m_window));
    QQuickItem* item = createView(m_engine, file, withPanel);
    m_content = item;
    m_model = model;
    if (!item)
        return;
    // Gives the view an owner, so it is deleted with the window if no later render replaces it.
    item->setParent(m_window);
    m_window->setContent(item);
}

void ReadNowSharedMessagePanelQtWindow::showChooser(std::shared_ptr<ReadNowPlaybackConflictChooser> chooser)
{
    // The old chooser can outlive this call, because its view still holds it. Disconnecting stops
    // it from driving updateHelp, and keeps a chooser that is shown twice from being connected
    // twice.
    if (m_chooser)
        m_chooser->disconnect(this);
    m_chooser = std::move(chooser);
    replaceContent(QStringLiteral("ReadNowPlaybackConflictView.qml"),
                   {{QStringLiteral("chooser"), QVariant::fromValue<QObject*>(m_chooser.get())}},
                   m_chooser.get());
    // The view keeps its chooser for as long as it lives, also after the next render.
    if (m_content)
        connect(m_content, &QObject::destroyed, m_chooser.get(), [keep = m_chooser] {});
    connect(m_chooser.get(), &ReadNowPlaybackConflictChooser::isShowingHelpChanged, this,
            &ReadNowSharedMessagePanelQtWindow::updateHelp);
}

// Asks the QML view for its height by calling its laidOutHeight function. The result is rounded up
// so that the content fits: 212.3 becomes 213. There is no value without a chooser and its view,
// when the call fails, or when the height is zero or not a number.
std::optional<double> ReadNowSharedMessagePanelQtWindow::chooserContentHeight() const
{
    if (!m_chooser || !m_content)
        return std::nullopt;
    QVariant height;
    if (!QMetaObject::invokeMethod(m_content, "laidOutHeight", Q_RETURN_ARG(QVariant, height)))
        return std::nullopt;
    const double value = height.toDouble();
    return value > 0 ? std::optional<double>(std::ceil(value)) : std::nullopt;
}

void ReadNowSharedMessagePanelQtWindow::showNotice(const MenuBarActionFeedback& feedback,
                                                   ReadNowBarTheme theme,
                                                   const ReadNowActionNoticeLayout& layout,
                                                   std::function<void()> onAcknowledge)
{
    if (m_chooser)
        m_chooser->disconnect(this);
    // Releases only the panel's share; the old chooser view keeps its own until it is destroyed.
    m_chooser.reset();
    // Created without a parent, because the view that will own it does not exist until
    // replaceContent returns.
    auto* notice = new ReadNowActionNotice(feedback, theme, layout, std::move(onAcknowledge));
    replaceContent(QStringLiteral("ReadNowActionNoticeView.qml"),
                   {{QStringLiteral("notice"), QVariant::fromValue<QObject*>(notice)}}, notice);
    // The notice is deleted with its view, or with this panel if the view did not load.
    notice->setParent(m_content ? static_cast<QObject*>(m_content) : static_cast<QObject*>(this));
}

// Brings the help window in line with the chooser's flag. Calling it again in the same state
// changes nothing: an open window is kept, a missing one stays missing.
void ReadNowSharedMessagePanelQtWindow::updateHelp()
{
    if (!m_chooser || !m_chooser->isShowingHelp()) {
        m_help.reset();
        return;
    }
    if (m_help)
        return;
    std::unique_ptr<QQuickWindow, void (*)(QQuickWindow*)> help(new QQuickWindow, deleteLaterWindow);
    help->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // The dismissal callback holds the chooser weakly, so the popup does not prolong its life, and
    // a dismissal after the chooser is gone does nothing.
    std::weak_ptr<ReadNowPlaybackConflictChooser> chooser = m_chooser;
    TransientPopup::attach(*help, window(), [chooser] {
        if (auto shown = chooser.lock())
            shown->setShowingHelp(false);
    });
    help->setColor(Qt::transparent);
    help->setObjectName(QStringLiteral("vevozozu.playback-choice-help"));
    QQuickItem* content =
        createView(m_engine, QStringLiteral("ReadNowPlaybackConflictHelp.qml"),
                   {{QStringLiteral("chooser"), QVariant::fromValue<QObject*>(m_chooser.get())}});
    // The local pointer still owns the help window here, so returning disposes of it and m_help
    // stays empty.
    if (!content)
        return;
    // The object parent decides when the content is deleted, the parent item where it is drawn;
    // both are needed.
    content->setParent(help.get());
    content->setParentItem(help->contentItem());
    // Above the button, its arrow edge at the bottom; kept on the button's screen.
    const QRectF anchor = m_chooser->helpAnchor().translated(window()->position());
    help->setGeometry(readNowOverlayQtPopoverGeometry(anchor, {content->width(), content->height()},
                                                      ReadNowPopoverArrowEdge::bottom, 6));
    help->show();
    help->raise();
    m_help = std::move(help);
}

void ReadNowSharedMessagePanelQtWindow::orderFrontRegardless()
{
    m_window->orderFront(false);
}

void ReadNowSharedMessagePanelQtWindow::orderOut()
{
    // The help is a window of its own, so it is dropped explicitly along with the panel, here and
    // in close().
    m_help.reset();
    m_window->orderOut();
}

void ReadNowSharedMessagePanelQtWindow::close()
{
    m_help.reset();
    m_window->close();
}

} // namespace vz
