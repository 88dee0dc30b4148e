import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// One displayed Playlist item: play control, number, title, source and duration. Clicks select, a double
// click plays, a drag moves the row (or the selection it belongs to), the context menu moves it one
// place up or down and removes.
Rectangle {
    id: row
    required property int index
    required property string itemId
    required property int number
    required property string title
    required property string sourceLabel
    required property string durationText
    required property string durationAccessibility
    required property bool selected
    required property string playSymbol
    required property bool playTinted
    required property string playHelp
    required property string playAccessibilityLabel
    required property string playHint
    required property bool playEnabled
    required property string rowIdentifier
    required property string playIdentifier
    required property string rowAccessibilityLabel

    required property QtObject playlist
    required property ListView list
    property bool reduceMotion: false
    // The source under the title, where the table has no room for its column.
    property bool foldsSource: false
    property SystemPalette palette: SystemPalette {}

    objectName: rowIdentifier
    width: list.width
    height: 44
    color: selected ? palette.highlight : "transparent"
    Accessible.role: Accessible.Row
    Accessible.name: rowAccessibilityLabel

    readonly property color textColor: selected ? palette.highlightedText : palette.text
    readonly property color secondary: selected ? palette.highlightedText : palette.placeholderText

    Component.onCompleted: playlist.rowShown(itemId)
    Component.onDestruction: playlist.rowHidden(itemId)

    MouseArea {
        id: rowMouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property real pressY: 0
        property bool dragging: false
        // A drag on a row moves it: the list scrolls by the wheel and its scroll bar, never by this drag.
        preventStealing: row.playlist.rowsMovable
        onPressed: mouse => { pressY = mouse.y; dragging = false }
        onPositionChanged: mouse => {
            if (pressed && !dragging && Math.abs(mouse.y - pressY) > 6 && row.playlist.rowsMovable)
                dragging = true
        }
        onReleased: mouse => {
            if (!dragging)
                return
            dragging = false
            const y = row.mapToItem(row.list.contentItem, mouse.x, mouse.y).y
            const target = row.list.indexAt(10, y)
            let destination = target < 0 ? (y < 0 ? 0 : row.list.count) : target
            if (target >= 0 && y - row.list.itemAtIndex(target).y > row.height / 2)
                destination = target + 1
            row.playlist.moveRow(row.index, destination)
        }
        onClicked: mouse => {
            row.list.forceActiveFocus()
            if (mouse.button === Qt.RightButton) {
                contextMenu.removeTitle = row.playlist.contextMenuTitle(row.index)
                contextMenu.canMoveUp = row.playlist.canMoveRowBy(row.index, -1)
                contextMenu.canMoveDown = row.playlist.canMoveRowBy(row.index, 1)
                contextMenu.popup(rowMouse, mouse.x, mouse.y)
            } else {
                row.playlist.clickRow(row.index, mouse.modifiers)
            }
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                row.playlist.doubleClickRow(row.index)
        }
    }

    Menu {
        id: contextMenu
        objectName: "playlistRowContextMenu"
        property string removeTitle
        property bool canMoveUp: false
        property bool canMoveDown: false
        MenuItem {
            objectName: "playlistContextMoveUp"
            text: qsTr("Move Up")
            enabled: contextMenu.canMoveUp
            Accessible.name: text
            onTriggered: row.playlist.moveRowBy(row.index, -1)
        }
        MenuItem {
            objectName: "playlistContextMoveDown"
            text: qsTr("Move Down")
            enabled: contextMenu.canMoveDown
            Accessible.name: text
            onTriggered: row.playlist.moveRowBy(row.index, 1)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "playlistContextRemove"
            text: contextMenu.removeTitle
            onTriggered: row.playlist.removeFromContextMenu(row.index)
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        AbstractButton {
            id: play
            objectName: row.playIdentifier
            width: 28
            height: 28
            anchors.verticalCenter: parent.verticalCenter
            enabled: row.playEnabled
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: row.playHelp
            Accessible.name: row.playAccessibilityLabel
            Accessible.description: row.playHint
            onClicked: row.playlist.pressPlayControl(row.index)
            contentItem: Item {
                ReadNowSymbol {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: row.playSymbol === "play.fill" ? 1 : 0
                    name: row.playSymbol
                    pointSize: 14
                    tint: row.playTinted && !row.selected ? row.palette.highlight : row.textColor
                    opacity: play.enabled ? 1 : 0.4
                }
            }
        }
        Text {
            width: 28
            anchors.verticalCenter: parent.verticalCenter
            text: row.number
            font.pixelSize: 14
            color: row.textColor
            Accessible.name: qsTr("Playlist item ") + row.number
        }
        Column {
            width: Math.max(0, row.width - 24 - 28 - 28 - (row.foldsSource ? 0 : row.playlist.sourceColumnWidth + 12)
                            - row.playlist.durationColumnWidth - 3 * 12)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                objectName: "playlistRowTitle"
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                color: row.textColor
                Accessible.name: row.title
                // The cell cuts a long title; hovering shows all of it.
                HoverHandler { id: titleHover }
                ToolTip.visible: titleHover.hovered
                ToolTip.text: row.title
            }
            Text {
                objectName: "playlistRowFoldedSource"
                visible: row.foldsSource
                width: parent.width
                text: row.sourceLabel
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                color: row.secondary
            }
        }
        Text {
            objectName: "playlistRowSource"
            visible: !row.foldsSource
            width: row.playlist.sourceColumnWidth
            anchors.verticalCenter: parent.verticalCenter
            text: row.sourceLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14
            color: row.secondary
            HoverHandler { id: sourceHover }
            ToolTip.visible: sourceHover.hovered
            ToolTip.text: row.sourceLabel
        }
        Text {
            objectName: "playlistRowDuration"
            width: row.playlist.durationColumnWidth
            anchors.verticalCenter: parent.verticalCenter
            text: row.durationText
            font.pixelSize: 14
            color: row.secondary
            Accessible.name: row.durationAccessibility
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: row.palette.mid
        opacity: 0.35
    }
}
