import QtQuick

// A titled row of tiles, each an equal share of the width.
Column {
    id: section
    required property var colors
    property string title
    property var options: [] // [value, title, symbol]
    property string selectedValue
    signal chosen(string value)
    spacing: 5
    Text { text: section.title; font.pixelSize: 12; font.weight: Font.DemiBold; color: section.colors.primaryText }
    Row {
        id: tiles
        spacing: 5
        width: section.width
        Repeater {
            model: section.options
            delegate: MenuBarOptionTile {
                required property var modelData
                width: (tiles.width - tiles.spacing * (section.options.length - 1)) / section.options.length
                colors: section.colors
                value: modelData[0]
                title: modelData[1]
                symbol: modelData[2]
                selectedValue: section.selectedValue
                onChosen: (v) => section.chosen(v)
            }
        }
    }
}
