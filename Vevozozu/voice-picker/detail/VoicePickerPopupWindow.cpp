/*
 * Loads a QML view into a newly made top-level window, places it by its anchor and tells the owner
 * when it goes away unasked. show() drops what was shown before, builds window and view, and
 * stores them in the members once the view has loaded. Both ways of closing end in
 * hideAndRelease(), which keeps the window in m_closing until its deferred deletion. close()
 * clears the callback first, while the visibility handler takes it out and calls it last.
 */
#include "Vevozozu/voice-picker/detail/VoicePickerPopupWindow.h"

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "platform/log/Log.h"
#include "platform/windowing/TransientPopup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace vz {

QRectF voicePickerPopupFrame(const QRectF& anchor, const QSizeF& size)
{
    // The screens are read anew on every call, so a placement after a display change uses the
    // current areas. The available geometry leaves out space the desktop reserves, such as a
    // taskbar.
    QList<QRectF> frames;
    for (const QScreen* screen : QGuiApplication::screens())
        frames << QRectF(screen->availableGeometry());
    return readNowAnchoredPopoverFrame(anchor, size, frames);
}

VoicePickerPopupWindow::VoicePickerPopupWindow(QQmlEngine& engine, QObject* parent)
    : QObject(parent), m_engine(engine)
{
}

VoicePickerPopupWindow::~VoicePickerPopupWindow()
{
    // Now, while the engine its view uses still exists.
    m_closedOnItsOwn = nullptr;
    // This only schedules the deletion and lists the window in m_closing; the loop then deletes at
    // once what is still alive. Windows already gone have become null there, and deleting null
    // does nothing.
    hideAndRelease();
    for (const QPointer<QQuickWindow>& window : std::as_const(m_closing))
        delete window.data();
}

bool VoicePickerPopupWindow::show(const QUrl& view, QObject* model, const QRectF& anchor,
                                  const QString& objectName, const QString& title,
                                  std::function<void()> closedOnItsOwn)
{
    return show(view, model, anchor, objectName, title, std::move(closedOnItsOwn), Options{});
}

bool VoicePickerPopupWindow::show(const QUrl& view, QObject* model, const QRectF& anchor,
                                  const QString& objectName, const QString& title,
                                  std::function<void()> closedOnItsOwn, const Options& options)
{
    m_closedOnItsOwn = nullptr;
    hideAndRelease();
    auto* window = new QQuickWindow;
    window->setFlags(options.isSheet ? Qt::Dialog | Qt::FramelessWindowHint
                                     : Qt::Popup | Qt::FramelessWindowHint);
    if (options.isSheet) {
        if (options.transientParent) {
            window->setTransientParent(options.transientParent);
            window->setModality(Qt::WindowModal);
        }
    } else {
        // Hiding it is closing on its own: the handler below tells the owner.
        TransientPopup::attach(*window, options.transientParent);
    }
    window->setColor(Qt::transparent);
    window->setObjectName(objectName);
    window->setTitle(title);
    // The window is the first parent so that the failure branch below, which deletes the window,
    // also frees an owned model.
    if (model && options.ownsModel)
        model->setParent(window);
    QQmlComponent component(&m_engine, view);
    QVariantMap properties;
    if (model)
        properties.insert(QStringLiteral("model"), QVariant::fromValue(model));
    QObject* object = component.createWithInitialProperties(properties);
    auto* content = qobject_cast<QQuickItem*>(object);
    if (!content) {
        logError(logCategory("voices"), u"voice picker view did not load",
                 {{"view", view.toString()}, {"error", component.errorString()}});
        delete object;
        delete window;
        return false;
    }
    content->setParent(window);
    content->setParentItem(window->contentItem());
    // Gone after the view: its bindings never see the model go first.
    if (model && options.ownsModel)
        model->setParent(content);
    const auto place = [window, content, anchor] {
        const QSizeF size(content->width(), content->height());
        window->setGeometry(voicePickerPopupFrame(anchor, size).toRect());
    };
    place();
    connect(content, &QQuickItem::heightChanged, window, place);
    // The check against m_window ignores a window that has been replaced. The callback is moved
    // out before the release and called last, so an owner that calls show() from it installs a new
    // callback and window that nothing here overwrites.
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        if (visible || window != m_window)
            return;
        auto notify = std::exchange(m_closedOnItsOwn, nullptr);
        hideAndRelease();
        if (notify)
            notify();
    });
    m_closedOnItsOwn = std::move(closedOnItsOwn);
    m_content = content;
    m_window = window;
    window->show();
    window->raise();
    window->requestActivate();
    // Once more on the next turn: the desktop may not have mapped it yet.
    QMetaObject::invokeMethod(
        window, [window] { window->requestActivate(); }, Qt::QueuedConnection);
    return true;
}

void VoicePickerPopupWindow::close()
{
    m_closedOnItsOwn = nullptr;
    hideAndRelease();
}

bool VoicePickerPopupWindow::isShown() const
{
    return m_window && m_window->isVisible();
}

void VoicePickerPopupWindow::hideAndRelease()
{
    QQuickWindow* window = m_window.data();
    // The members are cleared and the handler disconnected before the hide, so hiding here cannot
    // come back as a close the owner is told of.
    m_window = nullptr;
    m_content = nullptr;
    if (!window)
        return;
    window->disconnect(this);
    window->hide();
    window->deleteLater();
    m_closing.removeAll(nullptr);
    m_closing.append(window);
}

} // namespace vz
