import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerChromeControls

// The small round button that stops the current read, tinted with the theme's accent. Its hosts pass the
// player and the diameter (24 in the icon pill, 34 in the Diva Vazovud View) and place it; it registers no
// interaction region of its own.
Item {
    id: button
    objectName: "readNowStopButton"
    required property QtObject player // the player's view model: colors, canStop, pressFeedbackEnabled
    property real diameter: 24
    property bool reduceMotion: false
    readonly property color tint: player.colors.accent
    readonly property bool hovered: hover.hovered
    signal action()

    width: diameter
    height: diameter
    enabled: player.canStop
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: "Stop Reading"
    function accessiblePressAction() { if (enabled) button.action() }

    ReadNowControlHover {
        id: hover
        objectName: "readNowStopButtonHover"
        tint: button.tint
        enabledForHover: button.player.canStop
    }
    ReadNowOverlayChromePressFeedbackButtonStyle {
        id: style
        objectName: "readNowStopButtonPress"
        anchors.fill: parent
        isEnabled: button.player.pressFeedbackEnabled
        reduceMotion: button.reduceMotion
        hitShape: frame.shape
        onClicked: button.action()
        ReadNowControlHitFrame {
            id: frame
            anchors.centerIn: parent
            diameter: button.diameter
            ReadNowSymbol {
                name: "stop.fill"
                tint: button.tint
                pointSize: 10
            }
        }
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: "Stop Reading"
    ToolTip.delay: 600
}
