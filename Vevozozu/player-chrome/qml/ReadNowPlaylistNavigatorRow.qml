import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The large player's Playlist lane: the queue's elapsed time, a track with one position per Playlist
// item (a readable subset of numbers, the current item's badge, the previewed target's badge), the
// remaining time and the previous and next item buttons. Values in, signals out; no state of its own.
Item {
    id: row
    objectName: "readNowPlaylistNavigatorRow"
    property string elapsedText
    property string remainingText
    property int itemCount: 0
    property int currentIndex: -1 // -1: none
    property int targetIndex: -1
    property string contextText
    property string statusText
    property bool canStepBackward: false
    property bool canStepForward: false
    property var colors: ReadNowThemes.colors("")
    property real timeColumnWidth: 60
    property real navigationColumnWidth: 60
    property real contentSpacing: 8
    signal stepBackward()
    signal stepForward()
    signal previewItem(int index)
    signal commitItem(int index)
    signal cancelInteraction()

    implicitHeight: Math.max(column.implicitHeight, 24)
    activeFocusOnTab: false

    readonly property ReadNowPlaylistNavigatorTrackModel track: ReadNowPlaylistNavigatorTrackModel {
        itemCount: row.itemCount
        currentIndex: row.currentIndex
        targetIndex: row.targetIndex
        trackWidth: trackArea.width
    }

    component Capsule: Rectangle {
        radius: height / 2
    }
    // A number in a capsule, centred on (centreX, labelY).
    component Badge: Capsule {
        property alias text: number.text
        property alias textColor: number.color
        property alias weight: number.font.weight
        property real centreX
        x: centreX - width / 2
        y: 18.5 - height / 2
        width: number.implicitWidth + 12
        height: number.implicitHeight + 4
        Text {
            id: number
            anchors.centerIn: parent
            font.pixelSize: row.track.labelPixelSize
            textFormat: Text.PlainText
        }
    }

    Text {
        id: elapsed
        objectName: "readNowPlaylistNavigatorElapsed"
        anchors.verticalCenter: parent.verticalCenter
        width: row.timeColumnWidth
        text: row.elapsedText
        color: colors.withOpacity(colors.secondaryText, 0.82)
        font.pixelSize: 12
    }
    Column {
        id: column
        anchors.left: elapsed.right
        anchors.leftMargin: row.contentSpacing
        anchors.right: remaining.left
        anchors.rightMargin: row.contentSpacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Item {
            width: parent.width
            height: label.implicitHeight
            Text {
                id: label
                objectName: "readNowPlaylistNavigatorLabel"
                text: "Playlist"
                color: colors.withOpacity(colors.secondaryText, 0.8)
                font.pixelSize: 10
            }
            Text {
                objectName: "readNowPlaylistNavigatorContext"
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
                objectName: "readNowPlaylistNavigatorStatus"
                anchors.right: parent.right
                visible: row.statusText.length > 0
                width: visible ? implicitWidth : 0
                text: row.statusText
                color: label.color
                font.pixelSize: 10
            }
        }
        Item {
            id: trackArea
            objectName: "readNowPlaylistNavigatorTrack"
            width: parent.width
            height: 27
            Accessible.role: Accessible.Slider
            Accessible.name: "Playlist item navigation"
            // The Playlist position a screen reader reads, 1-based as the rows show it.
            readonly property int value: row.currentIndex + 1
            readonly property int minimumValue: 1
            readonly property int maximumValue: row.itemCount
            Accessible.description: row.track.accessibilityValue
            Accessible.onIncreaseAction: row.adjust(1)
            Accessible.onDecreaseAction: row.adjust(-1)

            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(1, 1, 1, 0.001)
            }
            Capsule {
                objectName: "readNowPlaylistNavigatorTrackLine"
                x: 0
                y: 4 - height / 2
                width: parent.width
                height: 3
                color: colors.withOpacity(colors.secondaryText, 0.14)
            }
            Capsule {
                objectName: "readNowPlaylistNavigatorPlayed"
                visible: row.track.playedWidth > 0
                x: 0
                y: 4 - height / 2
                width: row.track.playedWidth
                height: 3
                color: colors.withOpacity(colors.primaryText, 0.5)
            }
            Rectangle {
                objectName: "readNowPlaylistNavigatorLeader"
                visible: row.track.showsLeader
                x: Math.min(row.track.targetTickX, row.track.targetBadgeCentreX)
                y: 18.5 - height / 2
                width: Math.abs(row.track.targetBadgeCentreX - row.track.targetTickX)
                height: 1
                color: colors.withOpacity(colors.primaryText, 0.96 * 0.45)
            }
            Repeater {
                model: row.track.landmarks
                delegate: Item {
                    required property var modelData
                    objectName: modelData.isCurrent ? "readNowPlaylistNavigatorCurrent" : "readNowPlaylistNavigatorLandmark"
                    property int number: modelData.number
                    anchors.fill: parent
                    Rectangle {
                        x: modelData.x - width / 2
                        y: 4 - height / 2
                        width: modelData.isCurrent ? 3 : 1.5
                        height: modelData.isCurrent ? 8 : 6
                        color: modelData.isCurrent ? colors.primaryText : colors.withOpacity(colors.primaryText, 0.45)
                    }
                    Text {
                        visible: !modelData.isCurrent
                        x: modelData.x - implicitWidth / 2
                        y: 18.5 - implicitHeight / 2
                        text: modelData.number
                        color: colors.withOpacity(colors.secondaryText, 0.6)
                        font.pixelSize: row.track.labelPixelSize
                    }
                    Badge {
                        objectName: "readNowPlaylistNavigatorCurrentBadge"
                        visible: modelData.isCurrent
                        centreX: modelData.x
                        text: modelData.number
                        weight: Font.Bold
                        textColor: colors.barBackground
                        color: colors.primaryText
                        Capsule {
                            objectName: "readNowPlaylistNavigatorCurrentRing"
                            visible: row.track.targetCountsAsCurrent
                            anchors.fill: parent
                            anchors.margins: 2
                            color: "transparent"
                            border.width: 1.25
                            border.color: colors.withOpacity(colors.barBackground, 0.85)
                        }
                    }
                }
            }
            Rectangle {
                objectName: "readNowPlaylistNavigatorTargetTick"
                visible: row.track.hasTarget
                x: row.track.targetTickX - width / 2
                y: 4 - height / 2
                width: 2.5
                height: 7
                color: colors.withOpacity(colors.primaryText, 0.96 * 0.85)
            }
            Badge {
                objectName: "readNowPlaylistNavigatorTargetBadge"
                visible: row.track.hasTarget
                centreX: row.track.targetBadgeCentreX
                text: row.track.targetNumber
                weight: Font.DemiBold
                textColor: colors.withOpacity(colors.primaryText, 0.96)
                color: colors.barBackground
                border.width: 1
                border.color: colors.withOpacity(colors.primaryText, 0.96 * 0.7)
            }
            ReadNowPlaylistNavigatorInteractionView {
                objectName: "readNowPlaylistNavigatorInteraction"
                anchors.fill: parent
                itemCount: row.itemCount
                currentIndex: row.currentIndex
                badgeHorizontalPadding: 6
                labelHitSlop: 3
                onPreviewItem: (index) => row.previewItem(index)
                onCommitItem: (index) => row.commitItem(index)
                onCancelInteraction: row.cancelInteraction()
            }
        }
    }
    Text {
        id: remaining
        objectName: "readNowPlaylistNavigatorRemaining"
        anchors.right: controls.left
        anchors.rightMargin: row.contentSpacing
        anchors.verticalCenter: parent.verticalCenter
        width: row.timeColumnWidth
        horizontalAlignment: Text.AlignRight
        text: row.remainingText
        color: elapsed.color
        font.pixelSize: 12
    }
    Item {
        id: controls
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.navigationColumnWidth
        height: buttons.implicitHeight
        OverlayQueueNavigationControls {
            id: buttons
            anchors.right: parent.right
            colors: row.colors
            showsCompactPosition: false
            showsEmptyPositionPlaceholder: false
            canStepBackward: row.canStepBackward
            canStepForward: row.canStepForward
            onStepBackward: row.stepBackward()
            onStepForward: row.stepForward()
        }
    }

    function adjust(direction) {
        const index = row.track.adjustedIndex(direction)
        if (index >= 0)
            row.commitItem(index)
    }
}
