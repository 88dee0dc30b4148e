import QtQuick
import Vevozozu.PlayerViews

// The panel that holds a page's one real control, under its title and what it does.
Rectangle {
    id: panel
    objectName: "onboardingActionPanel"
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property string title
    property string detail
    default property alias contentData: holder.data
    readonly property Item content: holder.children.length > 0 ? holder.children[0] : null
    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: appearance.withOpacity(appearance.protectedSurface, 0.68)
    border.width: 1
    border.color: appearance.withOpacity(appearance.accent, 0.36)

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10
        Text {
            width: parent.width
            text: panel.title
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 0.55
            color: panel.appearance.accent
        }
        Text {
            width: parent.width
            text: panel.detail
            font.pixelSize: 13
            font.weight: Font.Medium
            color: panel.appearance.primaryText
            wrapMode: Text.Wrap
        }
        Item {
            id: holder
            width: parent.width
            height: panel.content ? panel.content.implicitHeight : 0
        }
    }
}
