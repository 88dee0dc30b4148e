import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The Draft Reader card's content: the presets and saved drafts beside (or, where the pane is narrow,
// above) the title, the text, the state label, the actions and the status line. Its two confirmations are
// drawn over the whole pane by the pane's view, which also has the drafts listed again when it shows.
Column {
    id: composer
    objectName: "draftReaderComposer"
    required property var colors
    required property QtObject model
    // Beside each other only where the editor keeps a useful width.
    readonly property bool stacksList: width < 190 + 29 + 260
    width: parent ? parent.width : 0
    spacing: 14

    component SourceRow: Rectangle {
        id: row
        property string title
        property string tooltip
        property bool selected: false
        property bool placeholder: false
        signal picked()
        width: parent ? parent.width : 0
        height: 24
        radius: 5
        color: selected ? colors.withOpacity(colors.systemAccent, 0.22)
                        : rowMouse.containsMouse && !placeholder ? colors.withOpacity(colors.systemPrimary, 0.06)
                                                                 : "transparent"
        Accessible.role: Accessible.ListItem
        Accessible.name: title
        Text {
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            elide: Text.ElideRight
            color: row.placeholder ? colors.systemSecondary : colors.systemPrimary
            font.pixelSize: 13
        }
        MouseArea {
            id: rowMouse
            anchors.fill: parent
            hoverEnabled: true
            enabled: !row.placeholder
            onClicked: row.picked()
        }
        ToolTip.visible: tooltip !== "" && rowMouse.containsMouse
        ToolTip.text: tooltip
        ToolTip.delay: 800
    }
    component SectionTitle: Text {
        color: colors.systemSecondary
        font.pixelSize: 11
        font.weight: Font.DemiBold
        topPadding: 4
    }

    Item {
        width: parent.width
        height: Math.max(caption.implicitHeight, newDraft.implicitHeight)
        Text {
            id: caption
            width: parent.width - newDraft.width - 8
            anchors.verticalCenter: parent.verticalCenter
            text: "Choose a preset or write your own text."
            wrapMode: Text.Wrap
            color: colors.systemSecondary
            font.pixelSize: 13
        }
        ExperimentsButton {
            id: newDraft
            objectName: "draftReaderNewDraft"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            colors: composer.colors
            symbol: "plus"
            title: "New Draft"
            onClicked: composer.model.newDraft()
        }
    }

    Grid {
        width: parent.width
        columns: composer.stacksList ? 1 : 3
        spacing: 14

        Rectangle {
            objectName: "draftReaderSources"
            width: composer.stacksList ? composer.width : 190
            height: composer.stacksList ? Math.min(sources.implicitHeight + 12, 220) : 390
            radius: 8
            color: colors.withOpacity(colors.systemPrimary, 0.04)
            border.width: 1
            border.color: colors.withOpacity(colors.systemSeparator, 0.7)
            Accessible.name: "Drafts and presets"
            Flickable {
                anchors.fill: parent
                anchors.margins: 6
                contentHeight: sources.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: sources
                    width: parent.width
                    spacing: 1
                    SectionTitle { text: "Presets" }
                    Repeater {
                        model: composer.model.presets
                        SourceRow {
                            required property var modelData
                            objectName: "draftReaderPreset_" + modelData.id
                            title: modelData.title
                            tooltip: modelData.tooltip
                            selected: modelData.selected
                            onPicked: composer.model.selectPreset(modelData.id)
                        }
                    }
                    SectionTitle { text: "Saved Drafts"; topPadding: 10 }
                    SourceRow {
                        objectName: "draftReaderNoDrafts"
                        visible: composer.model.drafts.length === 0
                        title: "No saved drafts"
                        placeholder: true
                    }
                    Repeater {
                        model: composer.model.drafts
                        SourceRow {
                            required property var modelData
                            required property int index
                            objectName: "draftReaderDraft" + index
                            title: modelData.title
                            selected: modelData.selected
                            onPicked: composer.model.selectDraft(modelData.id)
                        }
                    }
                }
            }
        }
        Rectangle {
            visible: !composer.stacksList
            width: 1
            height: 390
            color: colors.systemSeparator
        }
        Column {
            id: editor
            width: composer.stacksList ? composer.width : composer.width - 190 - 1 - 28
            spacing: 10
            TextField {
                objectName: "draftReaderTitle"
                width: parent.width
                text: composer.model.titleText
                placeholderText: "Draft title"
                font.pixelSize: 14
                Accessible.name: "Draft title"
                onTextEdited: composer.model.editTitle(text)
            }
            Text {
                objectName: "draftReaderStateLabel"
                text: composer.model.stateLabel
                color: colors.systemSecondary
                font.pixelSize: 12
            }
            Rectangle {
                width: parent.width
                height: 300
                radius: 6
                color: colors.systemWindow
                border.width: 1
                border.color: colors.withOpacity(colors.systemSeparator, 0.9)
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 1
                    TextArea {
                        objectName: "draftReaderText"
                        text: composer.model.text
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 14
                        Accessible.name: "Draft text"
                        onTextChanged: if (text !== composer.model.text) composer.model.editText(text)
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                ExperimentsButton {
                    objectName: "draftReaderReadAloud"
                    colors: composer.colors
                    symbol: "play.fill"
                    title: "Read Aloud"
                    enabled: composer.model.canRead
                    onClicked: composer.model.readAloud()
                }
                ExperimentsButton {
                    objectName: "draftReaderSave"
                    colors: composer.colors
                    symbol: "square.and.arrow.down"
                    title: "Save Draft"
                    enabled: composer.model.canSave
                    onClicked: composer.model.save()
                }
                ExperimentsButton {
                    id: more
                    objectName: "draftReaderMore"
                    colors: composer.colors
                    symbol: "ellipsis.circle"
                    title: "More"
                    onClicked: moreMenu.popup(more, 0, more.height)
                    Menu {
                        id: moreMenu
                        font.pixelSize: 13
                        MenuItem {
                            objectName: "draftReaderSaveAs"
                            text: "Save As\u2026"
                            enabled: composer.model.canSaveAs
                            onTriggered: composer.model.saveAs()
                        }
                        MenuSeparator {}
                        MenuItem {
                            objectName: "draftReaderRefresh"
                            text: "Refresh Drafts"
                            onTriggered: composer.model.refreshDrafts()
                        }
                        MenuItem {
                            objectName: "draftReaderShowInFiles"
                            text: "Show in Files"
                            onTriggered: composer.model.showInFiles()
                        }
                        MenuSeparator {}
                        MenuItem {
                            objectName: "draftReaderDelete"
                            text: "Delete Saved Draft\u2026"
                            enabled: composer.model.canDelete
                            onTriggered: composer.model.requestDelete()
                        }
                    }
                }
            }
            ExperimentsButton {
                objectName: "draftReaderQueueTest"
                visible: composer.model.showsQueueTest
                colors: composer.colors
                title: "Run 10-item Queue Test"
                enabled: composer.model.canRead
                onClicked: composer.model.runQueueTest()
            }
            Text {
                objectName: "draftReaderStatus"
                visible: text !== ""
                width: parent.width
                text: composer.model.status
                wrapMode: Text.Wrap
                color: colors.systemSecondary
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
            }
        }
    }
}
