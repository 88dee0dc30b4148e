import QtQuick
import QtQuick.Window
import Vevozozu.PlayerChromeControls
import Vevozozu.PlayerViews

// What the player's window shows: the large reading view under its own title row (drag it to move the
// window, double-click it to maximise or restore, drag an edge to resize), or the mini strip, which moves
// with its background.
Item {
    id: root
    objectName: "readNowOverlayPanelContent"
    required property ReadNowPlayerViewModel player
    required property QtObject panel // the window: beginSystemMove(), beginSystemResize(edges), toggleMaximized()
    required property bool large
    property real shellCornerRadius: 18
    // A root view of another module that draws every presentation itself; the views below when empty.
    property url viewSource
    property var viewProperties: ({})
    readonly property real titleRowHeight: 28

    // A press that travels a few points hands the window to the window system's move; a double-click
    // stays ours. A press on a registered control, or while a control reports hover, stays with the controls.
    component MoveArea: MouseArea {
        property point pressedAt
        function scenePoint(mouse) { return mapToItem(null, mouse.x, mouse.y) }
        onPressed: mouse => {
            if (!ReadNowOverlayInteractionHostingView.mouseDownCanMoveWindowAt(scenePoint(mouse), root.Window.window)) {
                mouse.accepted = false
                return
            }
            pressedAt = Qt.point(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            if (pressed && Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) > 3)
                root.panel.beginSystemMove()
        }
    }

    // The compact panel moves when its background is dragged; the controls above it take their own presses.
    MoveArea {
        objectName: "readNowOverlayPanelBackground"
        anchors.fill: parent
        // Moving the window by hand is no control; the desktop moves it by keyboard.
        Accessible.ignored: true
        visible: !root.large
    }

    Loader {
        id: view
        anchors.fill: parent
        active: root.viewSource.toString() === ""
        sourceComponent: root.large ? largeView : stripView
    }
    Loader {
        objectName: "readNowOverlayPanelRootView"
        anchors.fill: parent
        active: root.viewSource.toString() !== ""
        Component.onCompleted: {
            if (active)
                setSource(root.viewSource, Object.assign({player: root.player, titleBarHeight: root.titleRowHeight},
                                                         root.viewProperties))
        }
    }
    Component {
        id: stripView
        ReadNowMiniStripView { player: root.player }
    }
    Component {
        id: largeView
        ReadNowHugeReadingView { player: root.player }
    }

    MoveArea {
        objectName: "readNowOverlayTitleRow"
        visible: root.large
        Accessible.ignored: true
        x: 8
        y: 0
        width: parent.width - 16
        height: root.titleRowHeight
        onDoubleClicked: mouse => {
            if (ReadNowOverlayInteractionHostingView.doubleClickZoomsWindowAt(scenePoint(mouse), root.Window.window, height))
                root.panel.toggleMaximized()
        }
    }

    // The large window's resize edges and corners (Qt.LeftEdge 2, TopEdge 1, RightEdge 4, BottomEdge 8).
    Repeater {
        model: root.large ? [
            {edges: 1, x: 8, y: 0, w: root.width - 16, h: 4, shape: Qt.SizeVerCursor},
            {edges: 8, x: 8, y: root.height - 6, w: root.width - 16, h: 6, shape: Qt.SizeVerCursor},
            {edges: 2, x: 0, y: 8, w: 6, h: root.height - 16, shape: Qt.SizeHorCursor},
            {edges: 4, x: root.width - 6, y: 8, w: 6, h: root.height - 16, shape: Qt.SizeHorCursor},
            {edges: 3, x: 0, y: 0, w: 8, h: 8, shape: Qt.SizeFDiagCursor},
            {edges: 5, x: root.width - 8, y: 0, w: 8, h: 8, shape: Qt.SizeBDiagCursor},
            {edges: 10, x: 0, y: root.height - 8, w: 8, h: 8, shape: Qt.SizeBDiagCursor},
            {edges: 12, x: root.width - 8, y: root.height - 8, w: 8, h: 8, shape: Qt.SizeFDiagCursor}
        ] : []
        delegate: MouseArea {
            required property var modelData
            objectName: "readNowOverlayResizeEdge" + modelData.edges
            Accessible.ignored: true
            x: modelData.x
            y: modelData.y
            width: modelData.w
            height: modelData.h
            cursorShape: modelData.shape
            onPressed: root.panel.beginSystemResize(modelData.edges)
        }
    }
}
