import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls
import Vevozozu.PlayerViews

// A small step button (Playlist item or sentence): 24 × 20, lit while hovered and enabled.
Item {
    id: button
    property string direction: "previous" // previous, next, previousSentence, nextSentence
    property string helpText
    property var colors
    property color hoverColor: colors.primaryText
    property real enabledOpacity: 0.72
    property real hoveredOpacity: 0.9
    property int effectTrigger: 0
    readonly property bool hovered: hover.hovered
    signal clicked()

    readonly property var symbols: ({ previous: "backward.end.fill", next: "forward.end.fill",
                                      previousSentence: "backward.frame.fill", nextSentence: "forward.frame.fill" })
    width: 24
    height: 20
    Accessible.role: Accessible.Button
    Accessible.name: helpText
    function accessiblePressAction() { if (enabled) mouse.clicked(null) }

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: colors.withOpacity(button.hoverColor, button.enabled && hover.hovered ? 0.12 : 0)
        border.width: 1
        border.color: colors.withOpacity(button.hoverColor, button.enabled && hover.hovered ? 0.35 : 0)
    }
    ReadNowSymbol {
        anchors.centerIn: parent
        name: button.symbols[button.direction]
        pointSize: 11
        tint: button.enabled ? colors.withOpacity(colors.primaryText, hover.hovered ? button.hoveredOpacity : button.enabledOpacity)
                             : colors.withOpacity(colors.secondaryText, 0.55)
    }
    HoverHandler { id: hover }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: button.enabled
        containmentMask: ReadNowControlHitShape { circle: false; width: button.width; height: button.height; cornerRadius: 7 }
        onClicked: {
            button.effectTrigger += 1
            button.clicked()
        }
    }
    ToolTip.visible: hover.hovered && helpText.length > 0
    ToolTip.text: helpText
    ToolTip.delay: 600
}
