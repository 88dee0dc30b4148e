import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// A round checkmark and a title; the mark is filled with the accent colour while on.
Item {
    id: toggle
    required property var colors
    property string title
    property bool isOn: false
    property string helpText
    signal toggled(bool on)

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 24
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: isOn
    Accessible.description: isOn ? "On" : "Off"
    Accessible.onToggleAction: toggle.toggled(!toggle.isOn)
    ToolTip.visible: helpText !== "" && mouse.containsMouse
    ToolTip.text: helpText
    ToolTip.delay: 800

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: colors.withOpacity(colors.systemPrimary, mouse.containsMouse ? 0.08 : 0)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        Rectangle {
            objectName: "hugeReadingCheckmark"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: toggle.isOn ? colors.systemAccent : "transparent"
            border.width: 1.5
            border.color: toggle.isOn ? colors.systemAccent : colors.systemSecondary
            ReadNowSymbol {
                anchors.centerIn: parent
                visible: toggle.isOn
                name: "checkmark"
                tint: "white"
                pointSize: 10
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.title
            color: colors.systemPrimary
            font.pixelSize: 13
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: toggle.toggled(!toggle.isOn)
    }
}
