import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The Support & Advanced section: Welcome & Setup again, the software updates (where an update engine
// exists) and the support capture.
Column {
    required property var settingsNavigation
    required property var supportAdvancedPane
    readonly property var pane: supportAdvancedPane
    width: parent ? parent.width : implicitWidth
    spacing: 22

    SettingsFormSection {
        title: "Welcome & Setup"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "welcomeAndSetup"
            explanation: "Revisit the guided introduction without changing your saved voice, Zero Zov Player, appearance, or shortcut preferences."
            SettingsButton {
                objectName: "showWelcomeAndSetup"
                text: "Show Welcome && Setup Again"
                onClicked: pane.showWelcomeAndSetup()
            }
        }
    }

    SettingsFormSection {
        objectName: "updatesSection"
        visible: pane.hasUpdateEngine
        title: "Updates"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "softwareUpdates"
            explanation: pane.updatesExplanation
            SettingsToggle {
                objectName: "automaticUpdatesToggle"
                checkbox: true
                title: "Automatically check for updates"
                checked: pane.automaticallyChecksForUpdates
                caption: pane.automaticUpdatesCaption
                onToggled: checked => pane.setAutomaticallyChecksForUpdates(checked)
            }
            Row {
                spacing: 12
                SettingsButton {
                    objectName: "checkForUpdatesNow"
                    text: "Check Now"
                    enabled: pane.canCheckForUpdates
                    onClicked: pane.checkNow()
                }
                Text {
                    objectName: "lastUpdateCheck"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pane.lastCheckedText
                    font.pixelSize: 12
                    color: SettingsStyle.secondary
                }
            }
        }
    }

    SettingsFormSection {
        title: "Support Capture"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "supportCapture"
            explanation: pane.supportCaptureExplanation
            SettingsToggle {
                objectName: "supportCaptureToggle"
                checkbox: true
                title: "Support Capture"
                checked: pane.supportCaptureEnabled
                caption: "Default: Off"
                onToggled: checked => pane.setSupportCaptureEnabled(checked)
            }
            SettingsButton {
                objectName: "saveSupportPackage"
                text: "Save Support Package\u2026"
                enabled: pane.supportCaptureEnabled
                onClicked: pane.saveSupportPackage()
            }
            SettingsButton {
                objectName: "clearCapturedReads"
                text: "Clear Captured Reads"
                enabled: pane.supportCaptureEnabled
                palette.buttonText: SettingsStyle.red
                onClicked: pane.clearCapturedReads()
            }
        }
    }
}
