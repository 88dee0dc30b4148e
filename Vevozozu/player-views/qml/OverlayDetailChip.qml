import QtQuick
import QtQuick.Controls

// One reading detail as coloured text; the RTF chip explains itself in its tooltip.
Text {
    id: root
    property var chip: ({})
    property real horizontalPadding: 7
    property real verticalPadding: 5
    text: chip.text || ""
    color: chip.color || "transparent"
    font.pixelSize: 10
    font.weight: Font.DemiBold
    elide: Text.ElideRight
    maximumLineCount: 1
    leftPadding: horizontalPadding
    rightPadding: horizontalPadding
    topPadding: verticalPadding
    bottomPadding: verticalPadding
    Accessible.description: chip.help || ""
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && (chip.help || "").length > 0
    ToolTip.text: chip.help || ""
    ToolTip.delay: 600
}
