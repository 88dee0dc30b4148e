import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// A titled menu whose items carry a one-line summary: the established options, then, after a divider,
// the experimental ones. The label shows the selection's title (with the default mark when it is the
// baseline); the selected item has a checkmark.
Item {
    id: picker
    property string title
    property string selection
    property var establishedOptions: []
    property var experimentalOptions: []
    signal chosen(string value)

    readonly property var allOptions: establishedOptions.concat(experimentalOptions)
    function optionOf(value) {
        for (const option of allOptions)
            if (option.value === value)
                return option
        return null
    }
    readonly property var selectedOption: optionOf(selection)
    // The plain title: the display title without " · Default".
    function plainTitle(option) { return option ? option.title.replace(" \u00B7 Default", "") : "" }

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(label.implicitHeight, menuButton.implicitHeight)

    Text {
        id: label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: picker.title
        font.pixelSize: 14
        color: SettingsStyle.primary
    }
    Button {
        id: menuButton
        objectName: "settingsMenuButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        flat: true
        text: picker.selectedOption ? picker.selectedOption.title : ""
        Accessible.name: picker.title
        Accessible.description: picker.plainTitle(picker.selectedOption)
        onClicked: menu.open()

        Menu {
            id: menu
            objectName: "settingsMenu"
            y: menuButton.height
            Repeater {
                model: picker.establishedOptions
                MenuItem {
                    required property var modelData
                    objectName: "settingsMenuItem." + modelData.value
                    text: (modelData.value === picker.selection ? "\u2713 " : "") + modelData.title + " \u2014 " + modelData.summary
                    Accessible.name: modelData.title + ", " + modelData.summary
                    onTriggered: picker.chosen(modelData.value)
                }
            }
            MenuSeparator {
                objectName: "settingsMenuDivider"
                visible: picker.experimentalOptions.length > 0
                height: visible ? implicitHeight : 0
            }
            Repeater {
                model: picker.experimentalOptions
                MenuItem {
                    required property var modelData
                    objectName: "settingsMenuItem." + modelData.value
                    text: (modelData.value === picker.selection ? "\u2713 " : "") + modelData.title + " \u2014 " + modelData.summary
                    Accessible.name: modelData.title + ", " + modelData.summary
                    onTriggered: picker.chosen(modelData.value)
                }
            }
        }
    }
}
