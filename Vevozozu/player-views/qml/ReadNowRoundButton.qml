import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls
import Vevozozu.PlayerViews

// A round transport button: a symbol in a circle whose whole disc takes clicks and hover, lit while hovered.
Item {
    id: button
    property string symbol
    property color tint
    property color hoverTint: tint
    property bool hoverEnabled: enabled
    property string helpText
    property real symbolSize: 13
    property real symbolOffsetX: 0
    property bool focusRingVisible: false
    property color focusRingColor: tint
    readonly property bool hovered: hover.hovered
    signal clicked()

    width: 24
    height: 24
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: helpText
    function accessiblePressAction() { if (enabled) button.clicked() }

    ReadNowControlHover {
        id: hover
        tint: button.hoverTint
        enabledForHover: button.hoverEnabled
    }
    ReadNowSymbol {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: button.symbolOffsetX
        name: button.symbol
        tint: button.tint
        pointSize: button.symbolSize
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        containmentMask: ReadNowControlHitShape { circle: true; width: button.width; height: button.height }
        onClicked: button.clicked()
    }
    ToolTip.visible: hover.hovered && helpText.length > 0
    ToolTip.text: helpText
    ToolTip.delay: 600
    ReadNowFocusRing { focused: button.focusRingVisible; accent: button.focusRingColor }
}
