import QtQuick
import Vevozozu.Settings

// The Zero Zov Player section: presentation, appearance, auto-mini and motion.
SettingsFormSection {
    required property var settingsNavigation
    required property var playerAppearancePane
    readonly property var pane: playerAppearancePane
    title: "Zero Zov Player"

    Column {
        width: parent.width
        spacing: 22

        SettingsPreferenceSubgroup {
            title: "Presentation"
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowDefaultSize"
                explanation: "Sets the presentation used when the next Zero Zov session opens. Diva Vazovud View opens the persistent reading workspace; Mini Strip and Icon Pill are floating players. Auto-Mini never changes Diva Vazovud, but can apply after you manually switch to Mini Strip. Temporary size changes do not change this preference."
                SettingsPicker {
                    objectName: "defaultViewPicker"
                    title: "Default View"
                    options: pane.defaultSizeOptions
                    selection: pane.defaultSize
                    onChosen: value => pane.setDefaultSize(value)
                }
            }
        }

        SettingsPreferenceSubgroup {
            title: "Appearance"
            SettingsSupplementaryBlock {
                explanation: "Preview only. Switching views here does not change your player or start playback."
                SettingsPlayerPreview { defaultSize: pane.defaultSize }
            }
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowBarBackgroundOpacity"
                explanation: "Adjusts how see-through the Mini Strip and Icon Pill are. Diva Vazovud always stays fully opaque."
                SettingsSliderRow {
                    objectName: "backgroundOpacitySlider"
                    title: "Background Opacity"
                    from: 0.1; to: 1.0; stepSize: 0.01
                    value: pane.backgroundOpacity
                    valueText: pane.backgroundOpacityLabel
                    defaultCaption: pane.backgroundOpacityDefaultCaption
                    onMoved: value => pane.setBackgroundOpacity(value)
                }
            }
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowBarBackgroundBlur"
                explanation: "Frosts whatever is behind the Mini Strip and Icon Pill so it competes less with your text. Drag to the left end to turn it off. Diva Vazovud is never blurred."
                SettingsSliderRow {
                    objectName: "backgroundBlurSlider"
                    title: "Background Blur"
                    from: 0; to: 0.6; stepSize: 0.01
                    value: pane.backgroundBlur
                    valueText: pane.backgroundBlurLabel
                    defaultCaption: pane.backgroundBlurDefaultCaption
                    onMoved: value => pane.setBackgroundBlur(value)
                }
            }
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowBarEdgeOutline"
                explanation: pane.outlineExplanation
                SettingsDescribedMenuPicker {
                    objectName: "edgeOutlineMenu"
                    title: "Edge Outline"
                    selection: pane.outlineStyle
                    establishedOptions: pane.outlineOptions
                    experimentalOptions: pane.outlineExperimentalOptions
                    onChosen: value => pane.setOutlineStyle(value)
                }
            }
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowPlayerFinish"
                explanation: pane.finishExplanation
                SettingsDescribedMenuPicker {
                    objectName: "playerFinishMenu"
                    title: "Player Finish"
                    selection: pane.outerStyle
                    establishedOptions: pane.finishOptions
                    onChosen: value => pane.setOuterStyle(value)
                }
            }
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowPlayerFinishStrength"
                explanation: pane.finishStrengthExplanation
                SettingsSliderRow {
                    objectName: "finishStrengthSlider"
                    enabled: pane.finishStrengthEnabled
                    title: "Finish Strength"
                    from: 0.6; to: 1.8; stepSize: 0.1
                    value: pane.finishStrength
                    valueText: pane.finishStrengthLabel
                    defaultCaption: pane.finishStrengthDefaultCaption
                    onMoved: value => pane.setFinishStrength(value)
                }
            }
        }

        SettingsPreferenceSubgroup {
            title: "Auto-Mini"
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowAutoMini"
                explanation: pane.autoMiniExplanation
                SettingsToggle {
                    objectName: "autoMiniSwitch"
                    enabled: pane.autoMiniAvailable
                    title: "Auto-Mini"
                    checked: pane.autoMiniOn
                    caption: "Default: Off"
                    onToggled: checked => pane.setAutoMini(checked)
                }
            }
            Item {
                width: parent.width
                height: delayBlock.height
                SettingsSearchablePreferenceBlock {
                    navigation: settingsNavigation
                    id: delayBlock
                    x: 24
                    width: parent.width - 24
                    target: "readNowAutoMiniDelay"
                    explanation: pane.autoMiniDelayExplanation
                    AutoMiniDelayField { objectName: "autoMiniDelayField"; pane: playerAppearancePane }
                }
            }
            Item {
                width: parent.width
                height: restoreBlock.height
                SettingsSearchablePreferenceBlock {
                    navigation: settingsNavigation
                    id: restoreBlock
                    x: 24
                    width: parent.width - 24
                    target: "readNowIdleRestore"
                    explanation: pane.idleRestoreExplanation
                    SettingsPicker {
                        objectName: "idleRestorePicker"
                        enabled: pane.idleRestoreEnabled
                        title: "Idle Restore"
                        options: pane.idleRestoreOptions
                        selection: pane.idleRestore
                        onChosen: value => pane.setIdleRestore(value)
                    }
                }
            }
        }

        SettingsPreferenceSubgroup {
            title: "Motion"
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowSizeTransitionEffect"
                explanation: "Applies when the floating Zero Zov player changes size. Standard preserves today\u2019s native resize behavior. Accent Pulse is automatically suppressed when the desktop asks for reduced motion."
                SettingsPicker {
                    objectName: "sizeTransitionEffectPicker"
                    title: "Size Transition Effect"
                    options: pane.sizeTransitionEffectOptions
                    selection: pane.sizeTransitionEffect
                    onChosen: value => pane.setSizeTransitionEffect(value)
                }
            }
            SettingsSearchablePreferenceBlock {
                navigation: settingsNavigation
                target: "readNowShowAnimations"
                explanation: "Adds a brief shrink animation to the Stop and size-step controls as you use them. Play/Pause keeps its own animation. The desktop's reduced-motion setting disables these animations."
                SettingsToggle {
                    objectName: "showAnimationsSwitch"
                    title: "Show Animations"
                    checked: pane.showAnimations
                    caption: "Default: On"
                    onToggled: checked => pane.setShowAnimations(checked)
                }
            }
        }
    }
}
