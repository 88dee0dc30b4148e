import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// Why the voice cannot change now, beside a pause symbol, 290 wide.
Item {
    id: notice
    objectName: "voiceSelectionLockNotice"
    required property var model
    width: 290
    height: Math.max(72, content.implicitHeight + 28)

    ReadNowThemedPopoverChrome {
        id: chrome
        anchors.fill: parent
        theme: notice.model.theme
        ownWindow: true
        cornerRadius: 10
    }
    Row {
        id: content
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10
        VoicePickerSymbol {
            name: "pause.circle"
            tint: message.color
            pointSize: 15
        }
        Text {
            id: message
            objectName: "voiceSelectionLockNoticeMessage"
            width: parent.width - 25
            text: notice.model.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: chrome.themedPalette ? chrome.themedPalette.primaryText : chrome.fallback.systemPrimary
        }
    }
}
