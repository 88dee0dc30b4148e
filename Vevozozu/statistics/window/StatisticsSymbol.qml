import QtQuick

// A symbol the view names ("xmark", "clock", …), drawn with the desktop font where it has the glyph and
// with a small drawing where it has not. The name is the item's objectName.
Item {
    id: symbol
    property string name
    property color color: "black"
    property real size: 14
    objectName: name
    implicitWidth: size
    implicitHeight: size

    readonly property var glyphs: ({
        "xmark": "\u2715",
        "exclamationmark.triangle": "\u26A0",
        "clock": "\u25F7"
    })

    Text {
        anchors.centerIn: parent
        visible: symbol.glyphs[symbol.name] !== undefined
        text: symbol.glyphs[symbol.name] || ""
        color: symbol.color
        font.pixelSize: symbol.size
    }

    Canvas {
        anchors.fill: parent
        visible: symbol.glyphs[symbol.name] === undefined
        onPaint: {
            const c = getContext("2d")
            const s = Math.min(width, height)
            c.reset()
            c.strokeStyle = symbol.color
            c.fillStyle = symbol.color
            c.lineWidth = Math.max(1, s / 12)
            if (symbol.name === "pause.circle") {
                c.beginPath()
                c.arc(s / 2, s / 2, s / 2 - c.lineWidth, 0, 2 * Math.PI)
                c.stroke()
                c.fillRect(s * 0.36, s * 0.3, s * 0.09, s * 0.4)
                c.fillRect(s * 0.55, s * 0.3, s * 0.09, s * 0.4)
            } else if (symbol.name === "trash.slash") {
                c.beginPath()
                c.moveTo(s * 0.15, s * 0.25); c.lineTo(s * 0.85, s * 0.25)
                c.moveTo(s * 0.4, s * 0.25); c.lineTo(s * 0.4, s * 0.12); c.lineTo(s * 0.6, s * 0.12); c.lineTo(s * 0.6, s * 0.25)
                c.moveTo(s * 0.25, s * 0.25); c.lineTo(s * 0.3, s * 0.9); c.lineTo(s * 0.7, s * 0.9); c.lineTo(s * 0.75, s * 0.25)
                c.moveTo(s * 0.1, s * 0.1); c.lineTo(s * 0.9, s * 0.95)
                c.stroke()
            }
        }
        onVisibleChanged: requestPaint()
        Component.onCompleted: requestPaint()
    }
}
