import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerChromeControls

// One round button of the presentation control cluster. While the pointer is over it and it is enabled,
// its token is in the registry's hover set, so that no press in the player moves the window meanwhile.
Item {
    id: button
    required property var spec // {recipe, symbol, diagnosticToken, label, help, isEnabled}
    property var colors
    property real diameter: 24
    property bool pressFeedbackEnabled: true
    property bool reduceMotion: false
    readonly property string diagnosticToken: spec.diagnosticToken
    readonly property bool isHovered: hover.hovered
    property string hoverToken: ""
    signal triggered()

    width: diameter
    height: diameter
    enabled: spec.isEnabled
    Accessible.role: Accessible.Button
    Accessible.name: spec.label
    function accessiblePressAction() { if (button.enabled) button.triggered() }

    function updateHover() {
        if (hoverToken.length > 0)
            ReadNowPlayerChromeInteractionRegions.setHovered(hoverToken, false)
        hoverToken = hover.hovered && button.enabled ? diagnosticToken : ""
        if (hoverToken.length > 0)
            ReadNowPlayerChromeInteractionRegions.setHovered(hoverToken, true)
    }
    Component.onDestruction: if (hoverToken.length > 0) ReadNowPlayerChromeInteractionRegions.setHovered(hoverToken, false)

    HoverHandler {
        id: hover
        onHoveredChanged: button.updateHover()
    }
    Rectangle {
        objectName: "readNowPresentationControlHover"
        anchors.fill: parent
        radius: width / 2
        color: button.colors.withOpacity(button.colors.primaryText, 0.72)
        opacity: button.enabled && hover.hovered ? 0.12 : 0
    }
    ReadNowOverlayChromePressFeedbackButtonStyle {
        anchors.fill: parent
        isEnabled: button.pressFeedbackEnabled
        reduceMotion: button.reduceMotion
        interactionTarget: frame.shape
        interactionRegionIsEnabled: button.enabled
        diagnosticToken: button.diagnosticToken
        hitShape: frame.shape
        onClicked: button.triggered()
        ReadNowControlHitFrame {
            id: frame
            anchors.centerIn: parent
            diameter: button.diameter
            ReadNowSymbol {
                name: button.spec.symbol
                tint: button.colors.withOpacity(button.colors.primaryText, 0.72)
                pointSize: 12
            }
        }
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: spec.help
    ToolTip.delay: 600
}
