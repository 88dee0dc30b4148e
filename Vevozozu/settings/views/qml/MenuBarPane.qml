import QtQuick
import Vevozozu.Settings

// The Menu Bar section: the tray icon's symbol and colour.
SettingsFormSection {
    id: section
    required property var settingsNavigation
    required property var menuBarPane
    title: "Tray"
    Column {
        width: parent.width
        spacing: 22
        topPadding: 4
        bottomPadding: 4
        SettingsPreferenceSubgroup {
            title: "Tray Icon"
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "menuBarStatusIcon"
                explanation: "Choose the symbol used for the tray's status icon."
                MenuBarStatusChoicePicker {
                    menuBarPane: section.menuBarPane
                    objectName: "menuBarIconPicker"
                    label: "Icon"
                    gridTitle: "Tray Icon"
                    accessibilityPrefix: "Tray icon: "
                    tileLabelSuffix: " tray icon"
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
                navigation: settingsNavigation
                target: "menuBarStatusColor"
                explanation: "Follow Desktop lets the desktop adapt the status-icon color to the tray's appearance; all other choices use a fixed accent color."
                MenuBarStatusChoicePicker {
                    menuBarPane: section.menuBarPane
                    objectName: "menuBarColorPicker"
                    isColor: true
                    label: "Color"
                    gridTitle: "Tray Icon Color"
                    accessibilityPrefix: "Tray icon color: "
                    tileLabelSuffix: " tray icon color"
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
