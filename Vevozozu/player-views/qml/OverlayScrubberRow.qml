import QtQuick
import Vevozozu.PlayerViews

// The large player's position row: elapsed time, the "Current message" line over a draggable track,
// remaining time and two step buttons. While a drag previews a position far from where playback is, the
// track shows both with a band between them.
Item {
    id: row
    property string elapsedText
    property string remainingText
    property alias value: model.value
    property alias total: model.total
    // Where playback really is; NaN when the shown value is no preview.
    property alias actualValue: model.actualValue
    property string contextText
    property string statusText
    property bool canStepBackward: false
    property bool canStepForward: false
    property string stepBackwardHelpText: "Previous Sentence"
    property string stepForwardHelpText: "Next Sentence"
    property var colors
    property real timeColumnWidth: 60
    property real navigationColumnWidth: 60
    property real contentSpacing: 8
    readonly property alias model: model
    // Too narrow for its columns (the large view in a narrow tile): the step buttons give way and each time
    // takes only its own width, so the times never overprint and the track keeps some room.
    readonly property bool compact: width < 2 * timeColumnWidth + navigationColumnWidth + 3 * contentSpacing + 60
    signal stepBackward()
    signal stepForward()
    signal begin()
    signal change(real value)
    signal commit(real value)

    implicitHeight: Math.max(centre.implicitHeight, 24)
    Accessible.name: "Message playback position"

    OverlayScrubberRowModel {
        id: model
        onBegan: row.begin()
        onChanged: (v) => row.change(v)
        onCommitted: (v) => row.commit(v)
    }

    Text {
        id: elapsed
        objectName: "readNowScrubberRowElapsed"
        anchors.verticalCenter: parent.verticalCenter
        width: row.compact ? implicitWidth : row.timeColumnWidth
        text: row.elapsedText
        color: colors.withOpacity(colors.primaryText, 0.92)
        font.pixelSize: 12
    }
    Column {
        id: centre
        anchors.left: elapsed.right
        anchors.leftMargin: row.compact ? 4 : row.contentSpacing
        anchors.right: remaining.left
        anchors.rightMargin: row.compact ? 4 : row.contentSpacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Item {
            width: parent.width
            height: label.implicitHeight
            Text {
                id: label
                text: "Current message"
                color: colors.withOpacity(colors.primaryText, 0.9)
                font.pixelSize: 10
            }
            Text {
                objectName: "readNowScrubberRowContext"
                anchors.left: label.right
                anchors.leftMargin: 6
                anchors.right: status.left
                anchors.rightMargin: status.visible ? 6 : 0
                visible: row.contextText.length > 0
                text: row.contextText
                color: label.color
                font.pixelSize: 10
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: status
                objectName: "readNowScrubberRowStatus"
                anchors.right: parent.right
                visible: row.statusText.length > 0
                text: row.statusText
                color: label.color
                font.pixelSize: 10
            }
        }
        Item {
            id: track
            objectName: "readNowScrubberRowTrack"
            width: parent.width
            height: 22
            Accessible.role: Accessible.Slider
            Accessible.name: "Current message"
            // The position and range a screen reader reads, in seconds.
            readonly property real value: row.value
            readonly property real minimumValue: 0
            readonly property real maximumValue: row.total
            Accessible.description: row.elapsedText + ", " + row.remainingText + " remaining"
            Accessible.onIncreaseAction: model.increment()
            Accessible.onDecreaseAction: model.decrement()
            readonly property real thumbX: { model.sliderValue; model.total; return model.thumbX(width) }
            readonly property real mid: height / 2
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 6
                radius: 3
                color: colors.withOpacity(colors.secondaryText, 0.12)
            }
            Rectangle {
                objectName: "readNowScrubberRowFill"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(track.thumbX, 6)
                height: 6
                radius: 3
                color: colors.progress
            }
            Item {
                objectName: "readNowScrubberRowPreviewSplit"
                anchors.fill: parent
                visible: model.showsPreviewSplit
                readonly property real previewX: { model.sliderValue; return model.previewMarkerX(track.width) }
                readonly property real actualX: { model.actualValue; return model.actualMarkerX(track.width) }
                readonly property real bandWidth: Math.max(Math.abs(previewX - actualX), 4)
                Rectangle {
                    x: Math.min(parent.previewX, parent.actualX)
                    y: track.mid - height / 2
                    width: parent.bandWidth
                    height: 5
                    radius: 2.5
                    color: colors.withOpacity(colors.accent, 0.18)
                }
                Rectangle {
                    x: parent.previewX
                    y: track.mid - height / 2
                    width: 4
                    height: 16
                    radius: 2
                    color: colors.withOpacity(colors.accent, 0.92)
                }
                Rectangle {
                    x: parent.actualX
                    y: track.mid - height / 2
                    width: 3
                    height: 18
                    radius: 1.5
                    color: colors.withOpacity(colors.marker, 0.95)
                }
            }
            Rectangle {
                objectName: "readNowScrubberRowThumb"
                x: track.thumbX - width / 2
                y: track.mid - height / 2
                width: 18
                height: 18
                radius: 9
                color: colors.withOpacity(colors.primaryText, 0.96)
                border.width: 1
                border.color: colors.withOpacity(colors.primaryText, 0.65)
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: (mouse) => model.pressed(mouse.x, width)
                onPositionChanged: (mouse) => { if (pressed) model.moved(mouse.x, width) }
                onReleased: (mouse) => model.released(mouse.x, width)
            }
        }
    }
    Text {
        id: remaining
        objectName: "readNowScrubberRowRemaining"
        anchors.right: row.compact ? parent.right : steps.left
        anchors.rightMargin: row.compact ? 0 : row.contentSpacing
        anchors.verticalCenter: parent.verticalCenter
        width: row.compact ? implicitWidth : row.timeColumnWidth
        horizontalAlignment: Text.AlignRight
        text: row.remainingText
        color: colors.withOpacity(colors.primaryText, 0.92)
        font.pixelSize: 12
    }
    Row {
        id: steps
        visible: !row.compact
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.navigationColumnWidth
        layoutDirection: Qt.RightToLeft
        spacing: 6
        OverlayQueueNavigationButton {
            objectName: "readNowScrubberRowNext"
            direction: "nextSentence"
            helpText: row.stepForwardHelpText
            colors: row.colors
            hoverColor: colors.progress
            enabledOpacity: 0.94
            hoveredOpacity: 0.94
            enabled: row.canStepForward
            onClicked: row.stepForward()
        }
        OverlayQueueNavigationButton {
            objectName: "readNowScrubberRowPrevious"
            direction: "previousSentence"
            helpText: row.stepBackwardHelpText
            colors: row.colors
            hoverColor: colors.progress
            enabledOpacity: 0.94
            hoveredOpacity: 0.94
            enabled: row.canStepBackward
            onClicked: row.stepBackward()
        }
    }
}
