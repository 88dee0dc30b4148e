import QtQuick
import Vevozozu.Settings

// A framed block of controls with an optional explanation under them. A findable block (the searchable
// one) also carries the highlight the search shows behind it.
Item {
    id: block
    default property alias content: body.data
    property string explanation
    property real contentSpacing: 10
    property bool highlighted: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: stack.implicitHeight + 28

    Rectangle {
        objectName: "settingsBlockHighlight"
        anchors.fill: parent
        radius: 10
        color: block.highlighted ? SettingsStyle.withOpacity(SettingsStyle.accent, 0.12) : "transparent"
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: SettingsStyle.withOpacity(SettingsStyle.quaternary, 0.2)
        border.width: 1
        border.color: SettingsStyle.withOpacity(SettingsStyle.separator, 0.65)
    }
    Column {
        id: stack
        x: 16
        y: 14
        width: block.width - 32
        spacing: 8
        Column {
            id: body
            width: parent.width
            spacing: block.contentSpacing
        }
        Text {
            objectName: "settingsBlockExplanation"
            visible: block.explanation.length > 0
            width: parent.width
            text: block.explanation
            font.pixelSize: 12
            lineHeight: 1.15
            color: SettingsStyle.secondary
            wrapMode: Text.Wrap
        }
    }
}
