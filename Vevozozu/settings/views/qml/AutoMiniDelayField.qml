import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The auto-mini delay: a whole number of seconds typed into a field. Return or leaving the field commits
// the draft (the pane brings it into 1 to 300 or puts the current delay back); a delay changed elsewhere
// replaces the text only while the field is not being edited.
Item {
    id: field
    required property var pane
    width: parent ? parent.width : implicitWidth
    implicitHeight: values.implicitHeight
    enabled: pane.autoMiniOn

    function commit() { input.text = pane.commitAutoMiniDelay(input.text) }

    Text {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "Auto-Mini Delay"
        font.pixelSize: 14
        color: field.enabled ? SettingsStyle.primary : SettingsStyle.secondary
    }
    Column {
        id: values
        anchors.right: parent.right
        spacing: 2
        Row {
            anchors.right: parent.right
            spacing: 6
            TextField {
                id: input
                objectName: "autoMiniDelayInput"
                width: 72
                horizontalAlignment: TextInput.AlignRight
                text: field.pane.autoMiniDelayText
                Accessible.name: "Auto-Mini delay in seconds"
                onAccepted: field.commit()
                onActiveFocusChanged: if (!activeFocus) field.commit()
                Connections {
                    target: field.pane
                    function onChanged() {
                        if (!input.activeFocus)
                            input.text = field.pane.autoMiniDelayText
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "seconds"
                font.pixelSize: 13
                color: SettingsStyle.secondary
            }
        }
        Text {
            objectName: "autoMiniDelayCaption"
            anchors.right: parent.right
            text: field.pane.autoMiniDelayCaption
            font.pixelSize: 11
            font.weight: Font.Medium
            color: SettingsStyle.secondary
        }
    }
}
