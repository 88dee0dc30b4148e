import QtQuick
import QtQuick.Controls

// One favourite in the editor: drag handle, preview button, title (with "Selected" for the current pair),
// the clip's status, regenerate and remove. A drag on the handle lifts the row; dropping it between other
// rows asks for the move in the list's terms (the row lands before the row now at `to`).
Item {
    id: row
    property var item
    property VoicePickerColors colors
    property int rowIndex: 0
    property int rowCount: 1
    property real pitch: 50
    signal preview()
    signal refresh()
    signal remove()
    signal moveRequested(int from, int to)
    z: handleArea.drag.active ? 2 : 1

    Item {
        id: body
        width: row.width
        height: row.height
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: 2
            radius: 6
            visible: handleArea.drag.active
            color: row.colors.faded(row.colors.accent, 0.12)
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 4
            width: parent.width - 8
            spacing: 10

            Item {
                objectName: "lightningFavoriteEditorHandle"
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 24
                VoicePickerSymbol {
                    anchors.centerIn: parent
                    name: "line.3.horizontal"
                    tint: row.colors.secondary
                    pointSize: 13
                }
                MouseArea {
                    id: handleArea
                    anchors.fill: parent
                    cursorShape: Qt.OpenHandCursor
                    drag.target: body
                    drag.axis: Drag.YAxis
                    drag.minimumY: -row.rowIndex * row.pitch
                    drag.maximumY: (row.rowCount - 1 - row.rowIndex) * row.pitch
                    drag.threshold: 2
                    onReleased: {
                        const to = Math.max(0, Math.min(row.rowCount - 1, Math.round(row.rowIndex + body.y / row.pitch)))
                        body.y = 0
                        if (to !== row.rowIndex)
                            row.moveRequested(row.rowIndex, to > row.rowIndex ? to + 1 : to)
                    }
                }
            }
            Item {
                objectName: "lightningFavoriteEditorPreview"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 24
                enabled: row.item.previewEnabled
                opacity: enabled ? 1 : 0.45
                Accessible.role: Accessible.Button
                Accessible.name: "Play Preview"
                Accessible.description: row.item.previewHelp
                Accessible.onPressAction: row.preview()
                VoicePickerSymbol {
                    objectName: "lightningFavoriteEditorPreviewSymbol"
                    anchors.centerIn: parent
                    name: row.item.previewSymbol
                    tint: row.colors.accent
                    pointSize: 16
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: row.preview()
                    ToolTip.visible: containsMouse
                    ToolTip.text: row.item.previewHelp
                    ToolTip.delay: 600
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 18 - 20 - 105 - 20 - 20 - 5 * parent.spacing
                spacing: 2
                Text {
                    objectName: "lightningFavoriteEditorTitle"
                    width: parent.width
                    text: row.item.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: row.colors.role(row.item.titleRole)
                }
                Text {
                    objectName: "lightningFavoriteEditorSelected"
                    visible: row.item.isCurrent
                    text: "Selected"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: row.colors.progressStatus
                }
            }
            Row {
                objectName: "lightningFavoriteEditorStatus"
                anchors.verticalCenter: parent.verticalCenter
                width: 105
                spacing: 4
                VoicePickerSymbol {
                    objectName: "lightningFavoriteEditorStatusSymbol"
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.item.statusSymbol
                    tint: statusText.color
                    pointSize: 12
                }
                Text {
                    id: statusText
                    objectName: "lightningFavoriteEditorStatusText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.item.statusText
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: row.colors.role(row.item.statusRole)
                }
                ToolTip.visible: statusHover.hovered
                ToolTip.text: row.item.previewHelp
                ToolTip.delay: 600
                HoverHandler { id: statusHover }
            }
            Item {
                objectName: "lightningFavoriteEditorRegenerate"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 24
                enabled: row.item.regenerateEnabled
                opacity: enabled ? 1 : 0.45
                Accessible.role: Accessible.Button
                Accessible.name: "Regenerate Preview"
                Accessible.description: row.item.regenerateHelp
                Accessible.onPressAction: row.refresh()
                VoicePickerSymbol {
                    anchors.centerIn: parent
                    name: "arrow.clockwise"
                    tint: row.colors.secondary
                    pointSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: row.refresh()
                    ToolTip.visible: containsMouse
                    ToolTip.text: row.item.regenerateHelp
                    ToolTip.delay: 600
                }
            }
            Item {
                objectName: "lightningFavoriteEditorRemove"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Remove"
                Accessible.onPressAction: row.remove()
                VoicePickerSymbol {
                    anchors.centerIn: parent
                    name: "trash"
                    tint: row.colors.destructive
                    pointSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: row.remove()
                    ToolTip.visible: containsMouse
                    ToolTip.text: "Remove"
                    ToolTip.delay: 600
                }
            }
        }
    }
}
