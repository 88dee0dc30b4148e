import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// "Choose a Voice": the engines on the left; on the right the browsed engine's voices with its speed,
// the search field and the rating and language menus; the status line under both.
Item {
    id: browser
    objectName: "voicePreviewBrowser"
    required property var model
    width: 920
    height: 560
    readonly property alias themedPalette: chrome.themedPalette
    readonly property VoicePickerColors colors: VoicePickerColors {
        themedPalette: chrome.themedPalette
        ratingRole: browser.model.ratingRole
    }

    ReadNowThemedPopoverChrome {
        id: chrome
        anchors.fill: parent
        theme: browser.model.theme
        ownWindow: true
        cornerRadius: 10
    }
    Keys.onEscapePressed: browser.model.close()

    Column {
        id: content
        x: 14
        y: 14
        width: parent.width - 28
        height: parent.height - 28
        spacing: 10

        Item {
            id: header
            width: parent.width
            height: titles.implicitHeight
            Column {
                id: titles
                spacing: 4
                Text {
                    objectName: "voicePickerTitle"
                    text: "Choose a Voice"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: browser.colors.primary
                }
                Text {
                    objectName: "voicePickerSubtitle"
                    text: "Browse engines, then preview, rate, or select a voice"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: browser.colors.secondary
                }
            }
            ReadNowThemedPopoverDismissButton {
                objectName: "voicePickerCloseButton"
                visible: browser.model.canClose
                anchors.right: parent.right
                anchors.top: parent.top
                themedPalette: browser.themedPalette
                accessibilityLabel: "Close voice picker"
                help: "Close"
                onAction: browser.model.close()
            }
        }

        Row {
            id: columns
            width: parent.width
            height: parent.height - header.height - statusLine.height - 2 * parent.spacing
            spacing: 14
            UnifiedVoicePickerEngineColumn {
                width: 290
                height: parent.height
                model: browser.model
                colors: browser.colors
            }
            Rectangle {
                width: 1
                height: parent.height
                color: browser.colors.faded(browser.colors.secondary, 0.3)
            }
            VoicePreviewVoicePane {
                width: parent.width - 290 - 1 - 2 * parent.spacing
                height: parent.height
                model: browser.model
                colors: browser.colors
                themedPalette: browser.themedPalette
            }
        }

        Text {
            id: statusLine
            objectName: "voicePickerStatus"
            width: parent.width
            height: Math.max(implicitHeight, 15)
            text: browser.model.status
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: browser.colors.secondary
        }
    }
}
