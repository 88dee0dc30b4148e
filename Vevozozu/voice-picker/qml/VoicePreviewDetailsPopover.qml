import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// What is known of a voice's preview clip, as it was when the popover opened, with a button that copies
// the same text.
Column {
    id: popover
    objectName: "voicePickerDetails"
    property var details: ({})
    property bool copied: false
    required property VoicePickerColors colors
    property ReadNowThemeColors themedPalette: null
    signal dismiss()
    signal copy()
    width: 400
    padding: 16
    spacing: 10

    component DetailRow: Row {
        property string label
        property string value
        spacing: 8
        width: popover.width - 32
        Text {
            id: labelText
            text: parent.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: popover.colors.secondary
        }
        Text {
            width: parent.width - labelText.width - 8
            text: parent.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: popover.colors.primary
        }
    }

    Item {
        width: popover.width - 32
        height: title.implicitHeight
        Text {
            id: title
            text: "Preview details"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: popover.colors.primary
        }
        ReadNowThemedPopoverDismissButton {
            anchors.right: parent.right
            themedPalette: popover.themedPalette
            accessibilityLabel: "Close preview details"
            help: "Close"
            onAction: popover.dismiss()
        }
    }
    DetailRow { objectName: "voicePickerDetailsCurrentName"; label: "Current name"; value: popover.details.currentName || "" }
    DetailRow { label: "Original name"; value: popover.details.originalName || "" }
    Column {
        spacing: 6
        width: popover.width - 32
        Text {
            text: "Preview text"
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: popover.colors.secondary
        }
        Rectangle {
            width: parent.width
            height: previewText.implicitHeight + 16
            radius: 6
            color: popover.colors.faded(popover.colors.fieldSurface, 0.92)
            TextEdit {
                id: previewText
                x: 8
                y: 8
                width: parent.width - 16
                readOnly: true
                selectByMouse: true
                text: popover.details.previewText || ""
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.pixelSize: 12
                color: popover.colors.primary
            }
        }
    }
    DetailRow { objectName: "voicePickerDetailsCache"; label: "Cache"; value: popover.details.cacheText || "" }
    DetailRow {
        visible: popover.details.hasGenerationRecord === true
        label: "Generated"
        value: popover.details.generated || ""
    }
    DetailRow {
        visible: popover.details.hasGenerationRecord === true && (popover.details.settingsBadge || "").length > 0
        label: "Settings"
        value: popover.details.settingsBadge || ""
    }
    Column {
        visible: popover.details.hasGenerationRecord === true
        spacing: 3
        Text {
            text: "Generated with"
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: popover.colors.secondary
        }
        Repeater {
            model: popover.details.generatedWith || []
            Text {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: popover.colors.secondary
            }
        }
    }
    Rectangle { width: popover.width - 32; height: 1; color: popover.colors.faded(popover.colors.secondary, 0.3) }
    Item {
        width: popover.width - 32
        height: copyButton.height
        Button {
            id: copyButton
            objectName: "voicePickerCopyDetails"
            anchors.right: parent.right
            text: popover.copied ? "Copied" : "Copy details"
            font.pixelSize: 12
            focusPolicy: Qt.NoFocus
            onClicked: popover.copy()
            ToolTip.visible: hovered
            ToolTip.text: "Copy all preview details"
        }
    }
}
