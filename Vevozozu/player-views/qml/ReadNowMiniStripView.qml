import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls
import QtQuick.Window
import Vevozozu.PlayerViews

// The one-line Mini Strip: chrome row, the paged text with the active word, the transport row and, when
// asked, the reading details. It draws the snapshot and acts only through the player's actions.
Item {
    id: strip
    objectName: "readNowMiniStrip"
    required property ReadNowPlayerViewModel player
    property string host: "floating" // floating, menuBar
    // The control the menu-bar host's keyboard selection is on: playPause, stop, previousSentence, scrubber,
    // nextSentence, previousPlaylist, playlistPosition, nextPlaylist, informationDisclosure; empty for none.
    property string focusedControl: ""
    property bool reduceMotion: false
    property bool isPulsingSizeTransition: false
    readonly property ReadNowThemeColors colors: player.colors

    width: 504
    height: player.informationExpanded ? 146 : 116
    clip: true

    ReadNowCardShell {
        anchors.fill: parent
        player: strip.player
        pulsing: strip.isPulsingSizeTransition
    }

    property var lastTransitionID
    Component.onCompleted: lastTransitionID = player.transitionID
    Connections {
        target: strip.player
        function onStateChanged() {
            if (strip.player.transitionID === strip.lastTransitionID)
                return
            strip.lastTransitionID = strip.player.transitionID
            if (strip.player.transitionIsAccentPulse && !strip.reduceMotion) {
                strip.isPulsingSizeTransition = true
                pulseReset.restart()
            } else {
                strip.isPulsingSizeTransition = false
            }
        }
    }
    Timer { id: pulseReset; interval: 120; onTriggered: strip.isPulsingSizeTransition = false }

    Item {
        id: content
        x: 10
        y: 5
        width: parent.width - 24

        // Chrome row
        Item {
            id: chromeRow
            width: parent.width
            height: 30
            ReadNowOverlayPresentationControlCluster {
                objectName: "readNowMiniStripControlCluster"
                visible: strip.host === "floating"
                anchors.verticalCenter: parent.verticalCenter
                presentation: "miniStrip"
                colors: strip.colors
                shellOpacity: strip.player.shellOpacity
                pressFeedbackEnabled: strip.player.pressFeedbackEnabled
                reduceMotion: strip.reduceMotion
                // Each of these can replace the window the press came from: they act after the press.
                onClose: Qt.callLater(strip.player.close)
                onMinimize: Qt.callLater(strip.player.minimize)
                onSelect: (presentation, reason) => Qt.callLater(strip.player.changePresentation, presentation, reason)
            }
        }

        // Text lane
        Item {
            id: lane
            objectName: "readNowMiniStripTextLane"
            y: 30
            width: parent.width
            height: 42
            ReadNowBookBadge {
                id: badge
                objectName: "readNowMiniStripBookBadge"
                x: 7
                y: 4
                visible: strip.player.hasBookBadge
                colors: strip.colors
                compact: true
                symbolName: strip.player.bookBadgeSymbol
                statusText: strip.player.bookBadgeStatusText
                showsText: strip.player.bookBadgeShowsText
            }
            ReadNowPageTextItem {
                id: pageText
                objectName: "readNowMiniStripPageText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: badge.visible ? badge.x + badge.width + 6 : 7
                y: 3
                width: lane.width - 7 - x
                height: implicitHeight
                attributedText: strip.player.displayedAttributedText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: strip.colors.primaryText
                maximumLineCount: 2
                // Reported once the layout settles, not for the widths it passes through on the way.
                function reportWidth() { strip.player.textLaneWidthChanged(width, Screen.devicePixelRatio) }
                onWidthChanged: Qt.callLater(reportWidth)
                Component.onCompleted: Qt.callLater(reportWidth)
            }
        }

        // Controls row
        Item {
            id: controlsRow
            y: 72
            width: parent.width
            height: 34

            Item {
                id: transport
                anchors.left: parent.left
                anchors.right: remaining.left
                anchors.rightMargin: 8
                height: parent.height
                ReadNowRoundButton {
                    id: playPause
                    objectName: "readNowMiniStripPlayPause"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: strip.player.pauseButtonSymbol
                    symbolOffsetX: symbol === "play.fill" ? 1 : 0
                    symbolSize: 14
                    tint: strip.colors.accent
                    hoverEnabled: strip.player.canTogglePause
                    enabled: strip.player.canTogglePause
                    helpText: strip.player.playPauseTitle
                    focusRingVisible: strip.focusedControl === "playPause"
                    focusRingColor: strip.colors.accent
                    onClicked: strip.player.togglePause()
                }
                ReadNowStopButton {
                    id: stop
                    objectName: "readNowMiniStripStop"
                    anchors.left: playPause.right
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    player: strip.player
                    diameter: 24
                    reduceMotion: strip.reduceMotion
                    onAction: Qt.callLater(strip.player.stop) // the read ending can take the window away
                    ReadNowFocusRing { focused: strip.focusedControl === "stop"; accent: strip.colors.accent }
                }
                Item {
                    id: navigation
                    anchors.left: stop.right
                    anchors.leftMargin: 4 + 6
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    height: parent.height
                    OverlayQueueNavigationButton {
                        id: previousSentence
                        objectName: "readNowMiniStripPreviousSentence"
                        anchors.verticalCenter: parent.verticalCenter
                        direction: "previousSentence"
                        helpText: "Previous Sentence"
                        colors: strip.colors
                        enabled: strip.player.canStepToPreviousSentence
                        onClicked: strip.player.stepSentence(-1)
                        ReadNowFocusRing { focused: strip.focusedControl === "previousSentence"; accent: strip.colors.accent }
                    }
                    MiniOverlayScrubberBar {
                        id: scrubber
                        objectName: "readNowMiniStripScrubber"
                        anchors.left: previousSentence.right
                        anchors.leftMargin: 4
                        anchors.right: nextSentence.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        value: strip.player.elapsedSeconds
                        total: strip.player.durationSeconds
                        tint: strip.colors.progress
                        colors: strip.colors
                        accessibilityLabel: "Current item progress"
                        thumbSize: 11
                        trackHeight: 7
                        hitAreaHeight: 14
                        onHoverChanged: (hovered) => strip.player.miniScrubberHoverChanged(hovered)
                        onBegin: strip.player.miniScrubBegan()
                        onChange: (v) => strip.player.scrubChanged(v)
                        onCommit: (v) => strip.player.miniScrubCommitted(v)
                        ReadNowFocusRing { focused: strip.focusedControl === "scrubber"; accent: strip.colors.accent }
                    }
                    OverlayQueueNavigationButton {
                        id: nextSentence
                        objectName: "readNowMiniStripNextSentence"
                        anchors.right: playlistNavigator.left
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        direction: "nextSentence"
                        helpText: "Next Sentence"
                        colors: strip.colors
                        enabled: strip.player.canStepToNextSentence
                        onClicked: strip.player.stepSentence(1)
                        ReadNowFocusRing { focused: strip.focusedControl === "nextSentence"; accent: strip.colors.accent }
                    }
                    OverlayQueueNavigationControls {
                        id: playlistNavigator
                        objectName: "readNowMiniStripPlaylistNavigator"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        colors: strip.colors
                        hasPosition: strip.player.hasNavigatorPosition
                        positionText: strip.player.navigatorPositionText
                        positionAccessibilityValue: strip.player.navigatorPositionAccessibilityValue
                        canStepBackward: strip.player.canStepToPreviousQueueItem
                        canStepForward: strip.player.canStepToNextQueueItem
                        focusedControl: strip.focusedControl === "previousPlaylist" ? "previous"
                                      : strip.focusedControl === "playlistPosition" ? "position"
                                      : strip.focusedControl === "nextPlaylist" ? "next" : ""
                        onStepBackward: strip.player.stepQueueItem(-1)
                        onStepForward: strip.player.stepQueueItem(1)
                        onOpenPlaylist: Qt.callLater(strip.player.openPlaylist) // opens the large view in a new window
                    }
                }
            }
            Text {
                id: remaining
                objectName: "readNowMiniStripRemainingTime"
                anchors.right: disclosure.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(40, implicitWidth - 10) + 10
                leftPadding: 5
                rightPadding: 5
                topPadding: 3
                bottomPadding: 3
                horizontalAlignment: Text.AlignRight
                text: strip.player.compactRemainingText
                color: strip.colors.secondaryText
                font.pixelSize: 10
                maximumLineCount: 1
                Accessible.name: strip.player.remainingAccessibilityLabel
                HoverHandler { id: remainingHover }
                ToolTip.visible: remainingHover.hovered
                ToolTip.text: strip.player.remainingAccessibilityLabel
                ToolTip.delay: 600
            }
            ReadNowRoundButton {
                id: disclosure
                objectName: "readNowMiniStripInformationDisclosure"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: strip.player.informationExpanded ? "chevron.up" : "chevron.down"
                symbolSize: 10
                tint: strip.colors.primaryText
                hoverTint: strip.colors.accent
                helpText: strip.player.informationExpanded ? "Hide Reading Details" : "Show Reading Details"
                Accessible.description: strip.player.informationExpanded ? "Expanded" : "Collapsed"
                focusRingVisible: strip.focusedControl === "informationDisclosure"
                focusRingColor: strip.colors.accent
                onClicked: strip.player.toggleInformation()
            }
        }

        // Reading details
        Row {
            objectName: "readNowMiniStripReadingDetails"
            y: 106
            width: parent.width
            height: 30
            visible: strip.player.informationExpanded
            spacing: 5
            clip: true
            Accessible.role: Accessible.Grouping
            Accessible.name: "Reading details"
            Repeater {
                model: strip.player.detailChips
                OverlayDetailChip {
                    required property var modelData
                    objectName: "readNowDetailChip"
                    anchors.verticalCenter: parent.verticalCenter
                    chip: modelData
                }
            }
        }
    }

    Text {
        objectName: "readNowMiniStripProductTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 20 - height / 2
        text: "Vevozozu"
        color: strip.colors.primaryText
        font.pixelSize: 10
        font.weight: Font.DemiBold
    }
}
