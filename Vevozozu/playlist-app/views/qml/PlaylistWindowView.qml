import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The Playlist window: title, the Edit and actions menus, the search field, the table of reads or an
// empty state, and the removal and clear confirmation. Everything it shows and does is the model's.
Rectangle {
    id: root
    required property QtObject playlist
    property SystemPalette palette: SystemPalette {}
    readonly property real padding: playlist.standalone ? 24 : 16
    readonly property color secondary: palette.placeholderText
    // Where the title column would be narrower than 160, as in the large view's side pane, each row shows
    // its source under its title instead of in a column of its own.
    readonly property real tableWidth: width - 2 * padding - 24
    readonly property bool foldsSource: tableWidth - 2 * 28 - playlist.sourceColumnWidth
                                        - playlist.durationColumnWidth - 4 * 12 < 160

    objectName: "playlistWindowView"
    // A reveal of the current row that waited for the view runs once its rows are laid out.
    Component.onCompleted: Qt.callLater(playlist.viewShown)
    color: palette.window
    implicitWidth: 760
    implicitHeight: 560

    // Undo and Redo for the Playlist's own edits; true when the key was one of them. The search field
    // keeps them for its typing while it has any to undo or redo.
    function playlistUndoKey(event, field) {
        if (event.matches(StandardKey.Undo) && !(field && field.canUndo)) {
            if (playlist.canUndo)
                playlist.undo()
            return true
        }
        if (event.matches(StandardKey.Redo) && !(field && field.canRedo)) {
            if (playlist.canRedo)
                playlist.redo()
            return true
        }
        return false
    }

    component EmptyState: Column {
        property string symbol
        property string title
        property string description
        spacing: 8
        ReadNowSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: parent.symbol
            pointSize: 36
            tint: root.secondary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.title
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: root.palette.text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.description
            font.pixelSize: 13
            color: root.secondary
        }
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: 16

        Item {
            id: header
            width: parent.width
            height: titleColumn.height
            // Beside the menus, the description wraps where the window or the pane is narrow.
            Column {
                id: titleColumn
                width: parent.width - headerButtons.width - 12
                spacing: 8
                Text {
                    objectName: "playlistTitle"
                    text: qsTr("Playlist")
                    font.pixelSize: root.playlist.standalone ? 34 : 22
                    font.weight: Font.DemiBold
                    color: root.palette.text
                }
                Text {
                    objectName: "playlistDescription"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("Your reads remain in order and resume from the last remembered position.")
                    font.pixelSize: 13
                    color: root.secondary
                }
                Row {
                    objectName: "playlistNotSavingNotice"
                    visible: root.playlist.notSavingNotice.length > 0
                    width: parent.width
                    spacing: 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.playlist.notSavingNotice
                    ReadNowSymbol {
                        id: noticeSymbol
                        name: "exclamationmark.triangle.fill"
                        pointSize: 13
                        tint: root.palette.text
                    }
                    Text {
                        objectName: "playlistNotSavingNoticeText"
                        width: parent.width - noticeSymbol.width - parent.spacing
                        wrapMode: Text.Wrap
                        text: root.playlist.notSavingNotice
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: root.palette.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Row {
                id: headerButtons
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: 10
                ToolButton {
                    id: editButton
                    objectName: "playlistEditMenuButton"
                    text: qsTr("Edit")
                    icon.source: "image://readNowSymbol/pencil/" + String(root.palette.buttonText).substring(1)
                    display: AbstractButton.TextBesideIcon
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Edit or clear the Playlist")
                    onClicked: editMenu.open()
                    Menu {
                        id: editMenu
                        objectName: "playlistEditMenu"
                        y: editButton.height
                        MenuItem {
                            objectName: "playlistUndoItem"
                            text: root.playlist.undoTitle
                            enabled: root.playlist.canUndo
                            onTriggered: root.playlist.undo()
                        }
                        MenuItem {
                            objectName: "playlistRedoItem"
                            text: root.playlist.redoTitle
                            enabled: root.playlist.canRedo
                            onTriggered: root.playlist.redo()
                        }
                        MenuSeparator {}
                        MenuItem {
                            objectName: "playlistClearItem"
                            text: qsTr("Clear Playlist")
                            enabled: root.playlist.canClear
                            onTriggered: root.playlist.requestClear()
                        }
                        MenuItem {
                            objectName: "playlistRetryCleanupItem"
                            text: qsTr("Retry Playlist Cache Cleanup")
                            visible: root.playlist.showsRetryCleanup
                            height: visible ? implicitHeight : 0
                            enabled: root.playlist.canRetryCleanup
                            onTriggered: root.playlist.retryCleanup()
                        }
                    }
                }
                ToolButton {
                    id: actionsButton
                    objectName: "playlistActionsMenuButton"
                    text: "\u2026"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Playlist actions")
                    Accessible.name: qsTr("Playlist actions")
                    onClicked: actionsMenu.open()
                    Menu {
                        id: actionsMenu
                        y: actionsButton.height
                        MenuItem {
                            objectName: "playlistScrollToCurrentItem"
                            text: qsTr("Scroll to Current")
                            enabled: root.playlist.canScrollToCurrent
                            onTriggered: root.playlist.scrollToCurrent()
                        }
                    }
                }
                ToolButton {
                    id: closeButton
                    objectName: "playlistCloseButton"
                    visible: root.playlist.hasCloseAction
                    flat: true
                    icon.source: "image://readNowSymbol/xmark/" + String(root.secondary).substring(1)
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Close Playlist")
                    Accessible.name: qsTr("Close Playlist")
                    onClicked: root.playlist.close()
                }
            }
        }

        EmptyState {
            objectName: "playlistEmptyState"
            visible: root.playlist.isEmpty
            width: parent.width
            symbol: "text.line.first.and.arrowtriangle.forward"
            title: qsTr("Playlist Is Empty")
            description: qsTr("Submitted reads stay here until you remove them.")
        }

        Column {
            visible: !root.playlist.isEmpty
            width: parent.width
            spacing: 8

            Rectangle {
                width: parent.width
                height: searchRow.height + 16
                radius: height / 2
                color: Qt.rgba(root.palette.mid.r, root.palette.mid.g, root.palette.mid.b, 0.22)
                Row {
                    id: searchRow
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: parent.width - 24
                    spacing: 9
                    ReadNowSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        pointSize: 14
                        tint: root.secondary
                    }
                    TextField {
                        id: search
                        objectName: "vevozozu.playlist-search-field"
                        width: parent.width - 14 - 9 - (clearSearch.visible ? clearSearch.width + 9 : 0)
                        placeholderText: qsTr("Search Playlist")
                        font.pixelSize: 14
                        background: null
                        padding: 0
                        text: root.playlist.search.query
                        onTextEdited: root.playlist.search.query = text
                        Accessible.description: qsTr("Filters Playlist items by title and saved reading text")
                        Keys.onEscapePressed: event => { event.accepted = root.playlist.search.escapePressed() }
                        Keys.onPressed: event => { event.accepted = root.playlistUndoKey(event, search) }
                    }
                    AbstractButton {
                        id: clearSearch
                        objectName: "playlistClearSearchButton"
                        visible: root.playlist.search.showsClear
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: qsTr("Clear Playlist search")
                        onClicked: root.playlist.search.clear()
                        contentItem: ReadNowSymbol { name: "xmark.circle.fill"; pointSize: 14; tint: root.secondary }
                    }
                }
            }

            Text {
                objectName: "playlistReorderHint"
                visible: root.playlist.search.active
                text: qsTr("Clear search to reorder")
                font.pixelSize: 13
                color: root.secondary
            }
        }

        EmptyState {
            objectName: "playlistNoMatches"
            visible: root.playlist.showsNoMatches
            width: parent.width
            symbol: "magnifyingglass"
            title: qsTr("No matching Playlist items")
            description: qsTr("Try different words or clear the search.")
        }

        Column {
            id: table
            visible: !root.playlist.isEmpty && !root.playlist.showsNoMatches
            width: parent.width
            height: column.height - y
            PlaylistTableHeader {
                x: 12
                width: parent.width - 24
                sourceWidth: root.playlist.sourceColumnWidth
                showsSource: !root.foldsSource
                durationWidth: root.playlist.durationColumnWidth
                secondary: root.secondary
            }
            Rectangle { width: parent.width; height: 1; color: root.palette.mid; opacity: 0.5 }
            ListView {
                id: rowsList
                objectName: "vevozozu.playlist-list"
                width: parent.width
                height: parent.height - 23
                clip: true
                focus: true
                model: root.playlist.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.Table
                Accessible.name: qsTr("Playlist")
                Accessible.description: qsTr("Drag a row, or press Alt+Up or Alt+Down, to move the selected items")
                Keys.onDeletePressed: root.playlist.deleteSelection()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace) {
                        root.playlist.deleteSelection()
                        event.accepted = true
                    } else if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                               && (event.modifiers & Qt.AltModifier)) {
                        // Alt+Up and Alt+Down move the selected rows one place.
                        root.playlist.moveSelectionBy(event.key === Qt.Key_Up ? -1 : 1)
                        event.accepted = true
                    } else {
                        event.accepted = root.playlistUndoKey(event, null)
                    }
                }
                delegate: PlaylistTableRow {
                    playlist: root.playlist
                    list: rowsList
                    foldsSource: root.foldsSource
                }
                Connections {
                    target: root.playlist
                    function onScrollRequested(row) { rowsList.positionViewAtIndex(row, ListView.Center) }
                }
            }
        }
    }

    Dialog {
        id: confirmation
        objectName: "playlistRemovalDialog"
        anchors.centerIn: parent
        modal: true
        visible: root.playlist.removal.pending
        title: root.playlist.removal.title
        closePolicy: Popup.CloseOnEscape
        onRejected: root.playlist.removal.cancel()
        onOpened: confirmButton.forceActiveFocus()
        // The focus goes back to the table, so its keys (Ctrl+Z above all) work again at once.
        onClosed: rowsList.forceActiveFocus()
        contentItem: Text {
            width: 360
            wrapMode: Text.WordWrap
            text: root.playlist.removal.message
            color: root.palette.text
        }
        footer: DialogButtonBox {
            // Return and Enter press the focused button; the confirmation opens on Remove.
            Button {
                objectName: "playlistRemovalCancel"
                text: qsTr("Cancel")
                Accessible.name: text
                Keys.onReturnPressed: root.playlist.removal.cancel()
                Keys.onEnterPressed: root.playlist.removal.cancel()
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                id: confirmButton
                objectName: "playlistRemovalConfirm"
                text: root.playlist.removal.confirmTitle
                Accessible.name: text
                Keys.onReturnPressed: root.playlist.confirmRemoval()
                Keys.onEnterPressed: root.playlist.confirmRemoval()
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: root.playlist.confirmRemoval()
            }
        }
    }
}
