import QtQuick

// A titled column of action rows.
Column {
    id: column
    required property var model
    property string title
    property var rows: []
    spacing: 8
    Text {
        objectName: "menuBarColumnTitle"
        text: column.title
        Accessible.role: Accessible.Heading
        Accessible.name: text
        font.pixelSize: 12
        font.weight: Font.Bold
        color: column.model.colors.secondaryText
    }
    Column {
        width: column.width
        spacing: 6
        Repeater {
            model: column.rows
            delegate: MenuBarActionRow {
                required property var modelData
                width: column.width
                colors: column.model.colors
                action: modelData.action
                title: modelData.title
                symbol: modelData.symbol
                isDisabled: !modelData.enabled
                shortcutKind: modelData.shortcutKind
                shortcutText: modelData.shortcutText
                selectedAction: column.model.selectedAction
                onActivated: column.model.dispatch(modelData.action)
                onSetShortcut: column.model.dispatch("openKeyboardShortcuts")
            }
        }
    }
}
