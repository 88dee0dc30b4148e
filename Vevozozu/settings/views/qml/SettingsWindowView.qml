import QtQuick
import Vevozozu.Settings
import QtQuick.Controls
import QtQuick.Layouts

// The settings window: the main menu, then the sidebar beside the selected section's header and page,
// and the confirmation before a lower replay-audio limit deletes saved audio.
Rectangle {
    id: root
    objectName: "settingsWindowView"
    color: SettingsStyle.window
    required property var settingsNavigation
    required property var replayAudioConfirmation
    required property var themePane
    required property var playerAppearancePane
    required property var menuBarPane
    required property var playbackStoragePane
    required property var keyboardShortcutsPane
    required property var startAtLogin
    required property var textProcessingPane
    required property var permissionsPane
    required property var supportAdvancedPane
    required property var menuBarModel

    readonly property var panes: ({
        "theme": themePaneComponent,
        "readNowBar": playerPaneComponent,
        "menuBar": menuBarPaneComponent,
        "playbackAndStorage": playbackPaneComponent,
        "shortcuts": shortcutsPaneComponent,
        "textProcessing": textPaneComponent,
        "privacyAndPermissions": permissionsPaneComponent,
        "supportAndAdvanced": supportPaneComponent,
        "uninstall": uninstallPaneComponent
    })
    Component { id: themePaneComponent; ThemePane { settingsNavigation: root.settingsNavigation; themePane: root.themePane } }
    Component { id: playerPaneComponent; PlayerAppearancePane { settingsNavigation: root.settingsNavigation; playerAppearancePane: root.playerAppearancePane } }
    Component { id: menuBarPaneComponent; MenuBarPane { settingsNavigation: root.settingsNavigation; menuBarPane: root.menuBarPane } }
    Component { id: playbackPaneComponent; PlaybackStoragePane { settingsNavigation: root.settingsNavigation; playbackStoragePane: root.playbackStoragePane } }
    Component { id: shortcutsPaneComponent; KeyboardShortcutsPane { settingsNavigation: root.settingsNavigation; keyboardShortcutsPane: root.keyboardShortcutsPane; startAtLogin: root.startAtLogin } }
    Component { id: textPaneComponent; TextProcessingPane { settingsNavigation: root.settingsNavigation; textProcessingPane: root.textProcessingPane } }
    Component { id: permissionsPaneComponent; PermissionsPane { settingsNavigation: root.settingsNavigation; permissionsPane: root.permissionsPane } }
    Component { id: supportPaneComponent; SupportAdvancedPane { settingsNavigation: root.settingsNavigation; supportAdvancedPane: root.supportAdvancedPane } }
    Component { id: uninstallPaneComponent; UninstallPane { settingsNavigation: root.settingsNavigation } }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            Layout.fillWidth: true
            active: typeof menuBarModel !== "undefined" && menuBarModel !== null
            source: "qrc:/shell/WindowMenuBar.qml"
            onLoaded: item.model = menuBarModel
        }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            ScrollView {
                id: sidebarScroll
                objectName: "settingsSidebar"
                // Narrow (a tile of a tiling desktop) the sidebar gives up width before the page does.
                SplitView.minimumWidth: 180
                SplitView.preferredWidth: root.width >= 1000 ? 290 : 200
                SplitView.maximumWidth: 340
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                background: Rectangle { color: SettingsStyle.withOpacity(SettingsStyle.quaternary, 0.25) }
                SettingsSidebar { width: sidebarScroll.availableWidth; navigation: root.settingsNavigation }
            }

            ColumnLayout {
                SplitView.minimumWidth: 360
                SplitView.preferredWidth: 1040
                SplitView.fillWidth: true
                spacing: 0

                Column {
                    objectName: "settingsDetailHeader"
                    Layout.fillWidth: true
                    leftPadding: 24
                    rightPadding: 24
                    topPadding: 20
                    bottomPadding: 16
                    spacing: 8
                    Text {
                        objectName: "settingsDetailTitle"
                        width: parent.width - 48
                        wrapMode: Text.Wrap
                        text: settingsNavigation.selectedSectionTitle
                        font.pixelSize: 34
                        font.bold: true
                        color: SettingsStyle.primary
                    }
                    Text {
                        objectName: "settingsDetailSummary"
                        width: parent.width - 48
                        text: settingsNavigation.selectedSectionSummary
                        font.pixelSize: 14
                        color: SettingsStyle.secondary
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: SettingsStyle.separator
                }
                SettingsSectionPage {
                    objectName: "settingsSectionPage"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    navigation: root.settingsNavigation
                    section: root.settingsNavigation.selectedSection
                    pane: root.panes[section]
                }
            }
        }
    }

    Dialog {
        id: replayAudioAlert
        objectName: "replayAudioStorageAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(460, root.width - 40)
        modal: true
        title: replayAudioConfirmation.title
        closePolicy: Popup.CloseOnEscape
        onClosed: replayAudioConfirmation.cancel()
        contentItem: Text {
            objectName: "replayAudioStorageMessage"
            text: replayAudioConfirmation.message
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: SettingsStyle.primary
        }
        footer: DialogButtonBox {
            Button {
                objectName: "replayAudioStorageCancel"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "replayAudioStorageConfirm"
                text: replayAudioConfirmation.destructiveButtonTitle
                palette.buttonText: SettingsStyle.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    replayAudioConfirmation.confirm()
                    replayAudioAlert.close()
                }
            }
        }
        Connections {
            target: replayAudioConfirmation
            function onChanged() {
                if (replayAudioConfirmation.isPresented && !replayAudioAlert.visible)
                    replayAudioAlert.open()
                else if (!replayAudioConfirmation.isPresented && replayAudioAlert.visible)
                    replayAudioAlert.close()
            }
        }
    }
}
