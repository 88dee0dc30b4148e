import QtQuick

// A round control's hover light: a circle of the tint at 0.12 behind the content while the pointer is over
// it and the control is enabled. The hover state follows the pointer also while disabled.
Rectangle {
    property color tint
    property bool enabledForHover: true
    property alias hovered: hover.hovered
    anchors.fill: parent
    radius: width / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, enabledForHover && hover.hovered ? 0.12 * tint.a : 0)
    HoverHandler { id: hover }
}
