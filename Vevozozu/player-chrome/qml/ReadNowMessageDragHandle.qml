import QtQuick
import Vevozozu.PlayerViews

// The strip at the top of a message card: holding it moves the panel.
Item {
    id: handle
    property color foreground
    // The panel's window: beginSystemMove() hands the drag to the window system.
    property var panel: null

    objectName: "readNowMessageDragHandle"
    implicitHeight: 20
    height: 20
    Accessible.role: Accessible.Grip
    Accessible.name: "Drag message window"

    Row {
        anchors.centerIn: parent
        spacing: 5
        ReadNowSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "line.3.horizontal"
            tint: handle.foreground
            pointSize: 10
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Drag to move"
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: handle.foreground
        }
    }
    MouseArea {
        anchors.fill: parent
        onPressed: if (handle.panel) handle.panel.beginSystemMove()
    }
}
