import QtQuick
import QtQuick.Controls

// The reader's header: text size, Follow playback, Jump on click, Find and the Reading options menu; in
// one row when it fits, else the toggles go to a second row.
Item {
    id: toolbar
    objectName: "hugeReadingToolbar"
    required property var reader
    required property var colors
    readonly property bool wide: width >= sizeButton.implicitWidth + toggles.implicitWidth + actions.implicitWidth + 48
    implicitHeight: wide ? 28 : 60

    HugeReadingBorderedButton {
        id: sizeButton
        objectName: "hugeReadingTextSizeButton"
        colors: toolbar.colors
        symbol: "textformat.size"
        title: toolbar.reader.pointSize + " pt"
        accessibleName: "Text size"
        helpText: "Text size"
        y: toolbar.wide ? (28 - height) / 2 : 0
        onClicked: sizeMenu.popup(sizeButton, 0, sizeButton.height + 4)
        Menu {
            id: sizeMenu
            objectName: "hugeReadingTextSizeMenu"
            title: "Text size"
            width: 120
            font.pixelSize: 13
            Repeater {
                model: toolbar.reader.readingTextSizes
                MenuItem {
                    objectName: "hugeReadingTextSize" + modelData
                    text: modelData + " pt"
                    checkable: true
                    checked: toolbar.reader.pointSize === modelData
                    onTriggered: toolbar.reader.setReadingTextSize(modelData)
                }
            }
        }
    }
    Row {
        id: toggles
        spacing: 12
        x: toolbar.wide ? sizeButton.width + 12 : 0
        y: toolbar.wide ? (28 - height) / 2 : 36
        HugeReadingCheckmarkToggle {
            objectName: "hugeReadingFollowPlaybackToggle"
            colors: toolbar.colors
            title: "Follow playback"
            helpText: "Keep the active passage in view"
            isOn: toolbar.reader.followPlaybackToggleValue
            onToggled: on => toolbar.reader.setFollowPlayback(on)
        }
        HugeReadingCheckmarkToggle {
            objectName: "hugeReadingJumpOnClickToggle"
            colors: toolbar.colors
            title: "Jump on click"
            helpText: "Click a passage to play it; dragging still selects text"
            isOn: toolbar.reader.clickToJumpEnabled
            onToggled: on => toolbar.reader.setClickToJump(on)
        }
    }
    Row {
        id: actions
        spacing: 10
        x: toolbar.width - width
        y: toolbar.wide ? (28 - height) / 2 : 0
        HugeReadingBorderedButton {
            objectName: "hugeReadingFindButton"
            colors: toolbar.colors
            symbol: "magnifyingglass"
            title: "Find"
            onClicked: toolbar.reader.showFind()
        }
        HugeReadingBorderedButton {
            id: optionsButton
            objectName: "hugeReadingOptionsButton"
            colors: toolbar.colors
            symbol: "ellipsis"
            accessibleName: "Reading options"
            onClicked: optionsMenu.popup(optionsButton, optionsButton.width - optionsMenu.width,
                                         optionsButton.height + 4)
            Menu {
                id: optionsMenu
                objectName: "hugeReadingOptionsMenu"
                width: 250
                font.pixelSize: 13
                MenuItem {
                    objectName: "hugeReadingSeparatorsItem"
                    text: "Show playlist separators"
                    checkable: true
                    checked: toolbar.reader.queueItemLinesEnabled
                    onTriggered: toolbar.reader.setQueueItemLines(!toolbar.reader.queueItemLinesEnabled)
                }
                MenuItem {
                    objectName: "hugeReadingFinalTextItem"
                    text: "Final Read Text"
                    visible: toolbar.reader.mode !== "current"
                    height: visible ? implicitHeight : 0
                    onTriggered: toolbar.reader.setMode("current")
                }
                MenuSeparator {
                    visible: toolbar.reader.hasOriginalChanges
                    height: visible ? implicitHeight : 0
                }
                MenuItem {
                    objectName: "hugeReadingOriginalTextItem"
                    text: "Original captured text"
                    visible: toolbar.reader.hasOriginalChanges
                    height: visible ? implicitHeight : 0
                    onTriggered: toolbar.reader.setMode("original")
                }
                MenuItem {
                    objectName: "hugeReadingCompareItem"
                    text: "Compare with original"
                    visible: toolbar.reader.hasOriginalChanges
                    height: visible ? implicitHeight : 0
                    onTriggered: toolbar.reader.setMode("sideBySide")
                }
            }
        }
    }
}
