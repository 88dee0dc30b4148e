import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The trailing button of the large view's toolbar row: names the side pane shown beside the reading text
// and opens the menu that shows one or hides it.
Item {
    id: control
    required property var panels
    required property ReadNowPlayerViewModel player
    objectName: panels.identifier
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: panels.accessibilityLabel
    Accessible.description: panels.accessibilityValue
    function accessiblePressAction() { control.toggle() }

    function toggle() {
        const origin = control.mapToGlobal(0, 0)
        control.panels.toggle(Qt.rect(origin.x, origin.y, control.width, control.height))
    }

    ReadNowLabeledSelectionMenuLabel {
        id: label
        objectName: "hugeReadingPanelsControlLabel"
        title: control.panels.title
        systemName: control.panels.symbolName
        isSelected: control.panels.isSelected
        colors: control.player.colors
    }
    MouseArea {
        anchors.fill: parent
        onClicked: control.toggle()
    }
    ToolTip.visible: label.isHovered && !panels.isPresented
    ToolTip.text: panels.help
    ToolTip.delay: 600
}
