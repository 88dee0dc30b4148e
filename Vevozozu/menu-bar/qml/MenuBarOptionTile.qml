import QtQuick

// One choice of a set-up section: selected with a tint and a checkmark.
Rectangle {
    id: tile
    required property var colors
    property string value
    property string title
    property string symbol: ""
    property string selectedValue
    signal chosen(string value)
    readonly property bool selected: value === selectedValue
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    objectName: "menuBarBookTile." + value
    height: tileContent.implicitHeight + 14
    radius: 8
    color: colors.surface
    border.width: selected ? 2 : 1
    border.color: selected ? withAlpha(colors.selectionTint, 0.58) : withAlpha(colors.outline, 0.14)
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.checked: selected
    Accessible.onPressAction: tile.chosen(tile.value)
    Rectangle { anchors.fill: parent; radius: 8; color: tile.selected ? tile.withAlpha(tile.colors.selectionTint, 0.22) : "transparent" }
    Row {
        id: tileContent
        anchors.centerIn: parent
        spacing: 5
        MenuBarSymbol { visible: tile.symbol.length > 0; anchors.verticalCenter: parent.verticalCenter; name: tile.symbol; tint: tile.colors.primaryText }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            // A long title shrinks to fit its share of the row rather than run past the tile.
            width: Math.min(implicitWidth, tile.width - 16 - (tile.symbol.length > 0 ? 18 : 0) - (tile.selected ? 16 : 0))
            text: tile.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideRight
            color: tile.colors.primaryText
        }
        MenuBarSymbol { visible: tile.selected; anchors.verticalCenter: parent.verticalCenter; name: "checkmark"; pointSize: 11; tint: tile.colors.accent }
    }
    MouseArea { anchors.fill: parent; onClicked: tile.chosen(tile.value) }
}
