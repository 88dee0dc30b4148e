import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls

// The Playlist position chip ("3/12"); with no position a list symbol in a chip as wide as "1/1".
Item {
    id: chip
    property bool hasPosition: false
    property string positionText
    property string accessibilityValue: "Empty"
    property var colors
    readonly property bool hovered: hover.hovered
    signal clicked()

    implicitWidth: Math.max(label.implicitWidth, placeholder.implicitWidth) + 12
    implicitHeight: Math.max(20, label.implicitHeight + 6)
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Open Playlist")
    Accessible.description: accessibilityValue
    function accessiblePressAction() { chip.clicked() }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: hover.hovered ? colors.withOpacity(colors.accent, 0.16) : colors.withOpacity(colors.primaryText, 0.07)
        border.width: 1
        border.color: hover.hovered ? colors.withOpacity(colors.accent, 0.5) : colors.withOpacity(colors.primaryText, 0.18)
    }
    Text {
        id: placeholder
        anchors.centerIn: parent
        text: "1/1"
        font.pixelSize: 10
        font.weight: Font.DemiBold
        opacity: 0
    }
    Text {
        id: label
        objectName: "readNowPlaylistPositionText"
        anchors.centerIn: parent
        visible: chip.hasPosition
        text: chip.positionText
        font.pixelSize: 10
        font.weight: Font.DemiBold
        color: colors.withOpacity(colors.primaryText, hover.hovered ? 0.98 : 0.84)
    }
    ReadNowSymbol {
        objectName: "readNowPlaylistPositionPlaceholder"
        anchors.centerIn: parent
        visible: !chip.hasPosition
        name: "list.bullet"
        pointSize: 10
        tint: colors.withOpacity(colors.primaryText, hover.hovered ? 0.98 : 0.84)
    }
    HoverHandler { id: hover }
    MouseArea { anchors.fill: parent; onClicked: chip.clicked() }
    ToolTip.visible: hover.hovered
    ToolTip.text: qsTr("Open Playlist in Vevu Rovave")
    ToolTip.delay: 600
}
