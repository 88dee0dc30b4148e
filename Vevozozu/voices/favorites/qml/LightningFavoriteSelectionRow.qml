import QtQuick
import QtQuick.Controls

// One favourite: the whole row selects it (behind), the small button at its start previews it (in front).
// The texts take no pointer events, so clicks beside the preview button reach the selection.
Item {
    id: row
    required property var item
    required property var colors
    signal preview()
    signal select()

    objectName: "lightningFavoriteRow"
    readonly property bool isRowHovered: selectArea.containsMouse || previewArea.containsMouse
    readonly property bool isPreviewHovered: previewArea.containsMouse
    function faded(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    width: parent ? parent.width : 320
    implicitHeight: Math.max(30, texts.implicitHeight) + 12

    Rectangle {
        objectName: "lightningFavoriteRowFill"
        anchors.fill: parent
        radius: 8
        color: row.item.isCurrent ? row.faded(row.colors.accent, 0.18) : row.faded(row.colors.protectedSurface, 0.92)
    }
    Rectangle {
        objectName: "lightningFavoriteRowHover"
        anchors.fill: parent
        radius: 8
        visible: row.isRowHovered && !row.item.isCurrent
        color: row.faded(row.colors.secondaryText, 0.10)
    }

    // The selection button: the whole row.
    MouseArea {
        id: selectArea
        objectName: "lightningFavoriteSelectButton"
        anchors.fill: parent
        hoverEnabled: true
        enabled: row.item.selectable
        onClicked: row.select()
        Accessible.role: Accessible.Button
        Accessible.name: row.item.accessibilityDescription
        Accessible.description: row.item.accessibilityHint
        Accessible.onPressAction: if (enabled) row.select()
        ToolTip.visible: containsMouse && row.item.selectionHelp.length > 0 && !previewArea.containsMouse
        ToolTip.delay: 600
        ToolTip.text: row.item.selectionHelp
    }

    Row {
        x: 8
        y: 6
        width: parent.width - 16
        height: parent.height - 12
        spacing: 6

        Item {
            id: previewButton
            objectName: "lightningFavoritePreviewButton"
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            readonly property string symbolName: row.item.previewSymbol
            readonly property bool buttonEnabled: row.item.previewEnabled
            Accessible.role: Accessible.Button
            Accessible.name: row.item.previewAccessibleName
            Accessible.description: row.item.previewHelp
            Accessible.onPressAction: if (buttonEnabled) row.preview()
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: row.isPreviewHovered && previewButton.buttonEnabled ? row.faded(row.colors.secondaryText, 0.12) : "transparent"
            }
            LightningFavoritesSymbol {
                anchors.centerIn: parent
                visible: previewButton.symbolName !== "progress.indicator"
                name: visible ? previewButton.symbolName : ""
                pointSize: 13
                tint: previewButton.buttonEnabled ? row.colors.primaryText : row.faded(row.colors.secondaryText, 0.6)
            }
            // The clip is being made.
            Item {
                objectName: "lightningFavoriteProgress"
                anchors.centerIn: parent
                width: 14
                height: 14
                visible: previewButton.symbolName === "progress.indicator"
                Repeater {
                    model: 8
                    Rectangle {
                        required property int index
                        width: 2.4
                        height: 4.5
                        radius: 1.2
                        x: 7 - width / 2 + 5 * Math.sin(index * Math.PI / 4)
                        y: 7 - height / 2 - 5 * Math.cos(index * Math.PI / 4)
                        rotation: index * 45
                        color: row.colors.secondaryText
                        opacity: 0.25 + 0.75 * index / 7
                    }
                }
                RotationAnimator on rotation {
                    running: parent.visible
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
            MouseArea {
                id: previewArea
                anchors.fill: parent
                hoverEnabled: true
                // A disabled button still takes its clicks: they never select the row behind it.
                onClicked: if (previewButton.buttonEnabled) row.preview()
                ToolTip.visible: containsMouse
                ToolTip.delay: 600
                ToolTip.text: row.item.previewHelp
            }
        }

        Row {
            id: texts
            width: parent.width - previewButton.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Accessible.ignored: true

            LightningFavoritesSymbol {
                objectName: "lightningFavoriteCheckmark"
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                pointSize: 12
                name: "checkmark"
                // Clear on the other rows, so the column keeps its width.
                tint: row.item.isCurrent ? row.colors.accent : "transparent"
                opacity: row.item.isCurrent ? 1 : 0
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: texts.width - 14 - engine.width - 2 * texts.spacing
                spacing: 2
                Text {
                    objectName: "lightningFavoriteVoiceName"
                    width: parent.width
                    text: row.item.voiceName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.weight: row.item.isCurrent ? Font.DemiBold : Font.Normal
                    color: row.item.selectable ? row.colors.primaryText : row.colors.secondaryText
                }
                Text {
                    objectName: "lightningFavoriteDetail"
                    width: parent.width
                    visible: row.item.detailLine.length > 0
                    text: row.item.detailLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: row.colors.secondaryText
                }
            }
            Text {
                id: engine
                objectName: "lightningFavoriteEngine"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 110)
                text: row.item.engineName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                color: row.colors.secondaryText
            }
        }
    }
}
