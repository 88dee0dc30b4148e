import QtQuick
import QtQuick.Controls
import Vevozozu.AppShortcuts

// The shortcut assignment editor: one row per action with its title, help text, the current shortcut as
// key caps (click to record a new one), the default with a reset button when it differs, and a clear
// button. All state lives in the editor model; this view only shows it and forwards clicks and keys.
Column {
    id: root
    required property var editor
    readonly property color secondary: palette.placeholderText
    readonly property color rejected: editor.rejectedColor

    spacing: 12

    // Where the desktop delivers no global shortcuts: the commands to bind, and where this desktop binds them.
    Column {
        objectName: "desktopShortcutNotice"
        visible: root.editor.desktopCommands.length > 0
        width: root.width
        spacing: 4
        Text {
            width: parent.width
            text: "This desktop gives apps no global shortcuts"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.palette.text
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: root.editor.desktopInstruction
            font.pixelSize: 12
            color: root.secondary
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.editor.desktopCommands
            // A command is a whole path: it wraps anywhere rather than run past a narrow window.
            delegate: Row {
                width: parent.width
                spacing: 8
                Text {
                    id: commandTitle
                    width: 110
                    text: modelData.title
                    font.pixelSize: 12
                    color: root.palette.text
                    wrapMode: Text.Wrap
                }
                TextEdit {
                    objectName: "desktopShortcutCommand"
                    width: parent.width - commandTitle.width - parent.spacing
                    wrapMode: TextEdit.WrapAnywhere
                    text: modelData.command
                    readOnly: true
                    selectByMouse: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: modelData.title
                    Accessible.description: text
                    Accessible.readOnly: true
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: root.palette.text
                }
            }
        }
    }

    Column {
        objectName: "shortcutRecordingInstructions"
        visible: root.editor.showsRecordingInstructions
        width: root.width
        spacing: 4
        Text {
            width: parent.width
            text: "Choose a shortcut"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.palette.text
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: "Click a shortcut, then press a key combination."
            font.pixelSize: 12
            color: root.secondary
            wrapMode: Text.Wrap
        }
        Column {
            width: parent.width
            spacing: 4
            property bool expanded: false
            id: help
            Text {
                objectName: "shortcutHelpDisclosure"
                text: (help.expanded ? "▾ " : "▸ ") + "Shortcut help"
                font.pixelSize: 12
                color: root.palette.text
                Accessible.role: Accessible.Button
                Accessible.name: "Shortcut help"
                Accessible.onPressAction: help.expanded = !help.expanded
                MouseArea { anchors.fill: parent; onClicked: help.expanded = !help.expanded }
            }
            Column {
                objectName: "shortcutHelpContent"
                visible: help.expanded
                width: parent.width
                topPadding: 4
                spacing: 4
                Text {
                    width: parent.width
                    text: "Delete or Backspace clears the shortcut. Escape cancels recording."
                    font.pixelSize: 12
                    color: root.secondary
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: "Supported keys include letters, numbers, punctuation, arrow and navigation keys, and F13–F24. Use Super, Alt, Ctrl, or Shift with a key. F13–F24 can also be used alone; Shift alone works with function and navigation keys."
                    font.pixelSize: 12
                    color: root.secondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Column {
        id: rows
        objectName: "shortcutRows"
        visible: root.editor.showsShortcutRows
        width: root.width
        spacing: 0
        Repeater {
            model: root.editor.rows.length
            Column {
                id: entry
                required property int index
                readonly property var row: root.editor.rows[index]
                width: rows.width
                spacing: 6
                topPadding: index > 0 ? 10 : 0

                Rectangle {
                    visible: entry.index > 0
                    width: parent.width
                    height: 1
                    color: root.palette.mid
                    opacity: 0.5
                }
                Item { visible: entry.index > 0; width: 1; height: 4 }

                // The title beside the field where there is room for it to read as a column; above the
                // field in a narrow window.
                Flow {
                    id: line
                    readonly property real besideWidth: width - root.editor.shortcutEditorWidth - root.editor.shortcutActionsWidth - 28
                    width: parent.width
                    spacing: 14

                    Column {
                        width: line.besideWidth >= 160 ? line.besideWidth : line.width
                        spacing: 3
                        Text {
                            objectName: "shortcutTitle." + entry.row.kind
                            width: parent.width
                            text: entry.row.title
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: root.palette.text
                        }
                        Text {
                            width: parent.width
                            text: entry.row.helpText
                            font.pixelSize: 12
                            color: root.secondary
                            wrapMode: Text.Wrap
                        }
                    }

                    Column {
                        width: root.editor.shortcutEditorWidth
                        spacing: 6

                        Rectangle {
                            id: field
                            objectName: "shortcutField." + entry.row.kind
                            width: parent.width
                            height: Math.max(56, content.implicitHeight) + 16
                            radius: 7
                            color: entry.row.rejected ? Qt.rgba(root.rejected.r, root.rejected.g, root.rejected.b, 0.12)
                                 : entry.row.recording ? Qt.rgba(root.palette.mid.r, root.palette.mid.g, root.palette.mid.b, 0.38)
                                 : Qt.rgba(root.palette.mid.r, root.palette.mid.g, root.palette.mid.b, 0.12)
                            border.width: entry.row.recording ? 2 : 1
                            border.color: entry.row.rejected ? root.rejected
                                        : entry.row.recording ? root.palette.highlight
                                        : Qt.rgba(root.secondary.r, root.secondary.g, root.secondary.b, 0.18)

                            Accessible.role: Accessible.Button
                            Accessible.name: entry.row.accessibilityName
                            Accessible.description: entry.row.accessibilityValue

                            Item {
                                id: content
                                anchors.fill: parent
                                anchors.margins: 8
                                implicitHeight: entry.row.recording ? 20 : current.implicitHeight

                                Text {
                                    objectName: "shortcutPrompt." + entry.row.kind
                                    anchors.centerIn: parent
                                    visible: entry.row.recording && !entry.row.rejected
                                    text: "Press shortcut…"
                                    font.family: "monospace"
                                    font.pixelSize: 13
                                    color: root.palette.highlight
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 10
                                }
                                Text {
                                    objectName: "shortcutRejectedLabel." + entry.row.kind
                                    anchors.centerIn: parent
                                    visible: entry.row.rejected
                                    text: entry.row.statusLabel
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: root.rejected
                                }
                                Column {
                                    id: current
                                    anchors.centerIn: parent
                                    width: parent.width
                                    visible: !entry.row.recording
                                    spacing: 2
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: "Current shortcut"
                                        font.pixelSize: 11
                                        font.weight: Font.Medium
                                        color: root.secondary
                                    }
                                    ShortcutKeycapRow {
                                        objectName: "shortcutKeycaps." + entry.row.kind
                                        visible: entry.row.keycaps.length > 0
                                        width: parent.width
                                        editor: root.editor
                                        keycaps: entry.row.keycaps
                                        allowsSymbolOnlyFallback: true
                                        compactLabel: entry.row.compactLabel
                                    }
                                    Text {
                                        objectName: "shortcutNone." + entry.row.kind
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        visible: entry.row.keycaps.length === 0
                                        text: "None"
                                        font.pixelSize: 14
                                        color: root.secondary
                                    }
                                }
                            }

                            KeyboardShortcutRecorder {
                                objectName: "shortcutRecorder." + entry.row.kind
                                anchors.fill: parent
                                isRecording: entry.row.recording
                                onBegin: root.editor.beginRecordingRow(entry.index)
                                onKeyCaught: (key, modifiers, scanCode) => root.editor.handleRecorderKey(key, modifiers, scanCode)
                            }
                            ToolTip.visible: fieldHover.hovered
                            ToolTip.text: entry.row.fieldTooltip
                            HoverHandler { id: fieldHover }
                        }

                        Text {
                            objectName: "shortcutDefault." + entry.row.kind
                            visible: entry.row.differsFromDefault
                            width: parent.width
                            text: entry.row.defaultLine
                            font.pixelSize: 12
                            color: root.secondary
                            wrapMode: Text.Wrap
                        }
                        Button {
                            objectName: "resetShortcut." + entry.row.kind
                            visible: entry.row.differsFromDefault
                            text: "Reset to Default"
                            font.pixelSize: 11
                            Accessible.name: entry.row.resetAccessibilityName
                            ToolTip.visible: hovered
                            ToolTip.text: entry.row.resetTooltip
                            onClicked: root.editor.resetRowToDefault(entry.index)
                        }
                        Text {
                            objectName: "shortcutInvalidMessage." + entry.row.kind
                            visible: entry.row.rejected
                            width: parent.width
                            text: entry.row.invalidMessage
                            font.pixelSize: 12
                            color: root.rejected
                            wrapMode: Text.Wrap
                        }
                    }

                    Item {
                        width: root.editor.shortcutActionsWidth
                        height: field.height
                        AbstractButton {
                            id: clearButton
                            objectName: "clearShortcut." + entry.row.kind
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            enabled: entry.row.hasKey
                            opacity: enabled ? 1 : 0.35
                            Accessible.name: entry.row.clearName
                            ToolTip.visible: hovered
                            ToolTip.text: entry.row.clearName
                            contentItem: Item {}
                            background: Rectangle {
                                radius: 9
                                color: root.secondary
                                Text {
                                    anchors.centerIn: parent
                                    text: "✕"
                                    font.pixelSize: 10
                                    font.weight: Font.Bold
                                    color: root.palette.window
                                }
                            }
                            onClicked: root.editor.clearRow(entry.index)
                        }
                    }
                }

                Text {
                    objectName: "shortcutNote." + entry.row.kind
                    visible: entry.row.note.length > 0
                    width: parent.width
                    text: entry.row.note
                    font.pixelSize: 12
                    color: root.secondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
