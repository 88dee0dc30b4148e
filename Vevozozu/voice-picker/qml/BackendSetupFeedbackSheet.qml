import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The outcome of an engine setup, 430 wide: its state's symbol, title and message, and Done (Return) once
// the install is over. Escape asks to close it, which an install still running ignores.
FocusScope {
    id: sheet
    objectName: "backendSetupFeedbackSheet"
    required property var model
    width: 430
    height: content.implicitHeight + 40
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: sheet.model.closeSetupFeedback()
    Keys.onReturnPressed: if (sheet.model.feedbackShowsDone) sheet.model.closeSetupFeedback()
    Keys.onEnterPressed: if (sheet.model.feedbackShowsDone) sheet.model.closeSetupFeedback()

    ReadNowThemedPopoverChrome {
        id: chrome
        anchors.fill: parent
        theme: sheet.model.theme
        ownWindow: true
        cornerRadius: 12
    }
    VoicePickerColors {
        id: colors
        themedPalette: chrome.themedPalette
    }
    Column {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16
        Row {
            width: parent.width
            spacing: 12
            Item {
                objectName: "backendSetupFeedbackSymbol"
                visible: sheet.model.feedbackSymbol.length > 0
                width: 24
                height: 24
                BusyIndicator {
                    objectName: "backendSetupFeedbackProgress"
                    anchors.fill: parent
                    visible: sheet.model.feedbackSymbol === "progress"
                    running: visible
                }
                VoicePickerSymbol {
                    anchors.centerIn: parent
                    visible: sheet.model.feedbackSymbol !== "progress"
                    name: visible ? sheet.model.feedbackSymbol : ""
                    tint: colors.role(sheet.model.feedbackSymbolRole)
                    pointSize: 22
                }
            }
            Column {
                width: parent.width - (sheet.model.feedbackSymbol.length > 0 ? 36 : 0)
                spacing: 6
                Text {
                    objectName: "backendSetupFeedbackTitle"
                    width: parent.width
                    text: sheet.model.feedbackTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: colors.primary
                }
                Text {
                    objectName: "backendSetupFeedbackMessage"
                    width: parent.width
                    text: sheet.model.feedbackMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: colors.secondary
                }
            }
        }
        Item {
            width: parent.width
            height: done.height
            visible: sheet.model.feedbackShowsDone
            Rectangle {
                id: done
                objectName: "backendSetupFeedbackDone"
                anchors.right: parent.right
                width: doneLabel.implicitWidth + 32
                height: doneLabel.implicitHeight + 10
                radius: 7
                color: colors.accent
                Accessible.role: Accessible.Button
                Accessible.name: "Done"
                Accessible.onPressAction: sheet.model.closeSetupFeedback()
                Text {
                    id: doneLabel
                    anchors.centerIn: parent
                    text: "Done"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: colors.fallback.systemWindow
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: sheet.model.closeSetupFeedback()
                }
            }
        }
    }
}
