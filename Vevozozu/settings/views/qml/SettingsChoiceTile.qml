import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// A selectable tile: its content in a rounded frame, the accent outline while selected. Pressing it calls
// the action; the caller passes the new selection back.
AbstractButton {
    id: tile
    default property alias content: holder.data
    property bool isSelected: false
    property string accessibilityLabel
    property real contentInset: 10
    property real minimumHeight: 0

    focusPolicy: Qt.NoFocus
    implicitWidth: holder.childrenRect.width + 2 * contentInset
    implicitHeight: Math.max(minimumHeight, holder.childrenRect.height + 2 * contentInset)
    Accessible.name: accessibilityLabel
    Accessible.checked: isSelected

    background: Rectangle {
        radius: 9
        color: SettingsStyle.withOpacity(SettingsStyle.quaternary, 0.5)
        border.width: tile.isSelected ? 2 : 1
        border.color: tile.isSelected ? SettingsStyle.accent : SettingsStyle.withOpacity(SettingsStyle.primary, 0.18)
    }
    contentItem: Item {
        Item {
            id: holder
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
