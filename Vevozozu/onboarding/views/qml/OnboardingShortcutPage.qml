import QtQuick
import QtQuick.Controls
import Vevozozu.AppShortcuts
import Vevozozu.PlayerViews

// The Read Selection shortcut in the assignment editor, the OCR Capture one behind a disclosure that
// starts closed, and what the first use of each will ask.
OnboardingScrollPage {
    id: page
    objectName: "onboardingShortcutPage"
    required property var onboarding
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property bool isShowingOCRShortcut: false
    columnSpacing: 14

    // The editors draw with the desktop's palette; here it takes the onboarding's colours.
    component ThemedEditor: KeyboardShortcutAssignmentEditor {
        palette.text: page.appearance.primaryText
        palette.windowText: page.appearance.primaryText
        palette.placeholderText: page.appearance.secondaryText
        palette.mid: Qt.tint(page.appearance.barBackground, page.appearance.withOpacity(page.appearance.secondaryText, 0.6))
        palette.highlight: page.appearance.accent
        palette.window: page.appearance.barBackground
        palette.button: page.appearance.protectedSurface
        palette.buttonText: page.appearance.primaryText
    }

    OnboardingActionPanel {
        width: parent.width
        appearance: page.appearance
        title: "READ SELECTION SHORTCUT"
        objectName: "onboardingReadSelectionPanel"
        detail: page.onboarding.readSelectionPanelDetail
        ThemedEditor {
            objectName: "onboardingReadSelectionEditor"
            width: parent.width
            editor: page.onboarding.readSelectionEditor
        }
    }

    // Where the desktop delivers no shortcut the Read Selection panel lists every command to bind.
    Rectangle {
        objectName: "onboardingOCRShortcutGroup"
        visible: page.onboarding.readSelectionEditor.showsShortcutRows
        width: parent.width
        height: group.implicitHeight + 28
        radius: 14
        color: page.appearance.withOpacity(page.appearance.primaryText, 0.06)
        border.width: 1
        border.color: page.appearance.withOpacity(page.appearance.secondaryText, 0.2)
        Column {
            id: group
            x: 14
            y: 14
            width: parent.width - 28
            AbstractButton {
                id: disclosure
                objectName: "onboardingOCRShortcutDisclosure"
                width: parent.width
                height: 22
                Accessible.name: "Optional: OCR Capture shortcut"
                Accessible.checkable: true
                Accessible.checked: page.isShowingOCRShortcut
                onClicked: page.isShowingOCRShortcut = !page.isShowingOCRShortcut
                contentItem: Row {
                    spacing: 6
                    OnboardingSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: page.isShowingOCRShortcut ? "chevron.down" : "arrow.right"
                        tint: page.appearance.secondaryText
                        pointSize: 11
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Optional: OCR Capture shortcut"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: page.appearance.primaryText
                    }
                }
                background: Item {}
            }
            Loader {
                objectName: "onboardingOCRShortcutContent"
                width: parent.width
                active: page.isShowingOCRShortcut
                visible: active
                sourceComponent: Item {
                    implicitHeight: ocrEditor.implicitHeight + 12
                    ThemedEditor {
                        id: ocrEditor
                        objectName: "onboardingOCRCaptureEditor"
                        y: 12
                        width: parent.width
                        editor: page.onboarding.ocrCaptureEditor
                    }
                }
            }
        }
    }

    OnboardingNoteGrid {
        width: parent.width
        appearance: page.appearance
        model: page.onboarding.shortcutNotes
    }

    KeyboardShortcutMoveConfirmation { editor: page.onboarding.readSelectionEditor }
    KeyboardShortcutMoveConfirmation { editor: page.onboarding.ocrCaptureEditor }
}
