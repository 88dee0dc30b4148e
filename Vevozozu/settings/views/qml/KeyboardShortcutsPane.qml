import QtQuick
import Vevozozu.Settings
import QtQuick.Controls
import Vevozozu.AppShortcuts

// The Shortcuts section: the assignment editor, the switch that starts the application at login, and the
// switch that keeps shortcuts working while the application is closed with the helper's health and its
// repair actions.
Column {
    required property var settingsNavigation
    required property var keyboardShortcutsPane
    required property var startAtLogin
    readonly property var pane: keyboardShortcutsPane
    width: parent ? parent.width : implicitWidth
    spacing: 22

    SettingsFormSection {
        title: "Keyboard Shortcuts"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "keyboardShortcuts"
            KeyboardShortcutAssignmentEditor {
                objectName: "keyboardShortcutAssignmentEditor"
                width: parent.width
                editor: pane.editor
            }
            KeyboardShortcutMoveConfirmation { editor: pane.editor }
        }
    }

    SettingsFormSection {
        title: "Start at Login"
        visible: startAtLogin.available
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "startAtLogin"
            explanation: "Starts " + settingsNavigation.productName + " in the tray when you log in, through an entry in your autostart folder."
            SettingsToggle {
                objectName: "startAtLoginToggle"
                checkbox: true
                title: startAtLogin.title
                checked: startAtLogin.startsAtLogin
                caption: "Default: Off"
                onToggled: checked => startAtLogin.setStartsAtLogin(checked)
            }
            Text {
                objectName: "startAtLoginNotice"
                visible: text.length > 0
                width: parent.width
                text: startAtLogin.notice
                font.pixelSize: 12
                color: SettingsStyle.secondary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    SettingsFormSection {
        title: "Closed-App Shortcuts"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "closedAppShortcuts"
            explanation: "Keeps a tiny background helper running so your shortcuts can launch " + settingsNavigation.productName + " when needed."
            SettingsToggle {
                objectName: "closedAppShortcutsToggle"
                checkbox: true
                title: pane.closedAppToggleTitle
                checked: pane.closedAppShortcutsEnabled
                caption: "Default: Off"
                onToggled: checked => pane.setClosedAppShortcutsEnabled(checked)
            }
            Row {
                width: parent.width
                spacing: 10
                SettingsStatusIndicator {
                    objectName: "closedAppShortcutsHealth"
                    width: pane.showsRepairActions ? parent.width * 0.45 : parent.width
                    message: pane.healthIndicator.message
                    symbolName: pane.healthIndicator.symbol
                    tone: pane.healthIndicator.tone
                    isProgressing: pane.healthIndicator.progressing
                }
                Column {
                    visible: pane.showsRepairActions
                    width: parent.width * 0.55 - 10
                    spacing: 8
                    Column {
                        objectName: "closedAppApprovalHelp"
                        visible: pane.showsApprovalHelp
                        width: parent.width
                        spacing: 6
                        Text {
                            width: parent.width
                            text: pane.approvalHelpIntro
                            font.pixelSize: 12
                            color: SettingsStyle.secondary
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            model: pane.approvalSteps
                            Text {
                                required property string modelData
                                width: parent.width
                                text: modelData
                                font.pixelSize: 12
                                color: SettingsStyle.secondary
                                wrapMode: Text.Wrap
                            }
                        }
                        SettingsButton {
                            objectName: "openAutostartFolder"
                            text: "Open Autostart Folder"
                            font.pixelSize: 12
                            onClicked: pane.openAutostartFolder()
                        }
                    }
                    SettingsButton {
                        objectName: "retryHelper"
                        text: "Retry Helper"
                        font.pixelSize: 12
                        enabled: pane.canRetryHelper
                        onClicked: pane.retryHelper()
                    }
                }
            }
        }
    }
}
