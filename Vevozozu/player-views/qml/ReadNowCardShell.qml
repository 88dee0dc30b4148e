import QtQuick

// The card's layers, bottom to top: the backdrop tint (there is no behind-window blur here, so a tint at
// the card's opacity takes its place), the theme fill, the edge outline, the pulse ring, the finish wash
// and the finish edge highlight just inside the outline. A window that cannot be translucent gets square
// corners: the desktop could not show through the rounded ones.
Item {
    id: shell
    property var player
    property real radius: 18
    property bool pulsing: false
    readonly property var colors: player.colors
    readonly property real cornerRadius: player.opaqueWindow ? 0 : radius

    Rectangle {
        anchors.fill: parent
        radius: shell.cornerRadius
        visible: player.backdropTintOpacity > 0
        color: colors.withOpacity(colors.barBackground, player.backdropTintOpacity)
    }
    Rectangle {
        objectName: "readNowCardFill"
        anchors.fill: parent
        radius: shell.cornerRadius
        color: colors.withOpacity(colors.barBackground, player.cardFillOpacity)
    }
    Rectangle {
        objectName: "readNowCardOutline"
        anchors.fill: parent
        radius: shell.cornerRadius
        color: "transparent"
        visible: player.outlineWidth > 0
        border.width: player.outlineWidth
        border.color: colors.withOpacity(player.outlineColor, player.outlineOpacity)
    }
    Rectangle {
        objectName: "readNowCardPulseRing"
        anchors.fill: parent
        radius: shell.cornerRadius
        color: "transparent"
        visible: shell.pulsing
        border.width: player.outlineWidth + 1.5
        border.color: colors.withOpacity(colors.accent, 0.8)
    }
    Canvas {
        id: finish
        anchors.fill: parent
        property var fillStops: player.shellFillStops
        property var edgeStops: player.shellEdgeStops
        property real inset: player.outlineWidth
        property real cornerRadius: shell.cornerRadius
        onFillStopsChanged: requestPaint()
        onEdgeStopsChanged: requestPaint()
        onInsetChanged: requestPaint()
        onCornerRadiusChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        function roundedRect(ctx, x, y, w, h, r) {
            ctx.beginPath()
            ctx.roundedRect(x, y, w, h, r, r)
            ctx.closePath()
        }
        function gradient(ctx, stops) {
            const g = ctx.createLinearGradient(0, 0, 0, height)
            for (const stop of stops)
                g.addColorStop(stop.location, stop.color)
            return g
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (fillStops.length > 0) {
                roundedRect(ctx, 0, 0, width, height, shell.cornerRadius)
                ctx.fillStyle = gradient(ctx, fillStops)
                ctx.fill()
            }
            if (edgeStops.length > 0) {
                roundedRect(ctx, inset + 0.5, inset + 0.5, width - 2 * inset - 1, height - 2 * inset - 1,
                            Math.max(shell.cornerRadius - inset, 0))
                ctx.lineWidth = 1
                ctx.strokeStyle = gradient(ctx, edgeStops)
                ctx.stroke()
            }
        }
    }
}
