import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerChrome

// Renaming a voice: the name field with save and cancel, and the voice's own name under it. A refused
// name keeps the editor open; the status line says why.
Column {
    id: editor
    required property var row
    spacing: 5
    onVisibleChanged: if (visible) { field.text = row.spokenNameDraft; field.forceActiveFocus() }

    Text {
        text: "Current name"
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: editor.row.colors.secondary
    }
    Row {
        spacing: 6
        width: editor.width
        TextField {
            id: field
            objectName: "voicePickerSpokenNameField"
            width: parent.width - 2 * (22 + parent.spacing)
            leftPadding: 8
            rightPadding: 8
            topPadding: 6
            bottomPadding: 6
            font.pixelSize: 14
            color: editor.row.colors.primary
            onTextEdited: editor.row.spokenNameDraft = text
            onAccepted: editor.row.saveSpokenName()
            background: Rectangle {
                radius: 6
                color: editor.row.colors.fieldSurface
                border.width: 1
                border.color: editor.row.colors.outline
            }
            ReadNowThemedFieldPlaceholder {
                themedPalette: editor.row.themedPalette
                placeholder: "Name"
                isVisible: field.text.length === 0
            }
        }
        Item {
            objectName: "voicePickerSpokenNameSave"
            width: 22
            height: field.height
            enabled: editor.row.spokenNameDraft.trim().length > 0
            opacity: enabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: "Save name"
            Accessible.onPressAction: if (enabled) editor.row.saveSpokenName()
            VoicePickerSymbol { anchors.centerIn: parent; name: "checkmark"; tint: editor.row.colors.primary; pointSize: 12 }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: editor.row.saveSpokenName()
                ToolTip.visible: containsMouse
                ToolTip.text: "Save name"
            }
        }
        Item {
            objectName: "voicePickerSpokenNameCancel"
            width: 22
            height: field.height
            Accessible.role: Accessible.Button
            Accessible.name: "Cancel"
            Accessible.onPressAction: editor.row.cancelSpokenNameEditing()
            VoicePickerSymbol { anchors.centerIn: parent; name: "xmark"; tint: editor.row.colors.primary; pointSize: 12 }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: editor.row.cancelSpokenNameEditing()
                ToolTip.visible: containsMouse
                ToolTip.text: "Cancel"
            }
        }
    }
    Column {
        spacing: 2
        Text {
            text: "Original source name"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: editor.row.colors.secondary
        }
        Text {
            width: editor.width
            text: editor.row.displayName
            textFormat: Text.PlainText
            maximumLineCount: 2
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: editor.row.colors.secondary
        }
    }
}
