import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls
import Vevozozu.PlayerViews

// The theme control: a button naming the current theme; it opens the catalogue, one tile per theme with a
// live miniature of the mini strip in that theme. Choosing a tile reports the theme and closes the catalogue.
Item {
    id: picker
    objectName: "readNowThemePicker"
    property string selectedTheme: ReadNowThemes.defaultTheme
    property real catalogHeight: 420
    property string thumbnailStyle: "thumbnail" // settings, thumbnail, solid
    property bool isShowingThemes: false
    readonly property ReadNowThemeColors system: ReadNowThemes.colors("macOSPlain")
    signal select(string theme)

    implicitWidth: 320
    implicitHeight: button.implicitHeight

    Button {
        id: button
        objectName: "readNowThemePickerButton"
        width: parent.width
        Accessible.name: qsTr("Zero Zov player theme: ") + ReadNowThemes.pickerTitle(picker.selectedTheme)
        contentItem: Item {
            implicitHeight: Math.max(themeLabel.implicitHeight, 16)
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Theme")
                color: picker.system.systemPrimary
                font.pixelSize: 13
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    id: themeLabel
                    objectName: "readNowThemePickerTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ReadNowThemes.pickerTitle(picker.selectedTheme)
                    color: picker.system.systemPrimary
                    font.pixelSize: 13
                }
                ReadNowSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up.chevron.down"
                    tint: picker.system.systemSecondary
                    pointSize: 10
                }
            }
        }
        onClicked: picker.isShowingThemes = true
    }

    Popup {
        id: popover
        objectName: "readNowThemeCatalog"
        y: button.height + 6
        width: 640
        padding: 16
        visible: picker.isShowingThemes
        onClosed: picker.isShowingThemes = false
        background: Rectangle { color: picker.system.systemWindow; radius: 10; border.color: picker.system.systemSeparator }
        contentItem: Column {
            spacing: 14
            Text {
                text: qsTr("Zero Zov Player Theme")
                color: picker.system.systemPrimary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            ListView {
                id: catalog
                objectName: "readNowThemeCatalogList"
                width: 608
                height: picker.catalogHeight
                clip: true
                spacing: 10
                topMargin: 1
                bottomMargin: 1
                // Its live miniatures are made when the catalogue opens, not with the picker.
                model: popover.visible ? ReadNowThemes.themes : []
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: Item {
                    id: tile
                    required property string modelData
                    required property int index
                    readonly property bool isSelected: modelData === picker.selectedTheme
                    objectName: "readNowThemeOption." + modelData
                    width: catalog.width - 14
                    height: tileContent.implicitHeight + 20
                    Accessible.role: Accessible.Button
                    Accessible.name: "Use " + ReadNowThemes.pickerTitle(modelData) + " Zero Zov player theme"
                    Accessible.checked: isSelected
                    function accessiblePressAction() {
                        picker.select(tile.modelData)
                        picker.isShowingThemes = false
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 9
                        color: picker.system.withOpacity(picker.system.systemPrimary, 0.05)
                        border.width: tile.isSelected ? 2 : 1
                        border.color: tile.isSelected ? picker.system.systemAccent
                                                      : picker.system.withOpacity(picker.system.systemPrimary, 0.18)
                    }
                    Column {
                        id: tileContent
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 8
                        Item {
                            width: parent.width
                            height: Math.max(title.implicitHeight, 16)
                            Text {
                                id: title
                                text: ReadNowThemes.pickerTitle(tile.modelData)
                                color: picker.system.systemPrimary
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                            }
                            ReadNowSymbol {
                                objectName: "readNowThemeOptionCheckmark"
                                anchors.right: parent.right
                                visible: tile.isSelected
                                name: "checkmark.circle.fill"
                                tint: picker.system.systemAccent
                                pointSize: 14
                            }
                        }
                        // The miniature: laid out at 504 × 116, scaled by 0.64 about its top-leading corner.
                        Item {
                            width: 504 * 0.64
                            height: 116 * 0.64
                            clip: true
                            Accessible.ignored: true
                            ReadNowBarStaticPreview {
                                objectName: "readNowThemeMiniature"
                                width: 504
                                height: 116
                                theme: tile.modelData
                                presentation: "miniStrip"
                                style: picker.thumbnailStyle
                                informationExpandedOverride: 0
                                transformOrigin: Item.TopLeft
                                scale: 0.64
                            }
                        }
                        Text {
                            objectName: "readNowThemeOptionDescription"
                            width: parent.width
                            visible: text.length > 0
                            text: ReadNowThemes.catalogDescription(tile.modelData)
                            color: picker.system.systemSecondary
                            font.pixelSize: 10
                            wrapMode: Text.Wrap
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            picker.select(tile.modelData)
                            picker.isShowingThemes = false
                        }
                    }
                }
            }
        }
    }
}
