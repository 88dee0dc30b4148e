import QtQuick
import Vevozozu.PlayerViews

// One dot per step; the current one wide and in the tint.
Row {
    id: indicator
    objectName: "onboardingProgress"
    property int currentIndex: 0
    property int stepCount: 9
    property color tint
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    spacing: 10

    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Onboarding progress"
    Accessible.description: "Step " + (currentIndex + 1) + " of " + stepCount

    Repeater {
        model: indicator.stepCount
        Rectangle {
            required property int index
            readonly property bool current: index === indicator.currentIndex
            objectName: "onboardingProgressDot." + index
            width: current ? 30 : 11
            height: 8
            radius: 4
            color: current ? indicator.tint : indicator.appearance.withOpacity(indicator.appearance.secondaryText, 0.42)
            Accessible.role: Accessible.StaticText
            Accessible.name: "Step " + (index + 1)
            Accessible.selected: current
        }
    }
}
