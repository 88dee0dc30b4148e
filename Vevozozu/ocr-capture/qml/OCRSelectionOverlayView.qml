import QtQuick
import Vevozozu.OCRCapture

// One screen's selection panel. Everything it decides lives in the overlay model.
Item {
    id: root
    objectName: "ocrSelectionOverlay"
    required property QtObject overlay
    property point dragStart
    focus: true

    Keys.onEscapePressed: overlay.cancel()

    // Where the desktop cannot show through the panel: the screen as it was just before, dimmed below
    // like the live one.
    OCRSelectionStill {
        objectName: "ocrSelectionStill"
        anchors.fill: parent
        visible: root.overlay.hasStillImage
        image: root.overlay.stillImage
    }

    Rectangle {
        objectName: "ocrSelectionDimming"
        anchors.fill: parent
        color: root.overlay.dimColor
    }

    Rectangle {
        id: card
        objectName: "ocrSelectionInstruction"
        readonly property bool wanted: root.overlay.showsInstruction && root.overlay.isInstructionVisible
        anchors.horizontalCenter: parent.horizontalCenter
        y: 32
        width: Math.max(360, content.implicitWidth + 44)
        height: content.implicitHeight + 32
        radius: 14
        color: root.overlay.cardColor
        border.width: 1
        border.color: Qt.rgba(root.overlay.cardTextColor.r, root.overlay.cardTextColor.g, root.overlay.cardTextColor.b, 0.16)
        opacity: wanted ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: card.wanted ? 180 : 220; easing.type: Easing.OutQuad }
        }

        Column {
            id: content
            x: 22
            y: 16
            spacing: 4
            Row {
                spacing: 8
                Viewfinder {
                    anchors.verticalCenter: parent.verticalCenter
                    size: title.font.pixelSize
                    color: root.overlay.cardTextColor
                }
                Text {
                    id: title
                    objectName: "ocrSelectionInstructionTitle"
                    text: root.overlay.title
                    color: root.overlay.cardTextColor
                    font.pointSize: 15
                    font.weight: Font.DemiBold
                }
            }
            Text {
                objectName: "ocrSelectionInstructionMessage"
                text: root.overlay.message
                color: root.overlay.cardTextColor
                font.pointSize: 13
            }
            Text {
                objectName: "ocrSelectionInstructionNote"
                text: root.overlay.note
                color: root.overlay.cardTextColor
                opacity: 0.65
                font.pointSize: 12
            }
        }
    }

    Rectangle {
        objectName: "ocrSelectionRectangle"
        visible: root.overlay.hasSelection
        x: root.overlay.selectionRect.x
        y: root.overlay.selectionRect.y
        width: root.overlay.selectionRect.width
        height: root.overlay.selectionRect.height
        color: Qt.rgba(root.overlay.accentColor.r, root.overlay.accentColor.g, root.overlay.accentColor.b, 0.16)
        border.width: 2.5
        border.color: Qt.rgba(root.overlay.accentColor.r, root.overlay.accentColor.g, root.overlay.accentColor.b, 0.98)
    }

    // Over the card too: a drag may start on it.
    MouseArea {
        objectName: "ocrSelectionDragArea"
        anchors.fill: parent
        cursorShape: Qt.CrossCursor
        onPressed: mouse => {
            root.dragStart = Qt.point(mouse.x, mouse.y)
            root.overlay.dragChanged(root.dragStart, root.dragStart)
        }
        onPositionChanged: mouse => root.overlay.dragChanged(root.dragStart, Qt.point(mouse.x, mouse.y))
        onReleased: mouse => root.overlay.dragEnded(Qt.point(mouse.x, mouse.y))
        onCanceled: root.overlay.dragLost()
    }
}
