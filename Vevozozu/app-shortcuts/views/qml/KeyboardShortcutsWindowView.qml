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

    // Opened and closed from the editor's state; closing it any other way is Cancel.
    Connections {
        target: root.editor
        function onChanged() {
            if (root.editor.hasPendingConfirmation && !alert.visible)
                alert.open();
            else if (!root.editor.hasPendingConfirmation && alert.visible)
                alert.close();
        }
    }

    Dialog {
        id: alert
        objectName: "shortcutConfirmationAlert"
        title: "Confirm Shortcut"
        modal: true
        anchors.centerIn: parent
        width: Math.min(400, root.width - 40)
        closePolicy: Popup.CloseOnEscape
        onRejected: root.editor.cancelPendingMove()
        onClosed: root.editor.cancelPendingMove()

        contentItem: Text {
            objectName: "shortcutConfirmationMessage"
            text: root.editor.pendingConfirmationMessage
            wrapMode: Text.Wrap
            color: root.palette.text
            font.pixelSize: 13
        }
        footer: DialogButtonBox {
            Button {
                objectName: "cancelShortcutMove"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "moveShortcut"
                text: "Move Shortcut"
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: root.editor.confirmPendingMove()
            }
        }
    }
}
