import QtQuick

// The rating menu of a voice: what ratings are for, then the five choices with the current one ticked.
// A choice stores the rating (the current one too) and closes the menu.
Column {
    id: menu
    objectName: "voicePickerRatingMenuContent"
    required property var browser
    required property VoicePickerColors colors
    required property string rowID
    required property int ratingIndex
    signal chosen()
    width: 480

    Column {
        padding: 12
        spacing: 8
        Repeater {
            model: menu.browser.ratingExplanations
            Text {
                required property string modelData
                width: 456
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: menu.colors.secondary
            }
        }
    }
    Rectangle { width: menu.width; height: 1; color: menu.colors.faded(menu.colors.secondary, 0.3) }
    Column {
        padding: 8
        spacing: 4
        Repeater {
            model: menu.browser.ratingChoices
            Item {
                id: choice
                required property string modelData
                required property int index
                objectName: "voicePickerRatingChoice." + index
                width: menu.width - 16
                height: line.implicitHeight + 14
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.onPressAction: choice.choose()
                function choose() {
                    menu.browser.setRating(menu.rowID, index)
                    menu.chosen()
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: menu.colors.faded(menu.colors.accent, 0.1)
                }
                VoicePickerSymbol {
                    objectName: "voicePickerRatingChoiceCheck"
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: choice.index === menu.ratingIndex
                    name: "checkmark"
                    tint: menu.colors.primary
                    pointSize: 12
                }
                Text {
                    id: line
                    x: 10 + 18 + 8
                    width: parent.width - x - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: choice.modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: menu.colors.primary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: choice.choose()
                }
            }
        }
    }
}
