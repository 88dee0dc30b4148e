import QtQuick
import QtQuick.Layouts
import Vevozozu.PlayerViews

// A sample transport row over a sample Playlist, as an example that is not interactive.
OnboardingRepresentationContainer {
    id: preview
    objectName: "onboardingPlaylistPreview"
    property var items: []
    style: "exampleNotInteractive"
    accessibilityDescription: "A Diva Vazovud workspace with playback controls and three ordered local Playlist items."

    Column {
        anchors.fill: parent
        spacing: 12
        RowLayout {
            width: parent.width
            spacing: 10
            OnboardingSymbol { name: "backward.end.fill"; tint: preview.appearance.primaryText; pointSize: 13 }
            OnboardingSymbol { name: "pause.fill"; tint: preview.appearance.accent; pointSize: 18 }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                radius: 3
                color: preview.appearance.withOpacity(preview.appearance.secondaryText, 0.28)
                Rectangle {
                    width: 150
                    height: 6
                    radius: 3
                    color: preview.appearance.progress
                }
            }
            OnboardingSymbol { name: "forward.end.fill"; tint: preview.appearance.primaryText; pointSize: 13 }
            OnboardingSymbol { name: "stop.fill"; tint: preview.appearance.primaryText; pointSize: 13 }
        }
        Column {
            width: parent.width
            RowLayout {
                width: parent.width
                Text {
                    text: "PLAYLIST"
                    font.pixelSize: 10
                    font.weight: Font.Bold
                    color: preview.appearance.secondaryText
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: "LOCAL \u00B7 SAVED AUTOMATICALLY"
                    font.pixelSize: 10
                    font.weight: Font.Bold
                    color: preview.appearance.secondaryText
                }
            }
            Item { width: 1; height: 8 }
            Repeater {
                model: preview.items.length
                Column {
                    id: entry
                    required property int index
                    readonly property var item: preview.items[index]
                    width: parent.width
                    Rectangle {
                        objectName: "onboardingPlaylistPreviewDivider"
                        visible: entry.index > 0
                        width: parent.width
                        height: 1
                        color: preview.appearance.withOpacity(preview.appearance.secondaryText, 0.3)
                    }
                    RowLayout {
                        objectName: "onboardingPlaylistPreviewRow." + entry.index
                        width: parent.width
                        height: 36
                        spacing: 10
                        Item {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 14
                            OnboardingSymbol {
                                anchors.centerIn: parent
                                name: entry.item.symbol
                                tint: entry.index === 0 ? preview.appearance.accent : preview.appearance.secondaryText
                                pointSize: 13
                            }
                        }
                        Text {
                            text: entry.item.title
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: preview.appearance.primaryText
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            text: entry.item.status
                            font.pixelSize: 11
                            color: preview.appearance.secondaryText
                        }
                        Text {
                            Layout.preferredWidth: 40
                            text: entry.item.duration
                            font.pixelSize: 11
                            color: preview.appearance.primaryText
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
            }
        }
    }
}
