import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChromeControls

// The Diva Vazovud View inside its shell: the two-lane transport header, the voice toolbar row with the
// side-panels control, and the reading text. Only the header goes inert while the stop confirmation shows.
Item {
    id: shell
    objectName: "readNowHugeReadingShell"
    required property ReadNowPlayerViewModel player
    required property var chrome
    property var panels: null
    property bool pulsing: false
    property bool reduceMotion: false
    // The window's own title row lies over the top of the shell: the content starts below it.
    property real titleBarHeight: 0
    property Component readingContent: null
    property var reader: null
    // { source, properties } of the page shown when there is nothing to read, or null.
    property var gettingStarted: null
    // { source, properties } of the engine and voice toolbar, or null; the row keeps its place without it.
    property var voiceToolbar: null
    // { source, properties } of the Playlist view for its side pane, or null.
    property var playlistPane: null
    property var statisticsPane: null
    // { source, properties } of the Experiments pane, or null.
    property var experimentsPane: null
    property var sidePaneSplit: null
    readonly property ReadNowThemeColors colors: player.colors
    readonly property color dividerColor: colors.withOpacity(colors.primaryText, 0.16)

    ReadNowCardShell {
        objectName: "readNowHugeReadingShellBackground"
        anchors.fill: parent
        player: shell.player
        radius: shell.chrome.shellCornerRadius
        pulsing: shell.pulsing
    }

    // The title row's accessories, where the desktop's title bar would hold them: at the left the window's
    // own buttons and, while a book is read, its badge; the product's name in the middle. The name takes
    // no pointer, so the row stays a place to drag the window by.
    Row {
        objectName: "readNowHugeReadingTitlebarAccessory"
        visible: shell.titleBarHeight > 0
        x: 12
        y: (shell.titleBarHeight - height) / 2 + 2
        spacing: 12
        ReadNowOverlayPresentationControlCluster {
            objectName: "readNowHugeReadingControlCluster"
            anchors.verticalCenter: parent.verticalCenter
            colors: shell.colors
            presentation: "hugeReading"
            shellOpacity: shell.player.shellOpacity
            pressFeedbackEnabled: shell.player.pressFeedbackEnabled
            reduceMotion: shell.reduceMotion
            // After this press: a change of size can replace the window, and with it this view.
            onClose: Qt.callLater(shell.player.close)
            onMinimize: Qt.callLater(shell.player.minimize)
            onSelect: (presentation, reason) => Qt.callLater(shell.player.changePresentation, presentation, reason)
        }
        ReadNowBookBadge {
            objectName: "readNowHugeReadingBookBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: shell.player.hasBookBadge
            colors: shell.colors
            compact: false
            symbolName: shell.player.bookBadgeSymbol
            statusText: shell.player.bookBadgeStatusText
            showsText: shell.player.bookBadgeShowsText
        }
    }
    Text {
        objectName: "readNowHugeReadingTitle"
        visible: shell.titleBarHeight > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 2
        height: shell.titleBarHeight
        verticalAlignment: Text.AlignVCenter
        text: "Vevozozu"
        color: shell.colors.primaryText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        maximumLineCount: 1
        Accessible.name: text
    }

    Column {
        id: stack
        anchors.fill: parent
        anchors.topMargin: shell.titleBarHeight
        spacing: 0

        Item {
            objectName: "readNowHugeReadingTransportHeader"
            width: parent.width
            height: transport.height + 16
            enabled: !shell.player.isShowingStopConfirmation
            ReadNowOverlayDualLaneTransport {
                id: transport
                x: 24
                y: 8
                width: parent.width - 48
                playPauseDiameter: 34
                showsQueueLane: shell.chrome.showsQueueLane
                transportControls: Row {
                    spacing: 4
                    ReadNowOverlayPlayPauseButton {
                        objectName: "readNowHugeReadingPlayPause"
                        player: shell.player
                        chrome: shell.chrome
                        reduceMotion: shell.reduceMotion
                        diameter: 34
                        symbolSize: 16
                    }
                    ReadNowStopButton {
                        objectName: "readNowHugeReadingStop"
                        player: shell.player
                        diameter: 34
                        reduceMotion: shell.reduceMotion
                        onAction: Qt.callLater(shell.player.stop)
                    }
                }
                currentLane: OverlayScrubberRow {
                    objectName: "readNowSentenceLane"
                    colors: shell.colors
                    elapsedText: shell.player.elapsedText
                    remainingText: shell.player.remainingLabelText
                    value: shell.player.elapsedSeconds
                    actualValue: shell.player.actualElapsedSeconds
                    total: shell.player.durationSeconds
                    contextText: shell.player.sourceTitle
                    statusText: ""
                    canStepBackward: shell.player.canStepToPreviousSentence
                    canStepForward: shell.player.canStepToNextSentence
                    stepBackwardHelpText: "Previous Sentence"
                    stepForwardHelpText: "Next Sentence"
                    onStepBackward: shell.player.stepSentence(-1)
                    onStepForward: shell.player.stepSentence(1)
                    onBegin: shell.chrome.beginScrub()
                    onChange: (seconds) => shell.player.scrubChanged(seconds)
                    onCommit: (seconds) => shell.chrome.commitScrub(seconds)
                }
                // The Playlist lane: dragging along its track previews the item under the pointer, a release
                // or a click on a number moves to it.
                queueLane: ReadNowPlaylistNavigatorRow {
                    objectName: "readNowPlaylistLane"
                    colors: shell.colors
                    elapsedText: shell.chrome.queueElapsedText
                    remainingText: shell.chrome.queueRemainingText
                    itemCount: shell.chrome.navigatorItemCount
                    currentIndex: shell.chrome.navigatorCurrentIndex
                    targetIndex: shell.chrome.navigatorTargetIndex
                    contextText: shell.chrome.queueContextText
                    statusText: shell.chrome.queueStatusText
                    canStepBackward: shell.player.canStepToPreviousQueueItem
                    canStepForward: shell.player.canStepToNextQueueItem
                    onStepBackward: shell.player.stepQueueItem(-1)
                    onStepForward: shell.player.stepQueueItem(1)
                    onPreviewItem: (index) => shell.chrome.previewPlaylistItem(index)
                    onCommitItem: (index) => shell.chrome.commitPlaylistItem(index)
                    onCancelInteraction: shell.chrome.cancelPlaylistNavigation()
                }
            }
        }

        Rectangle {
            objectName: "readNowHugeReadingDivider"
            width: parent.width
            height: 1
            color: shell.dividerColor
        }
        Item {
            objectName: "readNowHugeReadingToolbarRow"
            visible: shell.chrome.hasAppState
            width: parent.width
            height: visible ? toolbar.height + 17 : 0
            Item {
                id: toolbar
                x: 24
                y: 8
                width: parent.width - 48
                height: Math.max(30, panelsControl.height, toolbarLoader.height)
                Loader {
                    id: toolbarLoader
                    objectName: "readNowHugeReadingVoiceToolbar"
                    anchors.left: parent.left
                    anchors.right: panelsControl.left
                    anchors.rightMargin: active ? 8 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    active: !!shell.voiceToolbar
                    onActiveChanged: load()
                    Component.onCompleted: load()
                    function load() {
                        if (active)
                            setSource(shell.voiceToolbar.source, shell.voiceToolbar.properties)
                    }
                }
                Loader {
                    id: panelsControl
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    active: shell.panels !== null
                    sourceComponent: HugeReadingPanelsControl {
                        panels: shell.panels
                        player: shell.player
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: shell.dividerColor
            }
        }

        ReadNowHugeReadingView {
            objectName: "readNowHugeReadingText"
            width: parent.width
            height: stack.height - y
            player: shell.player
            readingContent: shell.readingContent
            reader: shell.reader
            gettingStarted: shell.gettingStarted
            sidePaneSplit: shell.sidePaneSplit
            sidePane: shell.chrome.hasAppState && shell.panels !== null && shell.panels.isSelected ? sidePaneView : null
        }
        Component {
            id: sidePaneView
            HugeReadingSidePaneView {
                panels: shell.panels
                player: shell.player
                playlistPane: shell.playlistPane
                statisticsPane: shell.statisticsPane
                experimentsPane: shell.experimentsPane
            }
        }
    }
}
