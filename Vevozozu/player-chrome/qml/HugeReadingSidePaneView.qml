import QtQuick
import Vevozozu.PlayerViews

// The pane beside the reading text: the Playlist or the Playback Statistics when the host gives them
// (each with its own title and close button), or a placeholder naming the pane under its name and a
// close control.
Item {
    id: pane
    objectName: "hugeReadingSidePane"
    required property var panels
    required property ReadNowPlayerViewModel player
    // { source, properties } of the Playlist view, or null.
    property var playlistPane: null
    // { source, properties } of the Playback Statistics view, or null.
    property var statisticsPane: null
    readonly property ReadNowThemeColors colors: player.colors
    readonly property var content: panels.paneName === "playlist" ? playlistPane
                                 : panels.paneName === "playbackStatistics" ? statisticsPane : null
    readonly property bool showsContent: content !== null

    Item {
        id: header
        visible: !pane.showsContent
        width: parent.width
        height: 28
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            ReadNowSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: pane.panels.symbolName
                tint: pane.colors.systemSecondary
                pointSize: 13
            }
            Text {
                objectName: "hugeReadingSidePaneTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: pane.panels.title
                color: pane.colors.systemPrimary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        ReadNowRoundButton {
            objectName: "hugeReadingSidePaneClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            symbolSize: 10
            tint: pane.colors.systemSecondary
            helpText: "Hide Panel"
            onClicked: pane.panels.closePane()
        }
    }
    Loader {
        id: playlist
        objectName: "hugeReadingSidePanePlaylist"
        y: header.visible ? header.height + 8 : 0
        width: parent.width
        height: parent.height - y
        active: pane.showsContent
        onActiveChanged: load()
        Component.onCompleted: load()
        Connections {
            target: pane
            function onContentChanged() { playlist.load() }
        }
        function load() {
            if (active)
                setSource(pane.content.source, pane.content.properties)
        }
    }
    Column {
        objectName: "hugeReadingSidePanePlaceholder"
        visible: !pane.showsContent
        anchors.centerIn: parent
        spacing: 10
        ReadNowSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: pane.panels.symbolName
            tint: pane.colors.systemSecondary
            pointSize: 32
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: pane.panels.title
            color: pane.colors.systemSecondary
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
}
