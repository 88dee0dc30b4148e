import QtQuick
import Vevozozu.PlayerViews

// The header above a page's title: the phase with the step's place in it and, for the steps that have
// one, whether the page asks for a choice.
Rectangle {
    id: badge
    objectName: "onboardingPhaseBadge"
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property string label
    property string expectation
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14
    radius: 9
    color: appearance.withOpacity(appearance.accent, 0.12)
    border.width: 1
    border.color: appearance.withOpacity(appearance.accent, 0.32)
    Accessible.role: Accessible.StaticText
    Accessible.name: expectation.length > 0 ? label + ", " + expectation : label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 9
        Text {
            objectName: "onboardingPhaseLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.label
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 0.55
            color: badge.appearance.accent
        }
        Rectangle {
            visible: badge.expectation.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 14
            color: badge.appearance.withOpacity(badge.appearance.accent, 0.45)
        }
        Text {
            objectName: "onboardingPhaseExpectation"
            visible: badge.expectation.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: badge.expectation
            font.pixelSize: 10
            font.weight: Font.Bold
            font.letterSpacing: 0.4
            color: badge.appearance.secondaryText
        }
    }
}
