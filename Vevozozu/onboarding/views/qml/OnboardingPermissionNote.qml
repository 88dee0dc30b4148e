import QtQuick
import Vevozozu.PlayerViews

// A short note: a symbol beside a title and a line that wraps as far as it needs.
Row {
    id: note
    objectName: "onboardingPermissionNote"
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property string symbolName
    property string title
    property string detail
    spacing: 10

    Item {
        width: 22
        height: 16
        OnboardingSymbol {
            anchors.centerIn: parent
            name: note.symbolName
            tint: note.appearance.accent
            pointSize: 15
        }
    }
    Column {
        width: note.width - 32
        spacing: 3
        Text {
            width: parent.width
            text: note.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: note.appearance.primaryText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "onboardingPermissionNoteDetail"
            width: parent.width
            text: note.detail
            font.pixelSize: 11
            color: note.appearance.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
