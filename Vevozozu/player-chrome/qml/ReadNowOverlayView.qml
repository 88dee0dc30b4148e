import QtQuick
import Vevozozu.PlayerViews

// The floating player's content in every presentation: the large view in its shell, the mini strip, or
// the icon pill. A size change with the accent effect lights the shell's edge for a moment.
Item {
    id: root
    objectName: "readNowOverlayView"
    required property ReadNowPlayerViewModel player
    required property var chrome
    property var panels: null
    property bool reduceMotion: false
    property real titleBarHeight: 0
    property Component readingContent: null
    property var reader: null
    property var gettingStarted: null
    property var voiceToolbar: null
    property var playlistPane: null
    property var statisticsPane: null
    property var experimentsPane: null
    // The divider between the large view's reader and its side pane, or null for a pane at its minimum.
    property var sidePaneSplit: null
    property bool isPulsingSizeTransition: false

    // The compact views take no input while the stop confirmation shows; the large view disables its
    // transport header itself.
    enabled: chrome.takesInput

    Loader {
        id: content
        objectName: "readNowOverlayContent"
        anchors.centerIn: parent
        sourceComponent: chrome.presentation === "hugeReading" ? huge
                       : chrome.presentation === "iconPill" ? pill : strip
    }
    Component {
        id: huge
        ReadNowOverlayHugeReadingShell {
            width: root.width
            height: root.height
            player: root.player
            chrome: root.chrome
            panels: root.panels
            pulsing: root.isPulsingSizeTransition
            reduceMotion: root.reduceMotion
            titleBarHeight: root.titleBarHeight
            readingContent: root.readingContent
            reader: root.reader
            gettingStarted: root.gettingStarted
            voiceToolbar: root.voiceToolbar
            playlistPane: root.playlistPane
            statisticsPane: root.statisticsPane
            experimentsPane: root.experimentsPane
            sidePaneSplit: root.sidePaneSplit
        }
    }
    Component {
        id: strip
        ReadNowMiniStripView {
            player: root.player
            reduceMotion: root.reduceMotion
        }
    }
    Component {
        id: pill
        ReadNowOverlayIconPill {
            player: root.player
            chrome: root.chrome
            pulsing: root.isPulsingSizeTransition
            reduceMotion: root.reduceMotion
        }
    }

    property var lastTransitionID
    Component.onCompleted: lastTransitionID = player.transitionID
    Connections {
        target: root.player
        function onStateChanged() {
            if (root.player.transitionID === root.lastTransitionID)
                return
            root.lastTransitionID = root.player.transitionID
            root.isPulsingSizeTransition = root.chrome.pulsesForTransition(root.reduceMotion)
            if (root.isPulsingSizeTransition)
                pulseReset.restart()
        }
    }
    Timer {
        id: pulseReset
        interval: 120
        onTriggered: root.isPulsingSizeTransition = false
    }
}
