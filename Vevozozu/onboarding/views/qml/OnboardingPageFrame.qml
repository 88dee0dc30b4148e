import QtQuick
import Vevozozu.PlayerViews

// One page: the phase badge, the title and the detail over the page's content, at most `maxWidth` wide,
// centred in the height it is given. The content fills the frame's width; one that is taller than the
// room left (a scroll view) gets that room.
Item {
    id: frame
    objectName: "onboardingPageFrame"
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property string headerLabel
    property string expectation
    property string title
    property string detail
    property real maxWidth: 760
    default property alias contentData: holder.data
    readonly property Item content: holder.children.length > 0 ? holder.children[0] : null

    Column {
        id: column
        width: Math.min(frame.width, frame.maxWidth)
        x: (frame.width - width) / 2
        y: Math.max(0, (frame.height - height) / 2)
        spacing: 18

        Column {
            id: header
            width: parent.width
            spacing: 8
            OnboardingPhaseBadge {
                appearance: frame.appearance
                label: frame.headerLabel
                expectation: frame.expectation
            }
            Text {
                objectName: "onboardingPageTitle"
                width: parent.width
                text: frame.title
                font.pixelSize: 30
                font.weight: Font.Bold
                color: frame.appearance.primaryText
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            Text {
                objectName: "onboardingPageDetail"
                width: parent.width
                text: frame.detail
                font.pixelSize: 16
                color: frame.appearance.secondaryText
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: holder
            width: parent.width
            height: frame.content
                    ? Math.min(frame.content.implicitHeight, Math.max(0, frame.height - header.height - column.spacing))
                    : 0
        }
    }
}
