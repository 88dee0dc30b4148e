#include "platform/windowing/TransientPopup.h"

#include "platform/windowing/WindowDesktopHints.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace vz {

TransientPopup* TransientPopup::attach(QWindow& popup, QWindow* owner, std::function<void()> dismiss)
{
    if (owner && owner != &popup)
        popup.setTransientParent(owner);
    // Stays on top only as long as what it belongs to does.
    popup.setFlag(Qt::WindowStaysOnTopHint, false);
    auto* behaviour = new TransientPopup(popup, std::move(dismiss));
    if (popup.isVisible())
        behaviour->arm();
    return behaviour;
}

TransientPopup::TransientPopup(QWindow& popup, std::function<void()> dismiss)
    : QObject(&popup), m_popup(popup), m_dismiss(std::move(dismiss))
{
    connect(&popup, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            arm();
        else
            disarm();
    });
    // Only a popup that has had the keyboard loses it to another program: one shown while the window it
    // replaces (the tray's popover) still goes sees the application go inactive before it is focused.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (m_armed && focused && (belongsToPopup(focused) || focused == m_popup.transientParent()))
            m_hadKeyboard = true;
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_armed && m_hadKeyboard && state != Qt::ApplicationActive)
            requestDismiss();
    });
}

void TransientPopup::arm()
{
    if (m_armed)
        return;
    m_armed = true;
    m_dismissing = false;
    const QWindow* focused = QGuiApplication::focusWindow();
    m_hadKeyboard = focused && (belongsToPopup(focused) || focused == m_popup.transientParent());
    qGuiApp->installEventFilter(this);
    if (m_popup.isExposed())
        grabInput();
}

void TransientPopup::disarm()
{
    if (!m_armed)
        return;
    m_armed = false;
    qGuiApp->removeEventFilter(this);
    if (m_grabbed) {
        m_popup.setMouseGrabEnabled(false);
        m_popup.setKeyboardGrabEnabled(false);
        m_grabbed = false;
    }
}

void TransientPopup::grabInput()
{
    // A Wayland client cannot grab; its compositor does it for popups.
    if (m_grabbed || isNativeWaylandClient())
        return;
    m_grabbed = true;
    m_popup.setKeyboardGrabEnabled(true);
    m_popup.setMouseGrabEnabled(true);
}

bool TransientPopup::belongsToPopup(const QWindow* window) const
{
    for (; window; window = window->transientParent())
        if (window == &m_popup)
            return true;
    return false;
}

void TransientPopup::requestDismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_armed)
                return;
            if (m_dismiss)
                m_dismiss();
            else
                m_popup.hide();
            m_dismissing = false;
        },
        Qt::QueuedConnection);
}

bool TransientPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Filters every object's events while the popup shows: only these few types are looked at.
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !m_armed)
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        // The pointer can be held only once the window is on screen.
        if (window == &m_popup && m_popup.isExposed())
            grabInput();
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // Escape where the popup came from closes it too: the owner may still have the keyboard.
        if (!belongsToPopup(window) && m_popup.transientParent() != window)
            return false;
        requestDismiss();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // While the popup holds the pointer, a press anywhere comes to it, in its own coordinates.
        if (window == &m_popup && QRectF(QPointF(0, 0), m_popup.size()).contains(mouse->position()))
            return false;
        if (window != &m_popup && belongsToPopup(window))
            return false;
        requestDismiss();
        return true;
    }
    default:
        return false;
    }
}

} // namespace vz
