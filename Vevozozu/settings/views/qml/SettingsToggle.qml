import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// An on/off setting with its default caption under it; a checkbox or a switch.
Column {
    id: setting
    property string title
    property bool checked: false
    property string caption
    property bool checkbox: false
    signal toggled(bool checked)

    width: parent ? parent.width : implicitWidth
    spacing: 4

    Loader {
        width: parent.width
        sourceComponent: setting.checkbox ? checkBoxControl : switchControl
    }
    Component {
        id: switchControl
        Item {
            implicitHeight: control.implicitHeight
            Text {
                anchors.left: parent.left
                anchors.right: control.left
                anchors.verticalCenter: parent.verticalCenter
                text: setting.title
                font.pixelSize: 14
                elide: Text.ElideRight
                color: setting.enabled ? SettingsStyle.primary : SettingsStyle.secondary
            }
            Switch {
                id: control
                objectName: "settingsSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: setting.checked
                Accessible.name: setting.title
                onToggled: setting.toggled(checked)
            }
        }
    }
    Component {
        id: checkBoxControl
        CheckBox {
            objectName: "settingsCheckBox"
            text: setting.title
            font.pixelSize: 14
            leftPadding: 0
            checked: setting.checked
            onToggled: setting.toggled(checked)
        }
    }
    Text {
        objectName: "settingsToggleCaption"
        visible: setting.caption.length > 0
        text: setting.caption
        font.pixelSize: 11
        font.weight: Font.Medium
        color: SettingsStyle.secondary
    }
}
