import QtQuick
import QtQuick.Controls

// The rating and language menus' button: the current choice with a chevron on a field-like fill.
Item {
    id: button
    property VoicePickerColors colors
    property string title
    property string help
    signal clicked()
    width: 150
    height: label.implicitHeight + 16
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.colors.fieldSurface
        border.width: 1
        border.color: button.colors.outline
    }
    Row {
        id: label
        x: 10
        width: parent.width - 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            objectName: "voicePickerMenuButtonTitle"
            width: parent.width - 6 - chevron.width
            text: button.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: button.colors.primary
        }
        VoicePickerSymbol {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            tint: button.colors.primary
            pointSize: 10
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
        ToolTip.visible: containsMouse && button.help.length > 0
        ToolTip.text: button.help
        ToolTip.delay: 600
    }
}
