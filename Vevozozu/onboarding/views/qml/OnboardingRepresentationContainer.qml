import QtQuick
import Vevozozu.PlayerViews

// A framed preview that says what it is: an illustration, an example that is not interactive, or a live
// preview of the user's choice (a badge on the top border, and the label and description for assistive
// technologies). Nothing inside it takes the pointer.
Item {
    id: container
    objectName: "onboardingRepresentation." + style
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    // illustration, exampleNotInteractive, liveChoicePreview, liveThemePreview
    property string style: "illustration"
    property string accessibilityDescription
    default property alias contentData: inner.data
    readonly property Item content: inner.children.length > 0 ? inner.children[0] : null
    readonly property string styleLabel: style === "exampleNotInteractive" ? "Example, not interactive"
                                       : style === "liveChoicePreview" ? "Live choice preview"
                                       : style === "liveThemePreview" ? "Live theme preview" : "Illustration"
    readonly property string badgeText: style === "exampleNotInteractive" ? "EXAMPLE \u00B7 NOT INTERACTIVE"
                                      : style === "liveChoicePreview" ? "LIVE CHOICE PREVIEW"
                                      : style === "liveThemePreview" ? "LIVE THEME PREVIEW" : ""
    implicitHeight: (content ? content.implicitHeight : 0) + 32

    Accessible.role: Accessible.Graphic
    Accessible.name: styleLabel
    Accessible.description: accessibilityDescription

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: container.appearance.withOpacity(container.appearance.protectedSurface, 0.72)
        border.width: 1
        border.color: container.appearance.withOpacity(container.appearance.secondaryText, 0.34)
    }
    Item {
        id: inner
        x: 16
        y: 16
        width: parent.width - 32
        height: parent.height - 32
    }
    Rectangle {
        objectName: "onboardingRepresentationBadge"
        visible: container.badgeText.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: -11
        width: badgeLabel.implicitWidth + 16
        height: badgeLabel.implicitHeight + 8
        radius: height / 2
        color: container.appearance.withOpacity(container.appearance.barBackground, 0.94)
        Text {
            id: badgeLabel
            anchors.centerIn: parent
            text: container.badgeText
            font.pixelSize: 10
            font.weight: Font.Bold
            font.letterSpacing: 0.35
            color: container.appearance.primaryText
        }
    }
    // Above everything it holds: presses, hovers and wheel turns end here.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = false
    }
}
