import QtQuick
import Vevozozu.PlayerChromeControls
import Vevozozu.PlayerViews

// The label of the side-pane chooser: icon, title and chevron in a pill that marks itself when selected
// and while the pointer is over it. The host's button decides what a click does.
Item {
    id: label
    property string title
    property string systemName
    property bool isSelected: false
    property var colors
    property bool showsDisclosure: true
    readonly property alias isHovered: hover.hovered
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "readNowLabeledSelectionBackground"
        anchors.fill: parent
        radius: ReadNowLabeledSelectionStyle.cornerRadius()
        color: colors.withOpacity(colors.accent, ReadNowLabeledSelectionStyle.fillOpacity(label.isSelected, hover.hovered))
        border.width: 1
        border.color: colors.withOpacity(colors.accent, ReadNowLabeledSelectionStyle.borderOpacity(label.isSelected, hover.hovered))
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        ReadNowSymbol {
            objectName: "readNowLabeledSelectionIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: label.systemName
            tint: label.isSelected ? colors.accent : colors.primaryText
            pointSize: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label.title
            color: colors.primaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        ReadNowSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: label.showsDisclosure
            name: "chevron.down"
            tint: colors.withOpacity(colors.primaryText, 0.72)
            pointSize: 9
        }
    }
    HoverHandler { id: hover }
}
