import QtQuick
import Vevozozu.PlayerViews

// A titled group of the pane: its symbol and title, a divider and the content, on a rounded fill.
Rectangle {
    id: card
    required property var colors
    property string title
    property string symbol
    default property alias content: body.data
    property real contentSpacing: 12

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 40
    radius: 22
    color: colors.withOpacity(colors.systemPrimary, colors.systemIsDark ? 0.07 : 0.035)
    border.width: 1
    border.color: colors.withOpacity(colors.systemSeparator, 0.6)

    Column {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 14
        Row {
            width: parent.width
            spacing: 7
            ReadNowSymbol {
                id: cardSymbol
                anchors.verticalCenter: parent.verticalCenter
                name: card.symbol
                tint: colors.systemPrimary
                pointSize: 14
            }
            Text {
                objectName: card.objectName + "Title"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - cardSymbol.width - parent.spacing
                wrapMode: Text.Wrap
                text: card.title
                color: colors.systemPrimary
                font.pixelSize: 14
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: colors.systemSeparator
        }
        Column {
            id: body
            width: parent.width
            spacing: card.contentSpacing
        }
    }
}
