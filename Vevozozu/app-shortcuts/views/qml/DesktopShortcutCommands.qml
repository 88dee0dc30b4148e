import QtQuick
import QtQuick.Controls

// Where the desktop delivers no global shortcuts: what to bind instead, with the commands in a field whose
// text can be selected, and a button that copies them all. Shows nothing where global shortcuts work.
Column {
    id: box
    objectName: "desktopShortcutGuidance"
    required property var guidance
    property color textColor: palette.text
    property color secondaryColor: palette.placeholderText
    property bool showsTitle: true

    visible: guidance !== null && guidance.shown
    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: guidance ? guidance.title : ""

    Text {
        objectName: "desktopShortcutGuidanceTitle"
        visible: box.showsTitle
        width: parent.width
        text: box.guidance ? box.guidance.title : ""
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: box.textColor
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "desktopShortcutGuidanceInstruction"
        width: parent.width
        text: box.guidance ? box.guidance.instruction : ""
        font.pixelSize: 12
        color: box.secondaryColor
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        width: parent.width
        spacing: 8
        Rectangle {
            width: parent.width - copy.width - parent.spacing
            height: commands.implicitHeight + 12
            radius: 4
            color: Qt.rgba(box.textColor.r, box.textColor.g, box.textColor.b, 0.07)
            border.width: 1
            border.color: Qt.rgba(box.textColor.r, box.textColor.g, box.textColor.b, 0.18)
            TextEdit {
                id: commands
                objectName: "desktopShortcutGuidanceCommands"
                x: 6
                y: 6
                width: parent.width - 12
                text: box.guidance ? box.guidance.commands : ""
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: "monospace"
                font.pixelSize: 12
                color: box.textColor
                selectionColor: Qt.rgba(box.textColor.r, box.textColor.g, box.textColor.b, 0.3)
                selectedTextColor: box.textColor
                Accessible.role: Accessible.EditableText
                Accessible.name: "Commands to bind"
                Accessible.description: text
                Accessible.readOnly: true
            }
        }
        Button {
            id: copy
            objectName: "desktopShortcutGuidanceCopy"
            anchors.verticalCenter: parent.verticalCenter
            text: "Copy"
            onClicked: box.guidance.copyCommands()
            Accessible.role: Accessible.Button
            Accessible.name: "Copy the commands"
        }
    }
}
