import QtQuick
import QtQuick.Layouts
import Vevozozu.PlayerViews

// Up to six voices of the selected engine, the current one first: each can be previewed or selected.
Rectangle {
    id: page
    objectName: "onboardingVoicePage"
    required property var onboarding
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    implicitHeight: rows.implicitHeight
    radius: 14
    color: appearance.withOpacity(appearance.primaryText, 0.06)
    border.width: 1
    border.color: appearance.withOpacity(appearance.secondaryText, 0.2)

    Column {
        id: rows
        x: 16
        width: parent.width - 32
        Repeater {
            model: page.onboarding.voiceRows
            Column {
                id: entry
                required property var modelData
                required property int index
                objectName: "onboardingVoiceRow." + modelData.id
                width: rows.width
                Rectangle {
                    visible: entry.index > 0
                    width: parent.width
                    height: 1
                    color: page.appearance.withOpacity(page.appearance.secondaryText, 0.25)
                }
                RowLayout {
                    width: parent.width
                    height: Math.max(44, texts.implicitHeight + 20)
                    spacing: 12
                    OnboardingSymbol {
                        name: entry.modelData.selected ? "checkmark.circle.fill" : "waveform.circle"
                        tint: entry.modelData.selected ? page.appearance.accent : page.appearance.secondaryText
                        pointSize: 18
                    }
                    Column {
                        id: texts
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "onboardingVoiceName"
                            text: entry.modelData.name
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: page.appearance.primaryText
                        }
                        Text {
                            visible: entry.modelData.selected
                            text: "Current voice"
                            font.pixelSize: 11
                            color: page.appearance.secondaryText
                        }
                    }
                    OnboardingButton {
                        objectName: "onboardingVoicePreview." + entry.modelData.id
                        appearance: page.appearance
                        text: entry.modelData.previewing ? "Playing" : "Preview"
                        leftPadding: 28
                        onClicked: page.onboarding.previewVoice(entry.modelData.id)
                        OnboardingSymbol {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.modelData.previewing ? "speaker.wave.2.fill" : "play.fill"
                            tint: page.appearance.primaryText
                            pointSize: 11
                        }
                        implicitWidth: 104
                    }
                    Item {
                        Layout.preferredWidth: 72
                        Layout.preferredHeight: 28
                        Text {
                            objectName: "onboardingVoiceSelected." + entry.modelData.id
                            visible: entry.modelData.selected
                            anchors.centerIn: parent
                            text: "Selected"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: page.appearance.primaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "Selected"
                            Accessible.selected: true
                        }
                        OnboardingButton {
                            objectName: "onboardingVoiceSelect." + entry.modelData.id
                            visible: !entry.modelData.selected
                            anchors.fill: parent
                            appearance: page.appearance
                            prominent: true
                            text: "Select"
                            onClicked: page.onboarding.selectVoice(entry.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
