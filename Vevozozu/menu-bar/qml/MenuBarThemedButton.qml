import QtQuick

// A plain button of the popover's panels on a rounded card, in the palette's colours.
Rectangle {
    id: button
    required property var colors
    property string title
    property string symbol: ""
    property bool emphasized: false
    property bool highlighted: false
    signal clicked()
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    implicitWidth: Math.max(68, content.implicitWidth + 24)
    implicitHeight: content.implicitHeight + 16
    radius: 7
    color: colors.surface
    border.width: highlighted && enabled ? 2 : 1
    border.color: highlighted && enabled ? colors.accent : withAlpha(colors.outline, 0.14)
    scale: area.pressed ? 0.98 : 1.0
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        MenuBarSymbol { visible: button.symbol.length > 0; anchors.verticalCenter: parent.verticalCenter; name: button.symbol; tint: button.colors.accent }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            font.pixelSize: 13
            font.weight: button.emphasized ? Font.DemiBold : Font.Normal
            color: button.enabled ? button.colors.primaryText : button.colors.secondaryText
        }
    }
    MouseArea { id: area; anchors.fill: parent; enabled: button.enabled; onClicked: button.clicked() }
}
