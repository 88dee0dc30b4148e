import QtQuick

// One action below the list: a symbol and a title, highlighted under the pointer, dimmed when disabled.
// Reachable by keyboard (Return or Space) with no focus ring.
Item {
    id: action
    property string title
    property string symbol
    property bool actionEnabled: true
    required property var colors
    signal triggered()
    function faded(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    width: parent ? parent.width : 320
    height: visible ? 28 : 0
    activeFocusOnTab: actionEnabled
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (actionEnabled) action.triggered()
    Keys.onReturnPressed: if (actionEnabled) action.triggered()
    Keys.onSpacePressed: if (actionEnabled) action.triggered()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: area.containsMouse && action.actionEnabled ? action.faded(action.colors.accent, 0.16) : "transparent"
    }
    Row {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        LightningFavoritesSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: action.symbol
            pointSize: 13
            tint: action.actionEnabled ? action.colors.accent : action.faded(action.colors.secondaryText, 0.6)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: action.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: action.actionEnabled ? action.colors.primaryText : action.faded(action.colors.secondaryText, 0.7)
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: action.actionEnabled
        onClicked: action.triggered()
    }
}
