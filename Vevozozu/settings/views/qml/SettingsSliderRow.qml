import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// A titled slider with its value and default caption in a fixed column at the trailing edge.
Item {
    id: row
    property string title
    property real from: 0
    property real to: 1
    property real stepSize: 0.01
    property real value: 0
    property string valueText
    property string defaultCaption
    signal moved(real value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(slider.implicitHeight, values.implicitHeight)

    Text {
        id: label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 170
        text: row.title
        font.pixelSize: 14
        color: row.enabled ? SettingsStyle.primary : SettingsStyle.secondary
    }
    Slider {
        id: slider
        objectName: "settingsSlider"
        // The range a screen reader reads beside the value.
        readonly property real minimumValue: from
        readonly property real maximumValue: to
        anchors.left: label.right
        anchors.right: values.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        from: row.from
        to: row.to
        stepSize: row.stepSize
        value: row.value
        Accessible.name: row.title
        onMoved: row.moved(value)
    }
    Column {
        id: values
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 94
        spacing: 2
        Text {
            objectName: "settingsSliderValue"
            anchors.right: parent.right
            text: row.valueText
            font.pixelSize: 13
            color: SettingsStyle.secondary
        }
        Text {
            objectName: "settingsSliderDefault"
            anchors.right: parent.right
            text: row.defaultCaption
            font.pixelSize: 11
            font.weight: Font.Medium
            color: SettingsStyle.secondary
        }
    }
}
