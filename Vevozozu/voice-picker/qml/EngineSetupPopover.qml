import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The engine setup popover: the selected engine's setup status, what it needs, and its one Install action,
// 300 wide, on the player theme's popover surface.
Item {
    id: popover
    objectName: "engineSetupPopover"
    required property var model
    width: 300
    height: content.implicitHeight + 24

    ReadNowThemedPopoverChrome {
        id: chrome
        anchors.fill: parent
        theme: popover.model.theme
        ownWindow: true
        cornerRadius: 10
    }
    VoicePickerColors {
        id: colors
        themedPalette: chrome.themedPalette
    }
    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10
        Row {
            objectName: "engineSetupStatus"
            spacing: 6
            VoicePickerSymbol {
                objectName: "engineSetupStatusSymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: popover.model.setupStatusSymbol
                tint: colors.primary
                pointSize: 14
            }
            Text {
                objectName: "engineSetupStatusTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: popover.model.setupStatusTitle
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: colors.primary
            }
        }
        Text {
            objectName: "engineSetupMessage"
            visible: text.length > 0
            width: parent.width
            text: popover.model.setupMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: colors.secondary
        }
        Rectangle {
            width: parent.width
            height: 1
            color: colors.faded(colors.primary, 0.16)
        }
        ReadNowThemedActionList {
            objectName: "engineSetupActions"
            width: parent.width
            padding: 0
            themedPalette: chrome.themedPalette
            interactionStyle: "keyboardAccessible"
            actions: [{
                title: popover.model.installTitle,
                systemImage: "arrow.down.circle",
                isEnabled: popover.model.installEnabled,
                action: function() { popover.model.install() }
            }]
        }
    }
}
