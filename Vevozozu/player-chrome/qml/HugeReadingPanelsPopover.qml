import QtQuick
import Vevozozu.PlayerViews

// The side-panels menu: "Panels", a row per pane and, while one is shown, "Hide Panel", on the player's
// themed popover colours.
Rectangle {
    id: popover
    required property var control
    required property ReadNowPlayerViewModel player
    readonly property ReadNowThemeColors colors: player.colors
    objectName: "hugeReadingPanelsPopover"
    width: 270
    height: content.implicitHeight + 20
    radius: 10
    color: colors.barBackground
    border.width: 1
    border.color: colors.withOpacity(colors.accent, 0.35)

    Column {
        id: content
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8
        Text {
            objectName: "hugeReadingPanelsPopoverTitle"
            text: "Panels"
            color: popover.colors.primaryText
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Column {
            width: parent.width
            spacing: 2
            Repeater {
                model: popover.control.rows
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "hugeReadingPanelsRow" + index
                    width: parent.width
                    height: 28
                    radius: 6
                    color: hover.hovered ? popover.colors.withOpacity(popover.colors.accent, 0.16) : "transparent"
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.title
                    Accessible.onPressAction: popover.control.choose(index)
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        ReadNowSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.modelData.symbolName
                            tint: popover.colors.primaryText
                            pointSize: 13
                        }
                        Text {
                            objectName: "hugeReadingPanelsRowTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.title
                            color: popover.colors.primaryText
                            font.pixelSize: 13
                        }
                    }
                    HoverHandler { id: hover }
                    TapHandler { onTapped: popover.control.choose(row.index) }
                }
            }
        }
    }
}
