import QtQuick
import Vevozozu.PlayerViews

// The play/pause button of the large view and the icon pill: the state's symbol in the accent colour
// ("play.fill" nudged right so it looks centred), lit while hovered, disabled when there is nothing to
// pause or resume.
ReadNowRoundButton {
    id: button
    required property ReadNowPlayerViewModel player
    required property var chrome
    property real diameter: 34
    width: diameter
    height: diameter
    symbol: player.pauseButtonSymbol
    symbolOffsetX: chrome.playPauseSymbolOffset
    tint: player.colors.accent
    hoverEnabled: player.canTogglePause
    enabled: player.canTogglePause
    helpText: player.playPauseTitle
    onClicked: player.togglePause()
}
