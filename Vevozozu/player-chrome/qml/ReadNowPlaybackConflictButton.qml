import QtQuick
import QtQuick.Controls

// The chooser's buttons, also the notice's OK: filled (a rounded fill with a border, dimmed while
// pressed) or secondary (text only, faded while pressed). Takes no keyboard focus.
Item {
    id: button
    property string text
    property bool filled: true
    property color fill
    property color foreground
    property color border
    signal clicked()

    implicitHeight: label.implicitHeight + (filled ? 16 : 4)
    Accessible.role: Accessible.Button
    Accessible.name: text
    function accessiblePressAction() { button.clicked() }

    function faded(c, x) { return Qt.rgba(c.r, c.g, c.b, c.a * x) }

    Rectangle {
        visible: button.filled
        anchors.fill: parent
        radius: 8
        color: button.fill
        opacity: mouse.pressed ? 0.72 : 1
    }
    Rectangle {
        visible: button.filled
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: button.border
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: button.filled ? Font.DemiBold : Font.Medium
        color: button.filled ? button.foreground : button.faded(button.foreground, mouse.pressed ? 0.65 : 1)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
