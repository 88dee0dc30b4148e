import QtQuick
import Vevozozu.Settings

// The Uninstall section: how to remove the application and what it leaves behind, for this desktop. The
// section is the search's scroll target and never shows the highlight.
SettingsFormSection {
    required property var settingsNavigation
    readonly property string name: settingsNavigation.productName
    objectName: "settingsBlock.uninstall"
    title: "Uninstall"
    SettingsSupplementaryBlock {
        Text {
            objectName: "uninstallGuidance"
            width: parent.width
            text: "To remove " + name + ", quit it from the tray menu (Quit " + name + "), then remove it the way it was installed: with your package manager, or by deleting the folder it was unpacked into."
            font.pixelSize: 14
            color: SettingsStyle.primary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "uninstallDataGuidance"
            width: parent.width
            text: "Your Playlist, replay audio and settings stay on this computer until you delete them: the folders named vevozozu in ~/.config (settings), ~/.local/share (Playlist, voices, downloaded models, drafts), ~/.local/state (History, statistics, learned timing) and ~/.cache (replay audio, previews), or where the XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME and XDG_CACHE_HOME variables point. Turn off Start at Login and Closed-App Shortcuts first so that neither the application nor the shortcut helper starts with your session (their entries are in ~/.config/autostart)."
            font.pixelSize: 12
            color: SettingsStyle.secondary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "uninstallBrowserHostGuidance"
            width: parent.width
            text: "The browsers find the article host through the manifest com.vevozozu.readerbridge.json. The package installs it in /usr/lib/mozilla/native-messaging-hosts, /etc/chromium/native-messaging-hosts and /etc/opt/chrome/native-messaging-hosts and removes it with itself; tools/install-browser-host writes it for you alone in ~/.mozilla/native-messaging-hosts and in the NativeMessagingHosts folder of each browser in ~/.config, which you delete yourself."
            font.pixelSize: 12
            color: SettingsStyle.secondary
            wrapMode: Text.Wrap
        }
    }
}
