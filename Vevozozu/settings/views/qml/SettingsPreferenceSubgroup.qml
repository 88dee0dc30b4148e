import QtQuick
import Vevozozu.Settings

// A titled group of blocks inside a section; no frame of its own.
Column {
    id: group
    default property alias content: body.data
    property string title
    width: parent ? parent.width : implicitWidth
    spacing: 10
    Text {
        leftPadding: 4
        rightPadding: 4
        text: group.title
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: SettingsStyle.secondary
    }
    Column {
        id: body
        width: parent.width
        spacing: 10
    }
}
