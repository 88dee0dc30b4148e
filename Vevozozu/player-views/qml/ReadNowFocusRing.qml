import QtQuick

// The keyboard focus ring the menu-bar host draws around the selected control; always present, so moving
// the focus never changes the layout.
Rectangle {
    property bool focused: false
    property color accent
    anchors.fill: parent
    anchors.margins: -2
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Qt.rgba(accent.r, accent.g, accent.b, focused ? 0.9 * accent.a : 0)
}
