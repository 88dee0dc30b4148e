import QtQuick
import QtQuick.Layouts
import Vevozozu.PlayerViews

// A drawing of the Diva Vazovud View: the window's toolbar with the transport, the reading pane and the
// Playlist pane, 168 high.
Rectangle {
    id: preview
    objectName: "onboardingHugePreview"
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    readonly property var rows: ["A calmer way to read", "Notes from today", "Article for later"]
    implicitHeight: 168
    height: 168
    radius: 12
    clip: true
    color: palette.base

    component ToolbarSymbol: OnboardingSymbol {
        tint: preview.appearance.primaryText
        pointSize: 11
    }

    Column {
        anchors.fill: parent
        Rectangle {
            width: parent.width
            height: toolbar.implicitHeight + 20
            color: preview.appearance.barBackground
            RowLayout {
                id: toolbar
                x: 10
                width: parent.width - 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7
                ToolbarSymbol { name: "xmark" }
                ToolbarSymbol { name: "minus" }
                ToolbarSymbol { name: "arrow.down.right.and.arrow.up.left" }
                Item { Layout.fillWidth: true }
                ToolbarSymbol { name: "backward.end.fill" }
                ToolbarSymbol { name: "play.fill" }
                Rectangle {
                    Layout.preferredWidth: 88
                    Layout.preferredHeight: 5
                    radius: 2.5
                    color: preview.appearance.progress
                }
                ToolbarSymbol { name: "forward.end.fill" }
                Item { Layout.fillWidth: true }
                Text {
                    text: "Playlist"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: preview.appearance.primaryText
                }
            }
        }
        Row {
            width: parent.width
            height: parent.height - y
            Rectangle {
                objectName: "onboardingHugePreviewReadingPane"
                width: parent.width - playlistPane.width - 1
                height: parent.height
                color: palette.base
                Column {
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 8
                    Text {
                        width: parent.width
                        text: "A calmer way to read along"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: palette.text
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: "The full text stays visible while the spoken passage moves through the document."
                        font.pixelSize: 13
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                    }
                }
            }
            Rectangle {
                width: 1
                height: parent.height
                color: palette.mid
            }
            Rectangle {
                id: playlistPane
                objectName: "onboardingHugePreviewPlaylistPane"
                width: 180 + 28
                height: parent.height
                color: palette.alternateBase
                Column {
                    x: 14
                    y: 14
                    width: 180
                    spacing: 8
                    Text {
                        text: "Playlist"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: palette.text
                    }
                    Repeater {
                        model: preview.rows
                        Row {
                            required property string modelData
                            width: 180
                            spacing: 6
                            OnboardingSymbol {
                                objectName: "onboardingHugePreviewRowSymbol." + name
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData === "A calmer way to read" ? "speaker.wave.2.fill" : "play.fill"
                                tint: palette.text
                                pointSize: 11
                            }
                            Text {
                                width: parent.width - 17
                                text: modelData
                                font.pixelSize: 11
                                color: palette.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: preview.appearance.withOpacity(preview.appearance.secondaryText, 0.42)
    }
}
