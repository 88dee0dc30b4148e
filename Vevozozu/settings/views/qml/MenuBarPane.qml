import QtQuick
import Vevozozu.Settings

// The Menu Bar section: the tray icon's symbol and colour.
SettingsFormSection {
    title: "Menu Bar"
    Column {
        width: parent.width
        spacing: 22
        topPadding: 4
        bottomPadding: 4
        SettingsPreferenceSubgroup {
            title: "Status Item"
            SettingsSearchablePreferenceBlock {
                target: "menuBarStatusIcon"
                explanation: "Choose the symbol used for the tray's status icon."
                MenuBarStatusChoicePicker {
                    objectName: "menuBarIconPicker"
                    label: "Icon"
                    gridTitle: "Menu Bar Icon"
                    accessibilityPrefix: "Menu bar icon: "
                    tileLabelSuffix: " menu bar icon"
                    options: menuBarPane.iconOptions
                    selection: menuBarPane.selectedIcon
                    selectionTitle: menuBarPane.selectedIconTitle
                    gridWidth: 460
                    tileMinimumWidth: 126
                    tileMinimumHeight: 72
                    onChosen: value => menuBarPane.setIcon(value)
                }
            }
            SettingsSearchablePreferenceBlock {
                target: "menuBarStatusColor"
                explanation: "MacOS Defaults lets the desktop adapt the status-icon color to the tray's appearance; all other choices use a fixed accent color."
                MenuBarStatusChoicePicker {
                    objectName: "menuBarColorPicker"
                    isColor: true
                    label: "Color"
                    gridTitle: "Menu Bar Icon Color"
                    accessibilityPrefix: "Menu bar icon color: "
                    tileLabelSuffix: " menu bar icon color"
                    options: menuBarPane.colorOptions
                    selection: menuBarPane.selectedColor
                    selectionTitle: menuBarPane.selectedColorTitle
                    gridWidth: 400
                    tileMinimumWidth: 104
                    tileMinimumHeight: 70
                    onChosen: value => menuBarPane.setColor(value)
                }
            }
        }
    }
}
