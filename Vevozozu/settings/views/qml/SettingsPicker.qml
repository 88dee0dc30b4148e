import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// A titled pop-up picker over a list of options ({value, title}); choosing one reports its value.
Item {
    id: picker
    property string title
    property string selection
    property var options: []
    signal chosen(string value)

    function indexOf(value) {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value)
                return i
        return -1
    }

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(label.implicitHeight, box.implicitHeight)

    Text {
        id: label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: picker.title
        font.pixelSize: 14
        color: picker.enabled ? SettingsStyle.primary : SettingsStyle.secondary
    }
    ComboBox {
        id: box
        objectName: "settingsPickerBox"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(220, implicitWidth)
        implicitContentWidthPolicy: ComboBox.WidestText
        model: picker.options
        textRole: "title"
        valueRole: "value"
        currentIndex: picker.indexOf(picker.selection)
        Accessible.name: picker.title
        // The box shows the setting, not the pick: a choice that waits for confirmation leaves it as it was.
        onActivated: index => {
            picker.chosen(picker.options[index].value)
            currentIndex = Qt.binding(() => picker.indexOf(picker.selection))
        }
    }
}
