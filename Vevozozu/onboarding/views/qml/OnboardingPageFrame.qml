import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// One page: the phase badge, the title and the detail over the page's content, at most `maxWidth` wide,
// centred in the height it is given. The content fills the frame's width. Content that scrolls itself gets
// the room left under the header; any other content keeps its height, and the whole page scrolls when a
// narrow or short window makes it taller than the frame.
Item {
    id: frame
    objectName: "onboardingPageFrame"
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property string headerLabel
    property string expectation
    property string title
    property string detail
    property real maxWidth: 760
    property bool contentScrolls: false
    default property alias contentData: holder.data
    readonly property Item content: holder.children.length > 0 ? holder.children[0] : null

    Flickable {
        id: scroller
        objectName: "onboardingPageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.height)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: column.height > height
        clip: interactive
        ScrollBar.vertical: pageScrollBar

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
                height: !frame.content ? 0
                        : frame.contentScrolls
                        ? Math.min(frame.content.implicitHeight, Math.max(0, frame.height - header.height - column.spacing))
                        : frame.content.implicitHeight
            }
        }
    }
    // In the window's margin beside the page, so that showing it does not rewrap the page.
    ScrollBar {
        id: pageScrollBar
        objectName: "onboardingPageScrollBar"
        anchors.left: scroller.right
        anchors.leftMargin: 4
        anchors.top: scroller.top
        anchors.bottom: scroller.bottom
        policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
}
