import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// A bordered button naming the current icon or colour; it opens a popover with a grid of tiles, one per
// choice. Picking a tile applies it and closes the popover; dismissing it changes nothing.
Item {
    id: picker
    required property var menuBarPane
    property string label              // "Icon" or "Color"
    property string gridTitle          // "Tray Icon" or "Tray Icon Color"
    property string accessibilityPrefix // "Tray icon: " …
    property string tileLabelSuffix    // " tray icon" …
    property bool isColor: false
    property var options: []
    property string selection
    property string selectionTitle
    property real gridWidth: 460
    property real tileMinimumWidth: 126
    property real tileMinimumHeight: 72
    property bool isShowingChoices: false
    signal chosen(string value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: button.implicitHeight

    component Swatch: Rectangle {
        property string value
        radius: width / 2
        color: picker.menuBarPane.swatchColor(value, SettingsStyle.isDark)
        border.width: 1
        border.color: SettingsStyle.withOpacity(SettingsStyle.primary, 0.28)
        Accessible.ignored: true
    }
    component StatusIcon: Image {
        property string value
        property real pointHeight: 15
        height: pointHeight
        width: pointHeight * 18 / 14
        sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
        fillMode: Image.PreserveAspectFit
        source: "image://menuBarStatusIcon/" + value + "/" + picker.menuBarPane.selectedColor + "/" + (SettingsStyle.isDark ? "dark" : "light")
    }

    Button {
        id: button
        objectName: "menuBarChoiceButton"
        width: parent.width
        Accessible.name: picker.accessibilityPrefix + picker.selectionTitle
        contentItem: Item {
            implicitHeight: Math.max(28, valueRow.implicitHeight)
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: picker.label
                font.pixelSize: 14
                color: SettingsStyle.primary
            }
            Row {
                id: valueRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: picker.isColor ? buttonSwatch : buttonIcon
                }
                Text {
                    objectName: "menuBarChoiceTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: picker.selectionTitle
                    font.pixelSize: 14
                    color: SettingsStyle.primary
                }
                SettingsSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up.chevron.down"
                    tint: SettingsStyle.secondary
                    pointSize: 10
                }
            }
        }
        onClicked: picker.isShowingChoices = true
    }
    Component { id: buttonSwatch; Swatch { width: 18; height: 18; value: picker.selection } }
    Component { id: buttonIcon; StatusIcon { value: picker.selection } }

    Popup {
        id: popover
        objectName: "menuBarChoicePopover"
        y: button.height + 6
        x: button.width - picker.gridWidth
        width: picker.gridWidth
        padding: 16
        visible: picker.isShowingChoices
        onClosed: picker.isShowingChoices = false
        background: Rectangle {
            color: SettingsStyle.window
            radius: 10
            border.color: SettingsStyle.separator
        }
        contentItem: Column {
            spacing: 14
            Text {
                text: picker.gridTitle
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: SettingsStyle.primary
            }
            Grid {
                id: grid
                readonly property int columnCount: Math.max(1, Math.floor((popover.availableWidth + 10) / (picker.tileMinimumWidth + 10)))
                columns: columnCount
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: picker.options
                    SettingsChoiceTile {
                        required property var modelData
                        readonly property bool selected: modelData.value === picker.selection
                        readonly property real innerWidth: width - 2 * contentInset
                        objectName: "menuBarChoiceTile." + modelData.value
                        width: (popover.availableWidth - (grid.columnCount - 1) * 10) / grid.columnCount
                        minimumHeight: picker.tileMinimumHeight
                        contentInset: picker.isColor ? 9 : 10
                        isSelected: selected
                        accessibilityLabel: "Use " + modelData.title + picker.tileLabelSuffix
                        onClicked: {
                            picker.chosen(modelData.value)
                            picker.isShowingChoices = false
                        }
                        Column {
                            spacing: picker.isColor ? 7 : 8
                            Item {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 30
                                height: 30
                                Loader {
                                    anchors.centerIn: parent
                                    sourceComponent: picker.isColor ? tileSwatch : tileIcon
                                    property string value: modelData.value
                                }
                            }
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: picker.isColor ? 4 : 5
                                Text {
                                    text: modelData.title
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                    color: SettingsStyle.primary
                                    elide: Text.ElideRight
                                    width: Math.min(implicitWidth, innerWidth - (selected ? 17 : 0))
                                }
                                SettingsSymbol {
                                    objectName: "menuBarChoiceCheckmark"
                                    visible: selected
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "checkmark.circle.fill"
                                    tint: SettingsStyle.accent
                                    pointSize: 12
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Component { id: tileSwatch; Swatch { width: 30; height: 30; value: parent ? parent.value : "" } }
    Component { id: tileIcon; StatusIcon { pointHeight: 24; value: parent ? parent.value : "" } }
}
