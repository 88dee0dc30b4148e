/*
 * Shows the favourites popover in a window of its own and tells its owner when it goes away.
 * show() builds the window, its model and the QML content, and hands them to the members only once
 * the content has loaded. Closing by call, by a row, by the editor or by the window being hidden
 * ends in closed(), which lets go of the window and then notifies. Windows are deleted on a later
 * turn of the event loop, so the event loop has to run for them to go before this object is
 * destroyed.
 */
#include "Vevozozu/voices/favorites/LightningFavoritesPopoverWindow.h"

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/voices/favorites/detail/LightningFavoritesPopoverModel.h"
#include "platform/log/Log.h"
#include "platform/windowing/TransientPopup.h"

#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace vz {

namespace {

const QString view =
    QStringLiteral("qrc:/qt/qml/Vevozozu/LightningFavorites/qml/LightningFavoritesPopover.qml");

// Looks first among the popover's own symbols and passes names it does not know to the player's
// lookup.
QString symbolResource(const QString& name)
{
    static const QHash<QString, QString> own{
        {QStringLiteral("clock"), QStringLiteral("appointment-soon")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("configure")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("audio-volume-high")},
    };
    const QString file = own.value(name);
    if (!file.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/LightningFavorites/symbols/%1.svg").arg(file);
    return readNowSymbolResource(name); // play.fill, checkmark
}

// Top-left origin, as Qt places windows.
QList<QRectF> visibleScreenFrames()
{
    QList<QRectF> frames;
    // The available geometry leaves out space reserved by panels and taskbars, so the popover is
    // not placed under them.
    for (const QScreen* screen : QGuiApplication::screens())
        frames << QRectF(screen->availableGeometry());
    return frames;
}

// Deleter for the window pointer. Deletion is deferred because a window may be let go while one of
// its own handlers is still running.
void deleteLaterWindow(QQuickWindow* window)
{
    if (!window)
        return;
    window->hide();
    window->deleteLater();
}

} // namespace

void installLightningFavoritesPopoverViews(QQmlEngine& engine)
{
    // The engine takes ownership of the provider. The check makes a second call harmless, as an
    // installed provider is kept.
    if (!engine.imageProvider(QStringLiteral("lightningFavoritesSymbol")))
        engine.addImageProvider(QStringLiteral("lightningFavoritesSymbol"),
                                new ReadNowSymbolImageProvider(symbolResource));
}

// The engine is held by reference and must outlive this object, whose windows contain views made
// by it.
LightningFavoritesPopoverWindow::LightningFavoritesPopoverWindow(QQmlEngine& engine,
                                                                 std::shared_ptr<VoicePreviews> previews,
                                                                 QWindow* owner, QObject* parent)
    : QObject(parent), m_engine(engine), m_previews(std::move(previews)), m_owner(owner),
      m_window(nullptr, deleteLaterWindow)
{
}

// Clearing the callback first means the owner is not notified during destruction. close() then
// moves a shown window into m_closing, where the loop deletes it at once; entries already deleted
// are null and are skipped by delete.
LightningFavoritesPopoverWindow::~LightningFavoritesPopoverWindow()
{
    // Now, while the engine its views use still exists.
    m_onDismiss = nullptr;
    close();
    for (const QPointer<QQuickWindow>& window : std::as_const(m_closing))
        delete window.data();
}

bool LightningFavoritesPopoverWindow::show(AppState& state, const QRectF& anchor,
                                           std::function<void()> onDismiss, std::function<void()> showEditor)
{
    // Runs the previous popover's onDismiss before anything of the new one is stored, so the old
    // callback cannot be lost or mixed up with the new.
    close();
    std::unique_ptr<QQuickWindow, void (*)(QQuickWindow*)> window(new QQuickWindow, deleteLaterWindow);
    window->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    window->setColor(Qt::transparent);
    window->setObjectName(QString::fromLatin1(lightningFavoritesPopoverIdentifier));
    window->setTitle(QStringLiteral("⚡ Favorites"));
    // Hidden is closed: the handler below tells the owner.
    TransientPopup::attach(*window, m_owner);

    // Selecting and opening the editor close the popover on the next turn: the click is still in the view.
    auto* model = new LightningFavoritesPopoverModel(
        state, m_previews,
        [this] {
            // Queued with this object as context, so the call is dropped if the object is
            // destroyed first.
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        },
        [this, showEditor = std::move(showEditor)] {
            QMetaObject::invokeMethod(
                this,
                [this, showEditor] {
                    // The order matters: the owner hears onDismiss before the editor opens.
                    close();
                    if (showEditor)
                        showEditor();
                },
                Qt::QueuedConnection);
        },
        window.get());
    QQmlComponent component(&m_engine, QUrl(view));
    // The model is a child of the window and is set before the QML bindings are first evaluated.
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}});
    // Null both when loading failed and when the root is not an Item; in the second case object
    // still exists and has to be deleted.
    auto* content = qobject_cast<QQuickItem*>(object);
    if (!content) {
        logError(logCategory("voices"), u"favorites popover did not load",
                 {{"error", component.errorString()}});
        delete object;
        // The local window is discarded and onDismiss is neither kept nor called, so false is the
        // caller's only notice.
        return false;
    }
    // The two parents do different work: the first ties the content's lifetime to the window, the
    // second makes it appear in the window.
    content->setParent(window.get());
    content->setParentItem(window->contentItem());
    const auto place = [window = window.get(), content, anchor] {
        const QSizeF size(content->width(), content->height());
        window->setGeometry(readNowAnchoredPopoverFrame(anchor, size, visibleScreenFrames()).toRect());
    };
    // Placed once before showing and again whenever the content's height changes, so the window
    // follows a list that grows or shrinks. The connection has the window as context and ends with
    // it, which keeps the captured raw pointer valid.
    place();
    connect(content, &QQuickItem::heightChanged, window.get(), place);
    connect(window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            closed();
    });
    // Stored only now that loading has succeeded, and before show(), so a close from here on finds
    // the callback in place.
    m_onDismiss = std::move(onDismiss);
    m_content = content;
    m_window = std::move(window);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}

void LightningFavoritesPopoverWindow::close()
{
    if (m_window)
        closed();
}

bool LightningFavoritesPopoverWindow::isShown() const
{
    return m_window && m_window->isVisible();
}

void LightningFavoritesPopoverWindow::closed()
{
    // A click outside hides the popup: the window goes with it.
    if (m_window) {
        // Without this, the hide() below would emit visibleChanged and enter this function again.
        m_window->disconnect(this);
        // m_window is null from here on, so isShown() is false and close() does nothing while the
        // old window awaits deletion.
        QQuickWindow* hidden = m_window.release();
        hidden->hide();
        hidden->deleteLater();
        // Drops entries whose windows are gone, which keeps the list from growing with each
        // popover shown.
        m_closing.removeAll(nullptr);
        m_closing.append(hidden);
    }
    // The member is emptied before the call, so the owner is told once, and a callback that calls
    // show() again can store a new one without it being overwritten.
    if (auto notify = std::exchange(m_onDismiss, nullptr))
        notify();
}

} // namespace vz
