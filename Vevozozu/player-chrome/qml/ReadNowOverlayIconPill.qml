import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChromeControls

// The icon pill: the product title over the size controls, then play/pause, stop and the previous
// sentence at the leading end, the Playlist position in the middle and the time left at the trailing end.
Item {
    id: pill
    objectName: "readNowIconPill"
    required property ReadNowPlayerViewModel player
    required property var chrome
    property bool pulsing: false
    property bool reduceMotion: false
    readonly property ReadNowThemeColors colors: player.colors
    width: 272
    height: 64

    ReadNowCardShell {
        objectName: "readNowIconPillShell"
        anchors.fill: parent
        player: pill.player
        radius: pill.chrome.shellCornerRadius
        pulsing: pill.pulsing
    }

    Item {
        objectName: "readNowIconPillTitleRow"
        width: parent.width
        height: 30
        Accessible.role: Accessible.Grouping
        ReadNowOverlayCompactProductTitle {
            anchors.centerIn: parent
            chrome: pill.chrome
            primaryTextColor: pill.colors.primaryText
            middleColor: pill.chrome.systemBlue
        }
        ReadNowOverlayPresentationControlCluster {
            objectName: "readNowIconPillControlCluster"
            x: 7
            anchors.verticalCenter: parent.verticalCenter
            colors: pill.colors
            presentation: "iconPill"
            density: "iconPill"
            shellOpacity: pill.player.shellOpacity
            pressFeedbackEnabled: pill.player.pressFeedbackEnabled
            reduceMotion: pill.reduceMotion
            closeAction: "hidePlayer"
            // After this press: a change of size can replace the window, and with it this view.
            onClose: Qt.callLater(pill.player.close)
            onMinimize: Qt.callLater(pill.player.minimize)
            onSelect: (presentation, reason) => Qt.callLater(pill.player.changePresentation, presentation, reason)
        }
    }

    Item {
        objectName: "readNowIconPillTransportRow"
        y: 30
        width: parent.width
        height: 34
        Accessible.role: Accessible.Grouping
        OverlayQueueNavigationControls {
            objectName: "readNowIconPillQueueNavigation"
            anchors.centerIn: parent
            colors: pill.colors
            showsCompactPosition: true
            showsEmptyPositionPlaceholder: true
            hasPosition: pill.player.hasNavigatorPosition
            positionText: pill.player.navigatorPositionText
            positionAccessibilityValue: pill.player.navigatorPositionAccessibilityValue
            canStepBackward: pill.player.canStepToPreviousQueueItem
            canStepForward: pill.player.canStepToNextQueueItem
            onStepBackward: pill.player.stepQueueItem(-1)
            onStepForward: pill.player.stepQueueItem(1)
            onOpenPlaylist: Qt.callLater(pill.player.openPlaylist) // opens the large view in a new window
        }
        Row {
            x: 7
            anchors.verticalCenter: parent.verticalCenter
            ReadNowOverlayPlayPauseButton {
                objectName: "readNowIconPillPlayPause"
                anchors.verticalCenter: parent.verticalCenter
                player: pill.player
                chrome: pill.chrome
                reduceMotion: pill.reduceMotion
                diameter: 24
                symbolSize: 12
            }
            ReadNowStopButton {
                objectName: "readNowIconPillStop"
                anchors.verticalCenter: parent.verticalCenter
                player: pill.player
                diameter: 24
                reduceMotion: pill.reduceMotion
                onAction: Qt.callLater(pill.player.stop) // the read ending can take the window away
            }
            OverlayQueueNavigationButton {
                objectName: "readNowIconPillPreviousSentence"
                anchors.verticalCenter: parent.verticalCenter
                direction: "previousSentence"
                helpText: "Previous Sentence"
                colors: pill.colors
                enabled: pill.player.canStepToPreviousSentence
                onClicked: pill.player.stepSentence(-1)
            }
        }
        Text {
            id: timeLeft
            objectName: "readNowIconPillTimeLeft"
            anchors.right: parent.right
            anchors.rightMargin: 14 + 2
            anchors.verticalCenter: parent.verticalCenter
            width: 42 - 4
            horizontalAlignment: Text.AlignRight
            text: pill.player.compactRemainingText
            color: pill.colors.secondaryText
            font.pixelSize: 11
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: pill.player.remainingAccessibilityLabel
            HoverHandler { id: timeHover }
            ToolTip.visible: timeHover.hovered
            ToolTip.text: pill.player.remainingAccessibilityLabel
            ToolTip.delay: 600
        }
    }
}
