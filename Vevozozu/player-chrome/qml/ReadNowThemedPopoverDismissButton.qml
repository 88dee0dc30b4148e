import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The close button of a themed popover or sheet: an "xmark" in the secondary text colour, never focused.
Item {
    id: button
    objectName: "readNowThemedPopoverDismissButton"
    property ReadNowThemeColors themedPalette: null
    property string accessibilityLabel
    property string help
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")
    readonly property color tint: themedPalette ? themedPalette.secondaryText : fallback.systemSecondary
    signal action()

    width: 24
    height: 24
    activeFocusOnTab: false
    Accessible.role: Accessible.Button
    Accessible.name: accessibilityLabel
    function accessiblePressAction() { button.action() }

    ReadNowSymbol {
        anchors.centerIn: parent
        name: "xmark"
        tint: button.tint
        pointSize: 12
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.action()
        ToolTip.visible: containsMouse && button.help.length > 0
        ToolTip.text: button.help
        ToolTip.delay: 600
    }
}
