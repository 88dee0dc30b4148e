import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// A bordered pane button: an optional symbol and a title on a light fill; destructive ones in red.
Item {
    id: button
    required property var colors
    property string symbol
    property string title
    property bool destructive: false
    property string helpText
    readonly property color tint: destructive ? colors.systemRed : colors.systemPrimary
    signal clicked()

    implicitWidth: row.implicitWidth + 18
    implicitHeight: 26
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: helpText
    Accessible.onPressAction: if (enabled) button.clicked()
    ToolTip.visible: helpText !== "" && mouse.containsMouse
    ToolTip.text: helpText
    ToolTip.delay: 800

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: mouse.pressed ? colors.withOpacity(colors.systemPrimary, 0.14)
                             : colors.withOpacity(colors.systemPrimary, mouse.containsMouse ? 0.09 : 0.05)
        border.width: 1
        border.color: colors.withOpacity(colors.systemSeparator, 0.9)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        ReadNowSymbol {
            visible: button.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            tint: button.tint
            pointSize: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            color: button.tint
            font.pixelSize: 13
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
