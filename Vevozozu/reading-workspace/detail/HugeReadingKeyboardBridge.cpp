/*
 * Turns key presses seen by the window into commands for a handler object. The item installs
 * itself as an event filter on whichever window it is in, maps each press to a command and asks
 * the handler to perform it. A press is swallowed only when the handler returns true; otherwise it
 * travels on to the focused item.
 */
#include "Vevozozu/reading-workspace/detail/HugeReadingKeyboardBridge.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace vz {

std::optional<HugeReadingKeyboardCommand> hugeReadingKeyboardCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad flag, are dropped because the comparisons below are
    // exact. Ctrl+Alt+F therefore matches no branch, and neither does Shift+Escape.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    using C = HugeReadingKeyboardCommand;
    if (held == Qt::NoModifier)
        return key == Qt::Key_Escape ? std::optional(C::closeFind) : std::nullopt;
    if (held == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_F:
            return C::find;
        case Qt::Key_G:
            return C::next;
        case Qt::Key_Z:
            return C::undoPlaylistEdit;
        default:
            return std::nullopt;
        }
    }
    if (held == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (key) {
        case Qt::Key_G:
            return C::previous;
        case Qt::Key_Z:
            return C::redoPlaylistEdit;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

HugeReadingKeyboardBridge::HugeReadingKeyboardBridge(QQuickItem* parent) : QQuickItem(parent) {}

HugeReadingKeyboardBridge::~HugeReadingKeyboardBridge()
{
    // m_window is a QPointer, so it reads null if the window was destroyed first.
    if (m_window)
        m_window->removeEventFilter(this);
}

void HugeReadingKeyboardBridge::setHandler(QObject* handler)
{
    if (m_handler == handler)
        return;
    m_handler = handler;
    emit handlerChanged();
}

void HugeReadingKeyboardBridge::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemSceneChange) {
        // The filter leaves the old window before m_window is overwritten; otherwise that window
        // would keep sending its events here. data.window is null when the item leaves a scene.
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = data.window;
        if (m_window)
            m_window->installEventFilter(this);
    }
    QQuickItem::itemChange(change, data);
}

bool HugeReadingKeyboardBridge::handleKeyPress(const QKeyEvent& event)
{
    if (!m_handler || !isEnabled())
        return false;
    const auto command = hugeReadingKeyboardCommand(event.key(), event.modifiers());
    if (!command)
        return false;
    // The find field keeps its own undo and redo.
    if (*command == HugeReadingKeyboardCommand::undoPlaylistEdit ||
        *command == HugeReadingKeyboardCommand::redoPlaylistEdit) {
        // A focused item with a cursorPosition property counts as a text field, so Ctrl+Z stays
        // with it.
        if (auto* quick = qobject_cast<QQuickWindow*>(m_window.data());
            quick && quick->activeFocusItem() &&
            quick->activeFocusItem()->property("cursorPosition").isValid())
            return false;
    }
    // Stays false if the call cannot be made, so the key is passed on. The command travels as its
    // enumerator's position, find as 0 up to redoPlaylistEdit as 5, so reordering the enum changes
    // what the handler receives.
    bool handled = false;
    QMetaObject::invokeMethod(m_handler, "handleCommand", Q_RETURN_ARG(bool, handled),
                              Q_ARG(int, int(*command)));
    return handled;
}

bool HugeReadingKeyboardBridge::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees a key press before its focused item does, so the commands work in the find field too.
    if (watched == m_window && event->type() == QEvent::KeyPress &&
        handleKeyPress(static_cast<const QKeyEvent&>(*event)))
        return true;
    return QQuickItem::eventFilter(watched, event);
}

} // namespace vz
