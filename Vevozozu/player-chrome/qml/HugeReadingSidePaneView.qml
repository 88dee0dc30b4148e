import QtQuick
import Vevozozu.PlayerViews

// The pane beside the reading text: the Playlist, the Playback Statistics or the Experiments pane when
// the host gives them (each brings its own title and close button and fills the whole pane), or a
// placeholder naming the pane under its name and a close control.
Item {
    id: pane
    objectName: "hugeReadingSidePane"
    required property var panels
    required property ReadNowPlayerViewModel player
    // { source, properties } of the Playlist view, or null.
    property var playlistPane: null
    // { source, properties } of the Playback Statistics view, or null.
    property var statisticsPane: null
    // { source, properties } of the Experiments pane, or null; it is given the view's colours as `colors`.
    property var experimentsPane: null
    readonly property ReadNowThemeColors colors: player.colors
    readonly property var content: panels.paneName === "playlist" ? playlistPane
                                 : panels.paneName === "playbackStatistics" ? statisticsPane
                                 : panels.paneName === "experiments" ? experimentsPane : null
    readonly property bool showsContent: content !== null
    readonly property bool showsHeader: !showsContent

    Item {
        id: header
        visible: pane.showsHeader
        width: parent.width
        height: visible ? 28 : 0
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
        y: pane.showsHeader ? header.height + 8 : 0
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
            if (!active)
                return
            var properties = pane.content.properties
            if (pane.content === pane.experimentsPane)
                properties = Object.assign({ colors: pane.colors }, properties)
            setSource(pane.content.source, properties)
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
