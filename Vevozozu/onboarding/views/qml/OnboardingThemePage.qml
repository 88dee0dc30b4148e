import QtQuick
import Vevozozu.PlayerViews

// The player theme in the player's own picker, saved the moment it is chosen, and the mini strip in it.
OnboardingScrollPage {
    id: page
    objectName: "onboardingThemePage"
    required property var onboarding
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    columnSpacing: 18

    OnboardingActionPanel {
        width: parent.width
        appearance: page.appearance
        title: "CHOOSE A THEME"
        detail: "Your selection is saved immediately and updates the preview below."
        ReadNowBarThemePicker {
            objectName: "onboardingThemePicker"
            width: parent.width
            selectedTheme: page.onboarding.theme
            catalogHeight: 230
            thumbnailStyle: "solid"
            onSelect: (theme) => page.onboarding.setTheme(theme)
        }
    }
    OnboardingRepresentationContainer {
        objectName: "onboardingThemePreview"
        width: parent.width
        appearance: page.appearance
        style: "liveThemePreview"
        accessibilityDescription: "A live Mini Strip preview using the currently selected theme. The player controls shown in the preview are illustrative."
        Item {
            anchors.fill: parent
            implicitHeight: Math.max(120, preview.implicitHeight)
            OnboardingCompactPlayerPreview {
                id: preview
                anchors.centerIn: parent
                presentation: "miniStrip"
                scale: 0.66
            }
        }
    }
}
