import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The "⚡ Favorites" editor: every favourite as a row that a drag on its handle moves, with its preview
// clip's state, play, regenerate and remove; "No ⚡ Favorites Yet" when there are none.
Item {
    id: editor
    objectName: "lightningFavoritesEditor"
    required property var model
    readonly property var rows: model.rows
    readonly property real rowPitch: 50
    width: content.implicitWidth + 28
    height: content.implicitHeight + 28

    ReadNowThemedPopoverChrome {
        id: chrome
        anchors.fill: parent
        theme: editor.model.theme
        ownWindow: true
        cornerRadius: 10
    }
    VoicePickerColors {
        id: editorColors
        themedPalette: chrome.themedPalette
    }
    Column {
        id: content
        x: 14
        y: 14
        spacing: 12
        Item {
            objectName: "lightningFavoritesEditorHeader"
            width: editor.rows.length > 0 ? list.width : empty.width
            height: Math.max(title.implicitHeight, close.height)
            Text {
                id: title
                objectName: "lightningFavoritesEditorTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "⚡ Favorites"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: editorColors.primary
            }
            ReadNowThemedPopoverDismissButton {
                id: close
                objectName: "lightningFavoritesEditorClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                themedPalette: chrome.themedPalette
                accessibilityLabel: "Close favorites"
                help: "Close"
                onAction: editor.model.close()
            }
        }
        Item {
            id: empty
            objectName: "lightningFavoritesEditorEmpty"
            visible: editor.rows.length === 0
            width: 420
            height: visible ? 160 : 0
            Column {
                anchors.centerIn: parent
                spacing: 10
                VoicePickerSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "bolt"
                    tint: editorColors.secondary
                    pointSize: 34
                }
                Text {
                    objectName: "lightningFavoritesEditorEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No ⚡ Favorites Yet"
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: editorColors.secondary
                }
            }
        }
        Rectangle {
            id: list
            objectName: "lightningFavoritesEditorList"
            visible: editor.rows.length > 0
            width: 560
            height: visible ? editor.model.listHeight : 0
            radius: 8
            color: chrome.themedPalette ? chrome.themedPalette.protectedSurface : "transparent"
            clip: true
            Flickable {
                id: scroller
                anchors.fill: parent
                contentHeight: column.height + 28
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: column
                    x: 10
                    y: 14
                    width: parent.width - 20
                    Repeater {
                        model: editor.rows
                        LightningFavoriteEditorRow {
                            required property var modelData
                            required property int index
                            objectName: "lightningFavoritesEditorRow." + modelData.id
                            width: column.width
                            height: editor.rowPitch
                            item: modelData
                            colors: editorColors
                            rowIndex: index
                            rowCount: editor.rows.length
                            pitch: editor.rowPitch
                            onPreview: editor.model.preview(modelData.id)
                            onRefresh: editor.model.regenerate(modelData.id)
                            onRemove: editor.model.remove(modelData.id)
                            onMoveRequested: (from, to) => editor.model.move(from, to)
                        }
                    }
                }
            }
        }
    }
}
