import QtQuick
import Vevozozu.PlayerViews

// The page of one step: its frame (the phase badge, title and detail) around the step's content. The
// learn and start pages only show; the four setup pages make their choices through the model.
OnboardingPageFrame {
    id: content
    objectName: "onboardingPage." + step
    required property var onboarding
    required property string step
    headerLabel: onboarding.frame.headerLabel
    expectation: onboarding.frame.expectation
    title: onboarding.frame.title
    detail: onboarding.frame.detail
    maxWidth: 760

    Loader {
        id: body
        anchors.fill: parent
        implicitHeight: item ? item.implicitHeight : 0
        sourceComponent: content.step === "welcome" ? welcome
                       : content.step === "menuBar" ? menuBar
                       : content.step === "playlist" ? playlist
                       : content.step === "shortcut" ? shortcut
                       : content.step === "playerSizes" ? playerSizes
                       : content.step === "voice" ? voice
                       : content.step === "theme" ? theme
                       : content.step === "ready" ? ready : null
    }

    component Label: Row {
        property string symbol
        property alias text: labelText.text
        property int pixelSize: 13
        property int weight: Font.Medium
        spacing: 7
        OnboardingSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            tint: content.appearance.accent
            pointSize: 15
        }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: parent.pixelSize
            font.weight: parent.weight
            color: content.appearance.primaryText
        }
    }
    component NoteRow: Row {
        id: notes
        property var model: []
        spacing: 22
        Repeater {
            model: notes.model
            OnboardingPermissionNote {
                required property var modelData
                width: (notes.width - notes.spacing) / 2
                appearance: content.appearance
                symbolName: modelData.symbol
                title: modelData.title
                detail: modelData.detail
            }
        }
    }

    Component {
        id: welcome
        Column {
            spacing: 16
            OnboardingConceptFlow {
                width: parent.width
                appearance: content.appearance
                concepts: content.onboarding.welcomeConcepts
            }
            Text {
                width: parent.width
                text: "First, take a three-screen tour. Then make four real choices and start reading."
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: content.appearance.primaryText
                wrapMode: Text.Wrap
            }
            Label {
                symbol: "lock.macwindow"
                text: "Speech is generated on this computer\u2014your reading stays yours."
            }
        }
    }
    Component {
        id: menuBar
        Item {
            implicitHeight: tour.implicitHeight
            OnboardingMenuBarTour {
                id: tour
                width: parent.width
                appearance: content.appearance
                icon: content.onboarding.statusIcon
                iconColor: content.onboarding.statusIconColor
            }
        }
    }
    Component {
        id: playlist
        Column {
            spacing: 18
            OnboardingPlaylistPreview {
                width: parent.width
                appearance: content.appearance
                items: content.onboarding.playlistSamples
            }
            NoteRow {
                width: parent.width
                model: content.onboarding.playlistNotes
            }
        }
    }
    Component {
        id: shortcut
        OnboardingShortcutPage {
            onboarding: content.onboarding
            appearance: content.appearance
        }
    }
    Component {
        id: playerSizes
        OnboardingPlayerSizesPage {
            onboarding: content.onboarding
            appearance: content.appearance
        }
    }
    Component {
        id: voice
        Item {
            implicitHeight: voicePage.implicitHeight
            OnboardingVoicePage {
                id: voicePage
                onboarding: content.onboarding
                appearance: content.appearance
            }
        }
    }
    Component {
        id: theme
        OnboardingThemePage {
            onboarding: content.onboarding
            appearance: content.appearance
        }
    }
    Component {
        id: ready
        Column {
            spacing: 18
            Row {
                width: parent.width
                spacing: 18
                Item {
                    objectName: "onboardingReadyPreviewFrame"
                    width: 470
                    height: 92
                    OnboardingMenuBarPreview {
                        anchors.centerIn: parent
                        scale: 0.82
                        icon: content.onboarding.statusIcon
                        accent: content.appearance.accent
                        displayTime: new Date()
                    }
                }
                Column {
                    width: parent.width - 470 - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Repeater {
                        model: content.onboarding.readyNotes
                        OnboardingPermissionNote {
                            required property var modelData
                            width: parent.width
                            appearance: content.appearance
                            symbolName: modelData.symbol
                            title: modelData.title
                            detail: modelData.detail
                        }
                    }
                }
            }
            Label {
                symbol: "lock.shield.fill"
                text: "Captured text, generated speech, and your Playlist stay local."
                pixelSize: 14
                weight: Font.DemiBold
            }
        }
    }
}
