import QtQuick
import Vevozozu.Settings
import Vevozozu.PlayerViews

// The Theme section: the player theme chooser and a live preview of the player.
Column {
    required property var settingsNavigation
    required property var themePane
    id: pane
    width: parent ? parent.width : implicitWidth
    spacing: 22

    SettingsFormSection {
        title: "Theme"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "readNowBarTheme"
            explanation: "Styles the Zero Zov player, the large reader\u2019s frame and controls, and the tray popover. The reading canvas retains its native light/dark appearance. Fixed themes stay the same in the desktop's light and dark appearance; Desktop Plain follows the desktop's appearance and accent settings."
            ReadNowBarThemePicker {
                objectName: "settingsThemePicker"
                width: Math.min(parent.width, 520)
                selectedTheme: themePane.selectedTheme
                catalogHeight: 420
                thumbnailStyle: "thumbnail"
                onSelect: theme => themePane.setTheme(theme)
            }
        }
        SettingsSupplementaryBlock {
            explanation: "Preview only. Switching views here does not change your player or start playback."
            SettingsPlayerPreview {
                defaultSize: themePane.defaultSize
            }
        }
    }
}
