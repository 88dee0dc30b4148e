import QtQuick

// The viewfinder symbol: four corner brackets.
Item {
    id: finder
    property real size: 16
    property color color
    readonly property real stroke: Math.max(1.5, size / 9)
    readonly property real arm: size * 0.32
    width: size
    height: size
    Repeater {
        model: 4
        Item {
            x: (index % 2) ? finder.size - finder.arm : 0
            y: (index > 1) ? finder.size - finder.arm : 0
            width: finder.arm
            height: finder.arm
            Rectangle {
                width: finder.arm; height: finder.stroke; color: finder.color
                y: (index > 1) ? finder.arm - finder.stroke : 0
            }
            Rectangle {
                width: finder.stroke; height: finder.arm; color: finder.color
                x: (index % 2) ? finder.arm - finder.stroke : 0
            }
        }
    }
}
