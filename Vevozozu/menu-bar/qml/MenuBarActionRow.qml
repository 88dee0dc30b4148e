import QtQuick

// The one row control of the popover: symbol, title and the assigned shortcut or a "Set Shortcut"
// segment; highlighted on hover and while the keyboard selection is on its action.
Item {
    id: row
    objectName: "menuBarRow." + action
    required property var colors
    property string action
    property string title
    property string symbol
    property bool isDisabled: false
    property bool isDestructive: false
    property bool usesSharedContainer: false
    property string shortcutKind: "" // "", "assigned", "setShortcut"
    property string shortcutText: ""
    property string selectedAction: ""
    signal activated()
    signal setShortcut()

    readonly property bool highlighted: !isDisabled && (mainArea.containsMouse || (selectedAction.length > 0 && selectedAction === action))
    readonly property color fill: isDisabled ? colors.disabledFill : colors.surface
    readonly property color tint: colors.selectionTint
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    implicitHeight: 36
    height: 36
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (!row.isDisabled) row.activated()

    // The card
    Rectangle {
        anchors.fill: parent
        radius: row.usesSharedContainer ? 8 : 9
        color: row.usesSharedContainer ? "transparent" : (row.shortcutKind === "setShortcut" ? row.fill : row.fill)
        border.width: 1
        border.color: row.shortcutKind === "setShortcut" ? withAlpha(row.colors.outline, 0.14)
                      : (row.highlighted ? withAlpha(row.tint, 0.58)
                                         : (row.usesSharedContainer ? "transparent" : withAlpha(row.colors.outline, 0.14)))
    }
    Rectangle {
        objectName: "menuBarRowHighlight." + row.action
        x: 0; y: 0
        width: row.shortcutKind === "setShortcut" ? segment.x : row.width
        height: row.height
        radius: row.usesSharedContainer ? 8 : 9
        color: row.highlighted ? withAlpha(row.tint, 0.22) : "transparent"
    }

    Row {
        id: label
        x: 10
        height: parent.height
        spacing: 12
        MenuBarSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            pointSize: 14
            name: row.symbol
            tint: row.isDisabled ? row.colors.muted : (row.isDestructive ? row.colors.destructive : row.colors.accent)
        }
        Text {
            objectName: "menuBarRowTitle." + row.action
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: row.isDisabled ? row.colors.muted : row.colors.primaryText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
            width: Math.min(implicitWidth, (row.shortcutKind === "setShortcut" ? segment.x : row.width) - 58
                            - (row.shortcutKind === "assigned" ? shortcutLabel.implicitWidth + 8 : 0))
        }
    }
    Text {
        id: shortcutLabel
        objectName: "menuBarRowShortcut." + row.action
        visible: row.shortcutKind === "assigned"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: row.shortcutText
        font.pixelSize: 12
        font.weight: Font.Medium
        color: row.colors.secondaryText
    }
    MouseArea {
        id: mainArea
        objectName: "menuBarRowButton." + row.action
        x: 0; y: 0
        width: row.shortcutKind === "setShortcut" ? segment.x : row.width
        height: row.height
        hoverEnabled: true
        enabled: !row.isDisabled
        onClicked: row.activated()
    }

    // The "Set Shortcut" segment, which stays usable while the row is disabled.
    Item {
        id: segment
        objectName: "menuBarSetShortcut." + row.action
        visible: row.shortcutKind === "setShortcut"
        width: visible ? segmentText.implicitWidth + 20 : 0
        height: row.height
        x: row.width - width
        Accessible.role: Accessible.Button
        Accessible.name: "Set " + row.title + " shortcut"
        Accessible.onPressAction: row.setShortcut()
        Rectangle { width: 1; height: parent.height; color: withAlpha(row.colors.outline, 0.14) }
        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 1
            radius: 9
            color: segmentArea.containsMouse ? withAlpha(row.tint, 0.22) : "transparent"
        }
        Text {
            id: segmentText
            anchors.centerIn: parent
            text: "Set Shortcut"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: row.colors.secondaryText
        }
        MouseArea {
            id: segmentArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: row.setShortcut()
        }
    }
}
