import QtQuick
import QtQuick.Controls

// "Speech Engine": one card per engine; choosing one browses its voices (the reading engine changes only
// when a voice is chosen). A card a paused read cannot switch to yet is dimmed and says why.
Column {
    id: column
    objectName: "voicePickerEngineColumn"
    required property var model
    required property VoicePickerColors colors
    spacing: 8

    Text {
        text: "Speech Engine"
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: column.colors.primary
    }
    ListView {
        objectName: "voicePickerEngineList"
        width: column.width
        height: column.height - y
        clip: true
        spacing: 8
        topMargin: 2
        bottomMargin: 2
        model: column.model.engines
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Item {
            id: card
            required property var modelData
            required property int index
            objectName: "voicePickerEngine." + modelData.backendID
            width: ListView.view.width
            height: cardContent.implicitHeight + 18
            opacity: modelData.isDimmed ? 0.55 : 1
            Accessible.role: Accessible.Button
            Accessible.name: modelData.accessibilityLabel
            Accessible.description: modelData.accessibilityHint
            Accessible.onPressAction: column.model.browseEngine(modelData.backendID)

            Rectangle {
                objectName: "voicePickerEngineFill"
                anchors.fill: parent
                radius: 8
                color: card.modelData.isSelected ? column.colors.faded(column.colors.accent, 0.16)
                     : column.colors.faded(column.colors.secondary, hover.containsMouse ? 0.1 : 0.05)
            }
            Column {
                id: cardContent
                x: 9
                y: 9
                width: parent.width - 18
                spacing: 6
                Row {
                    spacing: 6
                    width: parent.width
                    VoicePickerSymbol {
                        objectName: "voicePickerEngineCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        name: card.modelData.isSelected ? "checkmark.circle.fill" : "circle"
                        tint: card.modelData.isSelected ? column.colors.accent : column.colors.secondary
                        pointSize: 13
                    }
                    Text {
                        objectName: "voicePickerEngineTitle"
                        width: parent.width - 19
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        color: column.colors.primary
                    }
                }
                Text {
                    objectName: "voicePickerEngineAvailability"
                    visible: card.modelData.availabilityText.length > 0
                    text: card.modelData.availabilityText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: column.colors.secondary
                }
                Column {
                    visible: card.modelData.gauges.length > 0
                    spacing: 3
                    width: parent.width
                    Repeater {
                        model: card.modelData.gauges
                        Row {
                            id: gaugeLine
                            required property var modelData
                            spacing: 5
                            width: parent.width
                            Row {
                                width: 96
                                spacing: 4
                                VoicePickerSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: modelData.systemImage
                                    tint: column.colors.secondary
                                    pointSize: 11
                                }
                                Text {
                                    width: 96 - 15
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 11
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    color: column.colors.secondary
                                }
                            }
                            Row {
                                objectName: "voicePickerGauge"
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3
                                Repeater {
                                    model: 3
                                    Rectangle {
                                        required property int index
                                        objectName: "voicePickerGaugeSquare"
                                        width: 8
                                        height: 8
                                        radius: 2
                                        color: index < gaugeLine.modelData.score ? column.colors.accent
                                                                       : column.colors.faded(column.colors.secondary, 0.25)
                                    }
                                }
                            }
                            Text {
                                width: parent.width - 96 - 5 - 30 - 5
                                text: modelData.valueText
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                wrapMode: Text.Wrap
                                color: column.colors.primary
                            }
                        }
                    }
                }
            }
            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                onClicked: column.model.browseEngine(card.modelData.backendID)
                ToolTip.visible: containsMouse
                ToolTip.text: card.modelData.help
                ToolTip.delay: 600
            }
        }
    }
}
