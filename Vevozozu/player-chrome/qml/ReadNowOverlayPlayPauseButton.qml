import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChromeControls

// The play/pause button of the large view and the icon pill: the state's symbol in the accent colour
// ("play.fill" nudged right so it looks centred) in a circle hit frame, lit while hovered, with the
// chrome's press feedback; disabled when there is nothing to pause or resume.
Item {
    id: button
    required property ReadNowPlayerViewModel player
    required property var chrome
    property real diameter: 34
    property real symbolSize: 16
    property bool reduceMotion: false
    readonly property color tint: player.colors.accent
    readonly property bool hovered: hover.hovered
    signal clicked()

    width: diameter
    height: diameter
    enabled: player.canTogglePause
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: player.playPauseTitle
    function accessiblePressAction() { if (enabled) button.player.togglePause() }

    ReadNowControlHover {
        id: hover
        tint: button.tint
        enabledForHover: button.player.canTogglePause
    }
    ReadNowOverlayChromePressFeedbackButtonStyle {
        anchors.fill: parent
        isEnabled: button.player.pressFeedbackEnabled
        reduceMotion: button.reduceMotion
        hitShape: frame.shape
        onClicked: {
            button.player.togglePause()
            button.clicked()
        }
        ReadNowControlHitFrame {
            id: frame
            anchors.centerIn: parent
            diameter: button.diameter
            ReadNowSymbol {
                objectName: "readNowPlayPauseSymbol"
                x: button.chrome.playPauseSymbolOffset
                name: button.player.pauseButtonSymbol
                tint: button.tint
                pointSize: button.symbolSize
            }
        }
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: player.playPauseTitle
    ToolTip.delay: 600
}
