import QtQuick

// Previous, the optional position chip and next, with the focus rings the menu-bar host drives.
Row {
    id: controls
    property var colors
    property bool showsCompactPosition: true
    property bool showsEmptyPositionPlaceholder: true
    property bool hasPosition: false
    property string positionText
    property string positionAccessibilityValue: "Empty"
    property bool canStepBackward: false
    property bool canStepForward: false
    property string focusedControl: "" // previous, position, next
    signal stepBackward()
    signal stepForward()
    signal openPlaylist()

    spacing: showsCompactPosition ? 4 : 6

    OverlayQueueNavigationButton {
        objectName: "readNowPreviousPlaylistItem"
        anchors.verticalCenter: parent.verticalCenter
        direction: "previous"
        helpText: "Previous Playlist item"
        colors: controls.colors
        enabled: controls.canStepBackward
        onClicked: controls.stepBackward()
        ReadNowFocusRing { focused: controls.focusedControl === "previous"; accent: controls.colors.accent }
    }
    OverlayPlaylistPositionButton {
        objectName: "readNowPlaylistPosition"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.showsCompactPosition && (controls.hasPosition || controls.showsEmptyPositionPlaceholder)
        colors: controls.colors
        hasPosition: controls.hasPosition
        positionText: controls.positionText
        accessibilityValue: controls.positionAccessibilityValue
        onClicked: controls.openPlaylist()
        ReadNowFocusRing { focused: controls.focusedControl === "position"; accent: controls.colors.accent }
    }
    OverlayQueueNavigationButton {
        objectName: "readNowNextPlaylistItem"
        anchors.verticalCenter: parent.verticalCenter
        direction: "next"
        helpText: "Next Playlist item"
        colors: controls.colors
        enabled: controls.canStepForward
        onClicked: controls.stepForward()
        ReadNowFocusRing { focused: controls.focusedControl === "next"; accent: controls.colors.accent }
    }
}
