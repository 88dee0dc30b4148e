#pragma once
// The invisible item laid over a shortcut field that catches the combination the user presses. A click
// reports begin() and takes the keyboard focus; while told that it records, every key press is handed
// on through keyCaught(). It accepts the shortcut-override event while recording, so a combination that
// is also a menu or window shortcut (Ctrl+W) arrives here as a key press instead of being performed; when
// not recording it leaves shortcuts alone. It knows nothing of shortcuts: the editor interprets the keys.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace vz {

class KeyboardShortcutRecorder : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isRecording READ isRecording WRITE setIsRecording NOTIFY isRecordingChanged)

public:
    explicit KeyboardShortcutRecorder(QQuickItem* parent = nullptr);

    bool isRecording() const { return m_isRecording; }
    // Takes the focus while recording (every time, so a recording field gets it back), gives it up when
    // recording ended and it still has it.
    void setIsRecording(bool recording);

signals:
    void isRecordingChanged();
    void begin();
    // A key press while recording: the Qt key, the modifiers and the X11 key code (0 when not from X11).
    void keyCaught(int key, int modifiers, quint32 nativeScanCode);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void updateFocus();
    bool m_isRecording = false;
};

} // namespace vz
