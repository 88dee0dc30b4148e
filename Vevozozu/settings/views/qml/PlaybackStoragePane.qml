import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The Playback & Storage section: replay audio kept on disk, playback statistics, when the speech model
// unloads, and the diagnostic unload overlay.
Column {
    required property var settingsNavigation
    required property var playbackStoragePane
    readonly property var pane: playbackStoragePane
    width: parent ? parent.width : implicitWidth
    spacing: 22

    SettingsFormSection {
        title: "Playlist Replay Audio"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "replayAudioStorage"
            explanation: "Playlist text and metadata are always kept separately. This setting controls only generated audio kept for quick replay. When the limit is reached, older inactive Playlist audio is removed as complete items; missing audio is regenerated from the saved synthesis settings. All choices stop new persistent audio when the Playlist Library volume has 10 GB or less free."
            SettingsPicker {
                objectName: "replayAudioStoragePicker"
                title: "Replay Audio Storage"
                options: pane.replayAudioPolicyOptions
                selection: pane.replayAudioPolicy
                onChosen: value => pane.requestReplayAudioPolicy(value)
            }
            Text {
                objectName: "replayAudioUsage"
                text: pane.usageSummary
                font.pixelSize: 12
                color: SettingsStyle.secondary
            }
            Text {
                objectName: "replayAudioFreeSpace"
                visible: pane.freeSpaceLine.length > 0
                text: pane.freeSpaceLine
                font.pixelSize: 12
                color: SettingsStyle.secondary
            }
            Text {
                objectName: "replayAudioTemporaryNote"
                visible: pane.temporaryOutputNote.length > 0
                width: parent.width
                text: pane.temporaryOutputNote
                font.pixelSize: 12
                color: SettingsStyle.secondary
                wrapMode: Text.Wrap
            }
            Row {
                objectName: "replayAudioLowDisk"
                visible: pane.showsLowDiskWarning
                spacing: 6
                SettingsSymbol { name: "externaldrive.badge.exclamationmark"; tint: SettingsStyle.orange; pointSize: 14 }
                Text {
                    text: "Low disk space: new replay audio is temporarily not being saved."
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: SettingsStyle.orange
                }
            }
        }
    }

    SettingsFormSection {
        title: "Playback Statistics"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "playbackStatistics"
            explanation: "Keeps local totals for time while audio is actively playing. Turning this off stops new records and keeps existing totals on this computer."
            SettingsToggle {
                objectName: "playbackStatisticsSwitch"
                title: "Track Playback Statistics"
                checked: pane.statisticsTracking
                caption: "Default: On"
                onToggled: checked => pane.setStatisticsTracking(checked)
            }
        }
    }

    SettingsFormSection {
        title: "Idle Model Unload"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "idleModelUnload"
            explanation: "By default, models unload after 15 minutes of inactivity, including after startup warmup. Never keeps the current warm-idle behavior.\n\nZero disables preloading, so playback may start more slowly. It unloads the model as soon as playback finishes or is stopped, but keeps it loaded while playback is paused."
            SettingsPicker {
                objectName: "idleUnloadPicker"
                title: "Unload Idle Models"
                options: pane.idleUnloadModeOptions
                selection: pane.idleUnloadMode
                onChosen: value => pane.setIdleUnloadMode(value)
            }
            Row {
                objectName: "idleUnloadMinutesRow"
                visible: pane.showsIdleMinutes
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Unload after"
                    font.pixelSize: 14
                    color: SettingsStyle.primary
                }
                TextField {
                    id: minutes
                    objectName: "idleUnloadMinutesField"
                    width: 64
                    horizontalAlignment: TextInput.AlignRight
                    validator: IntValidator { bottom: -2147483647 }
                    text: String(pane.idleMinutes)
                    Accessible.name: "Minutes"
                    function commit() {
                        const value = parseInt(text)
                        if (!isNaN(value) && value !== pane.idleMinutes)
                            pane.setIdleMinutes(value)
                        text = String(pane.idleMinutes)
                    }
                    onAccepted: commit()
                    onActiveFocusChanged: if (!activeFocus) commit()
                    Connections {
                        target: pane
                        function onChanged() {
                            if (!minutes.activeFocus)
                                minutes.text = String(pane.idleMinutes)
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "minutes"
                    font.pixelSize: 14
                    color: SettingsStyle.secondary
                }
                Text {
                    objectName: "idleUnloadMinutesCaption"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pane.idleMinutesCaption
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: SettingsStyle.secondary
                }
            }
        }
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "memoryPressureModelUnload"
            explanation: "Frees model memory when your computer is under sustained memory pressure and reading is stopped or paused. Responds faster to critical pressure and ignores brief recoveries. Keeps your place and prepared audio; models load again when needed for reading or a preview."
            SettingsPicker {
                objectName: "memoryPressurePicker"
                title: "Unload During Memory Pressure"
                options: pane.memoryPressureModeOptions
                selection: pane.memoryPressureMode
                onChosen: value => pane.setMemoryPressureMode(value)
            }
        }
    }

    SettingsFormSection {
        title: "Idle Model Unload Diagnostics"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "idleModelUnloadDiagnostics"
            explanation: "Debug-only floating status display for idle and low-memory unloads. Closing it disables the floating status display until setting is enabled again."
            SettingsToggle {
                objectName: "unloadOverlaySwitch"
                title: "Show Model Unload Status Overlay"
                checked: pane.unloadOverlay
                caption: "Default: Off"
                onToggled: checked => pane.setUnloadOverlay(checked)
            }
        }
    }
}
