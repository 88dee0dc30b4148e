import QtQuick
import Vevozozu.Settings

// One titled section of a pane's form.
Column {
    id: section
    default property alias content: body.data
    property string title
    width: parent ? parent.width : implicitWidth
    spacing: 8
    Text {
        objectName: "settingsSectionTitle"
        visible: section.title.length > 0
        leftPadding: 4
        text: section.title
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: SettingsStyle.secondary
    }
    Column {
        id: body
        width: parent.width
        spacing: 12
        topPadding: 4
        bottomPadding: 4
    }
}
