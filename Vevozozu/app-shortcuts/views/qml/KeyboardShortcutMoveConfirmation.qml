import QtQuick
import QtQuick.Controls

// The confirmation before a shortcut moves from the other action, opened and closed from the editor's
// state; closing it any other way is Cancel. Placed over the view that hosts the editor.
Dialog {
    id: alert
    objectName: "shortcutConfirmationAlert"
    required property var editor
    title: "Confirm Shortcut"
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 40 : 400)
    closePolicy: Popup.CloseOnEscape
    onRejected: alert.editor.cancelPendingMove()
    onClosed: alert.editor.cancelPendingMove()

    Connections {
        target: alert.editor
        function onChanged() {
            if (alert.editor.hasPendingConfirmation && !alert.visible)
                alert.open();
            else if (!alert.editor.hasPendingConfirmation && alert.visible)
                alert.close();
        }
    }

    contentItem: Text {
        objectName: "shortcutConfirmationMessage"
        text: alert.editor.pendingConfirmationMessage
        wrapMode: Text.Wrap
        color: alert.palette.text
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
            onClicked: alert.editor.confirmPendingMove()
        }
    }
}
