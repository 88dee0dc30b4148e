import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls

// The capsule of a book or document reading session: its symbol and, when asked, its status text.
Item {
    id: badge
    property string symbolName
    property string statusText
    property bool showsText: false
    property bool compact: true
    property var colors
    implicitWidth: row.implicitWidth + (compact ? 10 : 16)
    implicitHeight: row.implicitHeight + (compact ? 6 : 10)
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: statusText

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: colors.withOpacity(colors.progressStatus, 0.12)
        border.width: 1
        border.color: colors.withOpacity(colors.progressStatus, 0.28)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: badge.compact ? 3 : 5
        ReadNowSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.symbolName
            tint: colors.progressStatus
            pointSize: badge.compact ? 10 : 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: badge.showsText
            text: badge.statusText
            color: colors.progressStatus
            font.pixelSize: badge.compact ? 10 : 12
            font.weight: Font.DemiBold
            maximumLineCount: 1
        }
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: statusText
    ToolTip.delay: 600
}
