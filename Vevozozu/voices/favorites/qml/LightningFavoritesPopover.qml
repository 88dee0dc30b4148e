import QtQuick
import Vevozozu.PlayerViews

// The "⚡ Favorites" popover: the saved engine-and-voice pairs, then adding the current pair and opening
// the editor, on the themed popover surface of the player's theme.
Rectangle {
    id: popover
    required property var model
    readonly property var colors: ReadNowThemes.colors(model.theme)
    function faded(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    objectName: "lightningFavoritesPopover"
    width: 340
    implicitHeight: content.implicitHeight + 20
    height: implicitHeight
    radius: 10
    color: colors.barBackground
    border.width: 1
    border.color: faded(colors.accent, 0.35)

    Column {
        id: content
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8

        Text {
            objectName: "lightningFavoritesTitle"
            text: "⚡ Favorites"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: popover.colors.primaryText
        }
        Item {
            width: parent.width
            visible: !popover.model.hasFavorites
            implicitHeight: emptyText.implicitHeight + 16
            height: visible ? implicitHeight : 0
            Text {
                id: emptyText
                objectName: "lightningFavoritesEmpty"
                x: 10
                y: 8
                text: "No ⚡ Favorites Yet"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: popover.colors.secondaryText
            }
        }
        Column {
            objectName: "lightningFavoritesRows"
            visible: popover.model.hasFavorites
            x: 8
            width: parent.width - 16
            topPadding: 8
            bottomPadding: 8
            spacing: 4
            Repeater {
                model: popover.model.rows
                LightningFavoriteSelectionRow {
                    required property var modelData
                    item: modelData
                    colors: popover.colors
                    onSelect: popover.model.select(modelData.id)
                    onPreview: popover.model.preview(modelData.id)
                }
            }
        }
        Rectangle {
            objectName: "lightningFavoritesDivider"
            width: parent.width
            height: 1
            color: popover.faded(popover.colors.primaryText, 0.16)
        }
        Column {
            width: parent.width
            spacing: 2
            LightningFavoritesAction {
                objectName: "lightningFavoritesAddCurrent"
                title: "Add Current Engine + Voice"
                symbol: "plus"
                actionEnabled: popover.model.canAddCurrent
                colors: popover.colors
                onTriggered: popover.model.addCurrent()
            }
            LightningFavoritesAction {
                objectName: "lightningFavoritesEditFavorites"
                visible: popover.model.hasFavorites
                title: "Edit Favorites…"
                symbol: "slider.horizontal.3"
                colors: popover.colors
                onTriggered: popover.model.openEditor()
            }
        }
    }
}
