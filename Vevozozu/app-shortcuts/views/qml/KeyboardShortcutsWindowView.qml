import QtQuick
import QtQuick.Controls

// The Keyboard Shortcuts window: the editor for both actions and the confirmation before a shortcut
// moves from the other action.
Rectangle {
    id: root
    required property var editor
    color: palette.window

    KeyboardShortcutAssignmentEditor {
        objectName: "keyboardShortcutAssignmentEditor"
        x: 20
        y: 20
        width: root.width - 40
        editor: root.editor
    }

    KeyboardShortcutMoveConfirmation {
        editor: root.editor
    }
}
