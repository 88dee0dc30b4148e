import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The side-panels menu: "Panels", a row per pane and, while one is shown, "Hide Panel", dressed for the
// player's theme.
ReadNowThemedPopoverChrome {
    id: popover
    required property var control
    objectName: "hugeReadingPanelsPopover"
    ownWindow: true
    cornerRadius: 10
    width: 270
    height: content.implicitHeight

    Column {
        id: content
        width: 270
        padding: 10
        spacing: 8
        Text {
            objectName: "hugeReadingPanelsPopoverTitle"
            text: "Panels"
            color: popover.foreground
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        ReadNowThemedActionList {
            objectName: "hugeReadingPanelsActions"
            width: parent.width - 2 * parent.padding
            padding: 0
            themedPalette: popover.themedPalette
            interactionStyle: "pointerOnly"
            actions: popover.control.rows.map((row, index) => ({
                title: row.title,
                systemImage: row.symbolName,
                isEnabled: true,
                action: function () { popover.control.choose(index) }
            }))
        }
    }
}
