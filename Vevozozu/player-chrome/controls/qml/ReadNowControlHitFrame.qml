import QtQuick
import Vevozozu.PlayerChromeControls

// A control label's frame and hit shape: a circle of `diameter`, or a rounded rectangle of `frameWidth` ×
// `frameHeight` with `cornerRadius`. The content is centred in it; `shape` is the containment mask.
Item {
    id: frame
    property bool circle: true
    property real diameter: 24
    property real frameWidth: diameter
    property real frameHeight: diameter
    property real cornerRadius: 0
    readonly property ReadNowControlHitShape shape: ReadNowControlHitShape {
        circle: frame.circle
        width: frame.width
        height: frame.height
        cornerRadius: frame.cornerRadius
    }
    default property alias content: centred.data

    width: circle ? diameter : frameWidth
    height: circle ? diameter : frameHeight
    containmentMask: shape
    Item {
        id: centred
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
