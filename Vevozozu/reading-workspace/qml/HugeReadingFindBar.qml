import QtQuick
import QtQuick.Controls

// Find in the read: the field, the match count, previous, next and close.
Row {
    id: bar
    objectName: "hugeReadingFindBar"
    required property var reader
    required property var colors
    spacing: 8

    TextField {
        id: field
        objectName: "hugeReadingFindField"
        width: 240
        height: 26
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "Find in text"
        text: bar.reader.searchQuery
        font.pixelSize: 13
        color: bar.colors.systemPrimary
        placeholderTextColor: bar.colors.systemSecondary
        background: Rectangle {
            radius: 6
            color: bar.colors.withOpacity(bar.colors.systemPrimary, 0.04)
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? bar.colors.systemAccent : bar.colors.systemSeparator
        }
        onTextEdited: bar.reader.searchQuery = text
        onAccepted: bar.reader.moveSelectedMatch(1)
    }
    Text {
        objectName: "hugeReadingMatchCount"
        anchors.verticalCenter: parent.verticalCenter
        text: bar.reader.matchCountText
        color: bar.colors.systemSecondary
        font.pixelSize: 12
    }
    HugeReadingBorderedButton {
        objectName: "hugeReadingPreviousMatchButton"
        colors: bar.colors
        symbol: "chevron.up"
        accessibleName: "Previous match"
        helpText: "Previous match (Shift+Ctrl+G)"
        enabled: bar.reader.hasMatches
        onClicked: bar.reader.moveSelectedMatch(-1)
    }
    HugeReadingBorderedButton {
        objectName: "hugeReadingNextMatchButton"
        colors: bar.colors
        symbol: "chevron.down"
        accessibleName: "Next match"
        helpText: "Next match (Ctrl+G)"
        enabled: bar.reader.hasMatches
        onClicked: bar.reader.moveSelectedMatch(1)
    }
    HugeReadingBorderedButton {
        objectName: "hugeReadingCloseFindButton"
        colors: bar.colors
        symbol: "xmark"
        accessibleName: "Close Find"
        helpText: "Close Find (Escape)"
        onClicked: bar.reader.closeFind()
    }
    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }
}
