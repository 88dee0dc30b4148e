import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The Privacy & Permissions section: Accessibility (Read Selection) and Screen Recording (OCR Capture),
// each with its state, a prompt and a refresh.
Column {
    required property var settingsNavigation
    required property var permissionsPane
    readonly property var pane: permissionsPane
    width: parent ? parent.width : implicitWidth
    spacing: 22

    component PermissionBlock: SettingsSearchablePreferenceBlock {
        id: block
        property string permission
        property bool granted
        property string promptTitle
        property string refreshTitle
        signal prompt()
        signal refresh()
        Row {
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Permission"
                font.pixelSize: 14
                color: SettingsStyle.primary
            }
            Text {
                objectName: block.permission + "PermissionValue"
                anchors.verticalCenter: parent.verticalCenter
                text: block.granted ? "Granted" : "Not Granted"
                font.pixelSize: 14
                color: SettingsStyle.secondary
            }
            SettingsStatusIndicator {
                objectName: block.permission + "PermissionIndicator"
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                message: block.granted ? "Granted" : "Not Granted"
                symbolName: block.granted ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                tone: block.granted ? "success" : "warning"
            }
        }
        SettingsButton {
            objectName: block.permission + "PromptButton"
            text: block.promptTitle
            onClicked: block.prompt()
        }
        SettingsButton {
            objectName: block.permission + "RefreshButton"
            text: block.refreshTitle
            onClicked: block.refresh()
        }
    }

    SettingsFormSection {
        title: "Accessibility"
        PermissionBlock {
            target: "accessibilityPermission"
            permission: "accessibility"
            explanation: pane.accessibilityExplanation
            granted: pane.accessibilityGranted
            promptTitle: "Prompt For Accessibility Access"
            refreshTitle: "Refresh Accessibility Status"
            onPrompt: pane.promptForAccessibility()
            onRefresh: pane.refreshAccessibility()
        }
    }
    SettingsFormSection {
        title: "Screen Recording"
        PermissionBlock {
            target: "screenRecordingPermission"
            permission: "screenRecording"
            explanation: pane.screenRecordingExplanation
            granted: pane.screenRecordingGranted
            promptTitle: "Prompt For Screen Recording Access"
            refreshTitle: "Refresh Screen Recording Status"
            onPrompt: pane.promptForScreenRecording()
            onRefresh: pane.refreshScreenRecording()
        }
    }
}
