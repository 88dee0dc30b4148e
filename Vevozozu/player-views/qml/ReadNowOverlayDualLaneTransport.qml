import QtQuick

// The transport area in two lanes: the transport controls beside the current lane and, when asked, a queue
// lane indented by the transport column so the two lanes' contents line up. Geometry only.
Column {
    id: transport
    property real playPauseDiameter: 34
    property bool showsQueueLane: false
    property Component transportControls
    property Component currentLane
    property Component queueLane
    readonly property real columnWidth: 2 * playPauseDiameter + 4
    spacing: 6

    Item {
        objectName: "readNowDualLaneCurrent"
        width: transport.width
        height: 44
        Loader {
            objectName: "readNowDualLaneControls"
            width: transport.columnWidth
            height: transport.playPauseDiameter
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: transport.transportControls
        }
        Loader {
            x: transport.columnWidth + 12
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: transport.currentLane
        }
    }
    Item {
        objectName: "readNowDualLaneQueue"
        visible: transport.showsQueueLane
        width: transport.width
        height: 40
        Loader {
            x: transport.columnWidth + 12
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            active: transport.showsQueueLane
            sourceComponent: transport.queueLane
        }
    }
}
