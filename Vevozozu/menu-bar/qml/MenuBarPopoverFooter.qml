import QtQuick

// Settings and Quit side by side on one card.
Rectangle {
    id: footer
    objectName: "menuBarPopoverFooter"
    required property var model
    readonly property var colors: model.colors
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    height: 36
    radius: 10
    color: colors.surface
    border.width: 1
    border.color: colors.systemMatched ? withAlpha(colors.primaryText, 0.14) : withAlpha(colors.outline, 0.14)

    Row {
        anchors.fill: parent
        Repeater {
            model: footer.model.footerRows
            delegate: Row {
                required property var modelData
                required property int index
                Rectangle {
                    visible: index > 0
                    width: 1; height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    color: footer.colors.separator
                }
                MenuBarActionRow {
                    width: (footer.width - 1) / 2
                    colors: footer.colors
                    action: modelData.action
                    title: modelData.title
                    symbol: modelData.symbol
                    isDestructive: modelData.destructive
                    usesSharedContainer: true
                    selectedAction: footer.model.selectedAction
                    onActivated: footer.model.dispatch(modelData.action)
                }
            }
        }
    }
}
