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
    Component { id: themePaneComponent; ThemePane {} }
    Component { id: playerPaneComponent; PlayerAppearancePane {} }
    Component { id: menuBarPaneComponent; MenuBarPane {} }
    Component { id: playbackPaneComponent; PlaybackStoragePane {} }
    Component { id: shortcutsPaneComponent; KeyboardShortcutsPane {} }
    Component { id: textPaneComponent; TextProcessingPane {} }
    Component { id: permissionsPaneComponent; PermissionsPane {} }
    Component { id: supportPaneComponent; SupportAdvancedPane {} }
    Component { id: uninstallPaneComponent; UninstallPane {} }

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
                SplitView.minimumWidth: 260
                SplitView.preferredWidth: 290
                SplitView.maximumWidth: 340
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                background: Rectangle { color: SettingsStyle.withOpacity(SettingsStyle.quaternary, 0.25) }
                SettingsSidebar { width: sidebarScroll.availableWidth }
            }

            ColumnLayout {
                SplitView.minimumWidth: 680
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
                    section: settingsNavigation.selectedSection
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
