import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The Text Processing section: pronunciation overrides per engine, speech-text normalisation and the
// Discord + Vesktop Reader Helper.
Column {
    required property var settingsNavigation
    required property var textProcessingPane
    readonly property var pane: textProcessingPane
    width: parent ? parent.width : implicitWidth
    spacing: 22

    SettingsFormSection {
        title: "Pronunciation Overrides"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "pronunciationOverrides"
            explanation: "These substitutions only change what the chosen speech engine speaks. Playlist and Diva Vazovud keep the original text."
            SettingsPicker {
                objectName: "overrideBackendPicker"
                title: "Speech Engine"
                options: pane.backends
                selection: pane.editorBackendID
                onChosen: value => pane.selectBackend(value)
            }
            Item {
                width: parent.width
                implicitHeight: previewVoice.implicitHeight
                Text {
                    text: "Preview Voice"
                    font.pixelSize: 14
                    color: SettingsStyle.primary
                }
                Text {
                    id: previewVoice
                    objectName: "previewVoiceLabel"
                    anchors.right: parent.right
                    text: pane.previewVoiceLabel
                    font.pixelSize: 14
                    color: SettingsStyle.secondary
                }
            }
            TextField {
                objectName: "writtenTextField"
                width: parent.width
                placeholderText: "Written text"
                Accessible.name: "Written text"
                text: pane.writtenText
                onTextEdited: pane.writtenText = text
            }
            TextField {
                objectName: "speakAsField"
                width: parent.width
                placeholderText: "Speak as"
                Accessible.name: "Speak as"
                text: pane.spokenSubstitution
                onTextEdited: pane.spokenSubstitution = text
            }
            Row {
                spacing: 8
                SettingsButton {
                    objectName: "saveRuleButton"
                    text: pane.saveButtonTitle
                    enabled: pane.hasEditorInput
                    onClicked: pane.saveRule()
                }
                SettingsButton {
                    objectName: "clearEditorButton"
                    text: "Clear"
                    enabled: pane.hasEditorInput
                    onClicked: pane.clearEditor()
                }
            }
            Row {
                spacing: 8
                SettingsButton {
                    objectName: "testOriginalButton"
                    text: "Test Original"
                    enabled: pane.canTestOriginal
                    onClicked: pane.testOriginal()
                }
                SettingsButton {
                    objectName: "testSubstitutionButton"
                    text: "Test Substitution"
                    enabled: pane.canTestSubstitution
                    onClicked: pane.testSubstitution()
                }
            }
            SettingsStatusIndicator {
                objectName: "pronunciationPreviewIndicator"
                visible: pane.previewIndicator.message !== undefined
                message: pane.previewIndicator.message || ""
                symbolName: pane.previewIndicator.symbol || ""
                tone: pane.previewIndicator.tone || "neutral"
                isProgressing: pane.previewIndicator.progressing === true
            }
            Text {
                objectName: "pronunciationStatus"
                visible: pane.pronunciationStatus.length > 0
                width: parent.width
                text: pane.pronunciationStatus
                font.pixelSize: 13
                color: SettingsStyle.secondary
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "noPronunciationOverrides"
                visible: pane.rules.length === 0
                width: parent.width
                text: pane.emptyRulesText
                font.pixelSize: 13
                color: SettingsStyle.secondary
                wrapMode: Text.Wrap
            }
            // By count: the rows are not made anew when a rule changes in place.
            Repeater {
                model: pane.rules.length
                Column {
                    required property int index
                    readonly property var modelData: pane.rules[index] || ({})
                    objectName: "pronunciationRule." + modelData.writtenText
                    width: parent.width
                    spacing: 8
                    topPadding: 4
                    bottomPadding: 4
                    Item {
                        width: parent.width
                        implicitHeight: Math.max(ruleText.implicitHeight, ruleSwitch.implicitHeight)
                        Row {
                            id: ruleText
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Text { text: modelData.writtenText; font.pixelSize: 14; color: SettingsStyle.primary }
                            SettingsSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow.right"
                                tint: SettingsStyle.secondary
                                pointSize: 12
                            }
                            Text { text: modelData.spokenSubstitution; font.pixelSize: 14; color: SettingsStyle.primary }
                        }
                        Switch {
                            id: ruleSwitch
                            objectName: "ruleEnabled." + modelData.writtenText
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            checked: modelData.isEnabled
                            Accessible.name: "Enabled"
                            onToggled: pane.setRuleEnabled(modelData.id, checked)
                        }
                    }
                    Row {
                        spacing: 6
                        SettingsButton { objectName: "editRule." + modelData.writtenText; text: "Edit"; font.pixelSize: 11; onClicked: pane.editRule(modelData.id) }
                        SettingsButton { text: "Test Original"; font.pixelSize: 11; onClicked: pane.testRuleOriginal(modelData.id) }
                        SettingsButton { text: "Test Substitution"; font.pixelSize: 11; onClicked: pane.testRuleSubstitution(modelData.id) }
                        SettingsButton {
                            objectName: "deleteRule." + modelData.writtenText
                            text: "Delete"
                            font.pixelSize: 11
                            palette.buttonText: SettingsStyle.red
                            onClicked: pane.deleteRule(modelData.id)
                        }
                    }
                }
            }
        }
    }

    SettingsFormSection {
        title: "Speech Text Normalization"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "speechTextNormalization"
            explanation: "Applies to all programs and selected engines. Engine-safety cleanup remains active even when optional speech normalization is off."
            SettingsToggle {
                objectName: "normalizationSwitch"
                title: "Normalize numbers and symbols for speech"
                checked: pane.normalizationEnabled
                caption: "Recommended default: On"
                onToggled: checked => pane.setNormalizationEnabled(checked)
            }
            Text {
                width: parent.width
                text: pane.normalizationDescription
                font.pixelSize: 13
                color: SettingsStyle.secondary
                wrapMode: Text.Wrap
            }
        }
    }

    SettingsFormSection {
        title: "Discord + Vesktop Reader Helper"
        SettingsSearchablePreferenceBlock {
            navigation: settingsNavigation
            target: "readerHelperMaster"
            explanation: "Clean up text captured from Discord or Vesktop with Read Selection and OCR Capture to make it more readable."
            SettingsToggle {
                objectName: "readerHelperMasterSwitch"
                title: "Discord + Vesktop \u2014 Reader Helper"
                checked: pane.readerHelperEnabled
                caption: "Default: On"
                onToggled: checked => pane.setReaderHelperEnabled(checked)
            }
        }
        Repeater {
            model: pane.behaviors.length
            Item {
                required property int index
                readonly property var modelData: pane.behaviors[index] || ({})
                width: parent.width
                height: behaviorBlock.height
                SettingsSearchablePreferenceBlock {
                    navigation: settingsNavigation
                    id: behaviorBlock
                    x: 24
                    width: parent.width - 24
                    target: modelData.target
                    explanation: modelData.detail
                    SettingsToggle {
                        objectName: "readerHelperBehavior." + modelData.id
                        enabled: pane.readerHelperEnabled
                        title: modelData.title
                        checked: modelData.isEnabled
                        caption: "Default: On"
                        onToggled: checked => pane.setBehaviorEnabled(modelData.id, checked)
                    }
                    TextField {
                        objectName: "readerHelperReplacementText"
                        visible: modelData.supportsReplacementText
                        enabled: modelData.replacementEnabled
                        width: Math.min(parent.width, 320)
                        placeholderText: "Replacement text"
                        Accessible.name: "Replacement text"
                        text: modelData.replacementText
                        onTextEdited: pane.setReplacementText(text)
                    }
                }
            }
        }
    }
}
