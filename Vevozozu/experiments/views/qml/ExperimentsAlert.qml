import QtQuick
import Vevozozu.PlayerViews

// A confirmation over the whole pane: the title, the message and its buttons (the cancel one last), on a
// dimmed surface that takes every click while it shows.
Rectangle {
    id: alert
    required property var colors
    property string title
    property string message
    // [{ text, destructive, objectName }], in order; each press reports its index.
    property var buttons: []
    signal chosen(int index)

    anchors.fill: parent
    color: colors.withOpacity(colors.systemPrimary, 0.18)
    z: 100
    MouseArea {
        anchors.fill: parent
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 340)
        height: column.implicitHeight + 36
        radius: 14
        color: colors.systemWindow
        border.width: 1
        border.color: colors.systemSeparator
        Column {
            id: column
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 10
            Text {
                objectName: alert.objectName + "Title"
                width: parent.width
                text: alert.title
                wrapMode: Text.Wrap
                color: colors.systemPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Text {
                objectName: alert.objectName + "Message"
                width: parent.width
                visible: text !== ""
                text: alert.message
                wrapMode: Text.Wrap
                color: colors.systemSecondary
                font.pixelSize: 13
            }
            Flow {
                width: parent.width
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Repeater {
                    // Right to left: the first button stands rightmost, the cancel one leftmost.
                    model: alert.buttons
                    ExperimentsButton {
                        required property var modelData
                        required property int index
                        objectName: modelData.objectName
                        colors: alert.colors
                        title: modelData.text
                        destructive: !!modelData.destructive
                        onClicked: alert.chosen(index)
                    }
                }
            }
        }
    }
}
