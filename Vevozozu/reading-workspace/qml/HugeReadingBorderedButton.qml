import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// A bordered reader button: an optional symbol and an optional title on a light fill, in the large
// view's colours.
Item {
    id: button
    required property var colors
    property string symbol
    property string title
    property string helpText
    property string accessibleName: title
    signal clicked()

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 24
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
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
            tint: colors.systemPrimary
            pointSize: 12
        }
        Text {
            visible: button.title !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            color: colors.systemPrimary
            font.pixelSize: 13
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
