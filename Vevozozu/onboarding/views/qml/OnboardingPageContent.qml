import QtQuick
import Vevozozu.AppShortcuts
import Vevozozu.PlayerViews

// The page of one step: its frame (the phase badge, title and detail) around the step's content. The
// learn and start pages only show; the four setup pages make their choices through the model.
OnboardingPageFrame {
    id: pageContent
    objectName: "onboardingPage." + step
    required property var onboarding
    required property string step
    readonly property var frame: onboarding.frames[step]
    headerLabel: frame.headerLabel
    expectation: frame.expectation
    title: frame.title
    detail: frame.detail
    maxWidth: 760

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: pageContent.step === "welcome" ? welcome
                       : pageContent.step === "menuBar" ? menuBar
                       : pageContent.step === "playlist" ? playlist
                       : pageContent.step === "shortcut" ? shortcut
                       : pageContent.step === "playerSizes" ? playerSizes
                       : pageContent.step === "voice" ? voice
                       : pageContent.step === "theme" ? theme
                       : pageContent.step === "ready" ? ready : null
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
            tint: pageContent.appearance.accent
            pointSize: 15
        }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: parent.pixelSize
            font.weight: parent.weight
            color: pageContent.appearance.primaryText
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
                appearance: pageContent.appearance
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
                appearance: pageContent.appearance
                concepts: pageContent.onboarding.welcomeConcepts
            }
            Text {
                width: parent.width
                text: "First, take a three-screen tour. Then make four real choices and start reading."
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: pageContent.appearance.primaryText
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
                appearance: pageContent.appearance
                icon: pageContent.onboarding.statusIcon
                iconColor: pageContent.onboarding.statusIconColor
            }
        }
    }
    Component {
        id: playlist
        Column {
            spacing: 18
            OnboardingPlaylistPreview {
                width: parent.width
                appearance: pageContent.appearance
                items: pageContent.onboarding.playlistSamples
            }
            NoteRow {
                width: parent.width
                model: pageContent.onboarding.playlistNotes
            }
        }
    }
    Component {
        id: shortcut
        OnboardingShortcutPage {
            onboarding: pageContent.onboarding
            appearance: pageContent.appearance
        }
    }
    Component {
        id: playerSizes
        OnboardingPlayerSizesPage {
            onboarding: pageContent.onboarding
            appearance: pageContent.appearance
        }
    }
    Component {
        id: voice
        Item {
            implicitHeight: voicePage.implicitHeight
            OnboardingVoicePage {
                id: voicePage
                onboarding: pageContent.onboarding
                appearance: pageContent.appearance
            }
        }
    }
    Component {
        id: theme
        OnboardingThemePage {
            onboarding: pageContent.onboarding
            appearance: pageContent.appearance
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
                        // Drawn at its own size, then scaled as one picture: the software renderer's
                        // scaled rounded outlines leave gaps.
                        layer.enabled: true
                        layer.smooth: true
                        icon: pageContent.onboarding.statusIcon
                        accent: pageContent.appearance.accent
                        displayTime: new Date()
                    }
                }
                Column {
                    width: parent.width - 470 - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Repeater {
                        model: pageContent.onboarding.readyNotes
                        OnboardingPermissionNote {
                            required property var modelData
                            width: parent.width
                            appearance: pageContent.appearance
                            symbolName: modelData.symbol
                            title: modelData.title
                            detail: modelData.detail
                        }
                    }
                }
            }
            DesktopShortcutCommands {
                width: parent.width
                guidance: pageContent.onboarding.shortcutGuidance
                showsTitle: false
                textColor: pageContent.appearance.primaryText
                secondaryColor: pageContent.appearance.secondaryText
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
