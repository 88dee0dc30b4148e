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
    contentScrolls: body.item !== null && body.item.scrollsItself === true

    Loader {
        id: body
        width: parent.width
        // Content that does not scroll itself keeps its own height, so that its height never feeds back
        // into the room the frame gives it.
        height: pageContent.contentScrolls ? parent.height : implicitHeight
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
        width: parent.width
        spacing: 7
        OnboardingSymbol {
            id: labelSymbol
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            tint: pageContent.appearance.accent
            pointSize: 15
        }
        Text {
            id: labelText
            width: parent.width - labelSymbol.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: parent.pixelSize
            font.weight: parent.weight
            color: pageContent.appearance.primaryText
            wrapMode: Text.Wrap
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
            OnboardingNoteGrid {
                width: parent.width
                appearance: pageContent.appearance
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
            // Side by side where there is room; the preview above its notes, shrunk to the width, where not.
            Grid {
                id: readyRow
                readonly property real previewWidth: 470
                readonly property bool stacked: width < previewWidth + 18 + 220
                width: parent.width
                columns: stacked ? 1 : 2
                columnSpacing: 18
                rowSpacing: 14
                verticalItemAlignment: Grid.AlignVCenter
                Item {
                    objectName: "onboardingReadyPreviewFrame"
                    readonly property real fit: Math.min(1, readyRow.width / readyRow.previewWidth)
                    width: readyRow.previewWidth * fit
                    height: 92 * fit
                    OnboardingMenuBarPreview {
                        anchors.centerIn: parent
                        scale: 0.82 * parent.fit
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
                    width: readyRow.stacked ? readyRow.width : readyRow.width - readyRow.previewWidth - readyRow.columnSpacing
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
