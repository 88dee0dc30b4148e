import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The settings search: the query typed here is the navigation's; Escape empties it (and is passed on
// when it is already empty); Return opens the first result; the clear button shows while there is any query.
Rectangle {
    id: search
    required property var navigation
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(field.implicitHeight, 18) + 22
    radius: height / 2
    color: SettingsStyle.withOpacity(SettingsStyle.quaternary, 0.22)
    Accessible.description: "Finds settings and takes you to the matching control"

    SettingsSymbol {
        id: glass
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        tint: SettingsStyle.secondary
        pointSize: 14
    }
    TextField {
        id: field
        objectName: "settingsSearchField"
        anchors.left: glass.right
        anchors.leftMargin: 9
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 9 : 14
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "Search Settings"
        Accessible.name: "Search Settings"
        font.pixelSize: 14
        background: Item {}
        text: search.navigation.searchQuery
        onTextEdited: search.navigation.searchQuery = text
        Keys.onEscapePressed: event => { event.accepted = search.navigation.escapePressed() }
        Keys.onReturnPressed: event => { event.accepted = search.navigation.submitSearch() }
        Keys.onEnterPressed: event => { event.accepted = search.navigation.submitSearch() }
        Connections {
            target: search.navigation
            function onFocusSearchRequested() { field.forceActiveFocus() }
        }
    }
    AbstractButton {
        id: clear
        objectName: "settingsSearchClearButton"
        visible: search.navigation.showsClearButton
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        focusPolicy: Qt.NoFocus
        Accessible.name: "Clear Settings search"
        ToolTip.text: "Clear search"
        contentItem: SettingsSymbol { name: "xmark.circle.fill"; tint: SettingsStyle.secondary; pointSize: 16 }
        onClicked: search.navigation.clearSearch()
    }
}
