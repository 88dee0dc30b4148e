import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// A popover's menu: one row per action, in order. Enabled rows lie on a faint accent fill and run their
// action; disabled rows are faded and inert. The interaction style decides whether the rows take the
// keyboard focus (moved with Tab, chosen with Space or Return) and whether a focused row shows its ring.
Column {
    id: list
    objectName: "readNowThemedActionList"
    property ReadNowThemeColors themedPalette: null
    // [{title, systemImage (or empty), isEnabled, action (a function)}]
    property var actions: []
    property string interactionStyle: "keyboardAccessible" // keyboardAccessibleWithoutFocusEffect, pointerOnly
    readonly property var focusPolicy: ReadNowThemedPopoverRules.focusPolicy(interactionStyle)
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")
    readonly property color primaryText: themedPalette ? themedPalette.primaryText : fallback.systemPrimary
    readonly property color secondaryText: themedPalette ? themedPalette.secondaryText : fallback.systemSecondary
    readonly property color accent: themedPalette ? themedPalette.accent : fallback.systemAccent

    spacing: 4
    padding: 8

    Repeater {
        model: list.actions
        Item {
            id: row
            required property var modelData
            required property int index
            readonly property bool rowEnabled: modelData.isEnabled !== false
            objectName: "readNowThemedAction." + index
            width: Math.max(label.implicitWidth + 20, list.width - 2 * list.padding)
            height: label.implicitHeight + 14
            enabled: rowEnabled
            activeFocusOnTab: list.focusPolicy.focusable
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            function accessiblePressAction() { row.choose() }
            Keys.onSpacePressed: row.choose()
            Keys.onReturnPressed: row.choose()
            function choose() {
                if (row.rowEnabled && typeof row.modelData.action === "function")
                    row.modelData.action()
            }

            Rectangle {
                objectName: "readNowThemedActionFill"
                anchors.fill: parent
                radius: 7
                color: row.rowEnabled ? list.fallback.withOpacity(list.accent, 0.1) : "transparent"
            }
            Row {
                id: label
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                ReadNowSymbol {
                    visible: (row.modelData.systemImage || "").length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.systemImage || ""
                    tint: title.color
                    pointSize: 13
                }
                Text {
                    id: title
                    objectName: "readNowThemedActionTitle"
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: row.rowEnabled ? list.primaryText : list.fallback.withOpacity(list.secondaryText, 0.65)
                }
            }
            MouseArea {
                anchors.fill: parent
                containmentMask: ReadNowControlHitShape { circle: false; width: row.width; height: row.height; cornerRadius: 7 }
                onClicked: row.choose()
            }
            ReadNowFocusRing {
                objectName: "readNowThemedActionFocusRing"
                focused: row.activeFocus && list.focusPolicy.showsFocusEffect
                accent: list.accent
            }
        }
    }
}
