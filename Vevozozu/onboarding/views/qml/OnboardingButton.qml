import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// A button in the onboarding's colours: prominent (filled with the accent) or bordered.
Button {
    id: button
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property bool prominent: false
    property bool large: false
    property real minimumWidth: 0
    property color tint: appearance.accent
    // Dark text on a light accent, white on a dark one.
    readonly property color onTint: 0.2126 * tint.r + 0.7152 * tint.g + 0.0722 * tint.b > 0.6 ? "#1c1c1e" : "#ffffff"

    implicitWidth: Math.max(minimumWidth, label.implicitWidth + (large ? 36 : 24))
    implicitHeight: large ? 34 : 28
    Accessible.name: text

    contentItem: Text {
        id: label
        text: button.text
        font.pixelSize: button.large ? 14 : 13
        font.weight: button.prominent ? Font.DemiBold : Font.Medium
        color: button.prominent ? button.onTint : button.appearance.primaryText
        opacity: button.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 7
        color: button.prominent ? (button.down ? Qt.darker(button.tint, 1.15) : button.tint)
                                : button.appearance.withOpacity(button.appearance.primaryText, button.down ? 0.2 : 0.1)
        border.width: button.prominent ? 0 : 1
        border.color: button.appearance.withOpacity(button.appearance.secondaryText, 0.4)
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 9
            color: "transparent"
            border.width: 2
            border.color: button.appearance.withOpacity(button.tint, 0.6)
            visible: button.visualFocus
        }
    }
}
