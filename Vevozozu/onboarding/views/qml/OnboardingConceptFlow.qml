import QtQuick
import Vevozozu.PlayerViews

// The concepts of the welcome page side by side in equal widths, joined by arrows, as an illustration.
OnboardingRepresentationContainer {
    id: flow
    objectName: "onboardingConceptFlow"
    property var concepts: []
    style: "illustration"
    accessibilityDescription: "Capture selected text, listen in the player, and keep the read in your local Playlist."

    Item {
        anchors.fill: parent
        implicitHeight: row.implicitHeight + 36
        Row {
            id: row
            y: 18
            width: parent.width
            spacing: 14
            readonly property int count: flow.concepts.length
            readonly property real arrowWidth: 14
            readonly property real columnWidth: count > 0 ? (width - (count - 1) * (arrowWidth + 2 * spacing)) / count : 0
            Repeater {
                model: row.count
                Row {
                    id: entry
                    required property int index
                    readonly property var concept: flow.concepts[index]
                    spacing: row.spacing
                    Column {
                        objectName: "onboardingConcept." + entry.index
                        width: row.columnWidth
                        spacing: 9
                        Item {
                            width: parent.width
                            height: 32
                            OnboardingSymbol {
                                anchors.centerIn: parent
                                name: entry.concept.symbol
                                tint: flow.appearance.accent
                                pointSize: 28
                            }
                        }
                        Text {
                            width: parent.width
                            text: entry.concept.title
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: flow.appearance.primaryText
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Text {
                            width: parent.width
                            text: entry.concept.detail
                            font.pixelSize: 13
                            color: flow.appearance.secondaryText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                    OnboardingSymbol {
                        objectName: "onboardingConceptArrow"
                        visible: entry.index < row.count - 1
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.right"
                        tint: flow.appearance.secondaryText
                        pointSize: row.arrowWidth
                    }
                }
            }
        }
    }
}
