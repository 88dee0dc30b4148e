#include "Vevozozu/app-shortcuts/detail/views/KeyboardShortcutRecorder.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace vz {

KeyboardShortcutRecorder::KeyboardShortcutRecorder(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(false);
}

void KeyboardShortcutRecorder::setIsRecording(bool recording)
{
    const bool changedValue = m_isRecording != recording;
    m_isRecording = recording;
    updateFocus();
    if (changedValue)
        emit isRecordingChanged();
}

void KeyboardShortcutRecorder::updateFocus()
{
    if (!window())
        return;
    if (m_isRecording)
        forceActiveFocus(Qt::OtherFocusReason);
    else if (hasActiveFocus())
        setFocus(false);
}

void KeyboardShortcutRecorder::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window && m_isRecording)
        forceActiveFocus(Qt::OtherFocusReason);
}

bool KeyboardShortcutRecorder::event(QEvent* event)
{
    // Accepted, the override turns the combination into a key press for this item; ignored, the
    // window's and the menus' shortcuts see it as usual.
    if (event->type() == QEvent::ShortcutOverride) {
        event->setAccepted(m_isRecording);
        return true;
    }
    return QQuickItem::event(event);
}

void KeyboardShortcutRecorder::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit begin();
    if (window())
        forceActiveFocus(Qt::MouseFocusReason);
}

void KeyboardShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    // Swallowed whether recording or not: keys that reach the field belong to nobody else.
    event->accept();
    if (m_isRecording)
        emit keyCaught(event->key(), event->modifiers().toInt(), event->nativeScanCode());
}

void KeyboardShortcutRecorder::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

} // namespace vz
