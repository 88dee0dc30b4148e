import QtQuick
import QtQuick.Controls
import Vevozozu.ReadingWorkspace

// The reader of the large view: its header of reading options, the find bar while it is wanted, and the
// read's text in a column that follows the text size, centred, with its scroll bar at the edge.
Item {
    id: view
    objectName: "hugeReadingReader"
    required property var reader
    property var colors: null
    readonly property var reading: reader.text
    // 52 points of column per point of text, never wider than the window; 24 points of margin each side.
    readonly property real columnWidth: Math.max(Math.min(52 * reader.pointSize, width - 48), 1) + 48

    HugeReadingKeyboardBridge {
        handler: view.reader
        enabled: view.enabled
    }
    HugeReadingReaderToolbar {
        id: toolbar
        width: parent.width
        reader: view.reader
        colors: view.colors
    }
    Loader {
        id: findBar
        objectName: "hugeReadingFindBarSlot"
        anchors.top: toolbar.bottom
        anchors.topMargin: active ? 10 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        active: view.reader.showsFind
        height: active ? 26 : 0
        sourceComponent: HugeReadingFindBar {
            reader: view.reader
            colors: view.colors
        }
        onLoaded: item.focusField()
    }
    Connections {
        target: view.reader
        function onFindFocusRequestChanged() {
            if (findBar.item)
                findBar.item.focusField()
        }
    }
    Rectangle {
        anchors.top: findBar.bottom
        anchors.topMargin: 10
        width: parent.width
        height: 1
        color: view.colors ? view.colors.systemSeparator : "gray"
    }
    Loader {
        // The comparison in place of the text while the reader compares.
        objectName: "hugeReadingComparisonSlot"
        anchors.top: findBar.bottom
        anchors.topMargin: 21
        width: parent.width
        height: view.height - y
        active: !!view.reader.comparison
        sourceComponent: TextInspectionView {
            panel: view.reader.comparison
            colors: view.colors
        }
    }
    InteractiveTextView {
        id: textView
        objectName: "hugeReadingTextView"
        Accessible.role: Accessible.EditableText
        Accessible.name: "Reading text"
        visible: !view.reader.comparison
        anchors.top: findBar.bottom
        anchors.topMargin: 11
        x: (view.width - width) / 2
        width: view.columnWidth
        height: view.height - y
        source: view.reading
        focus: !view.reader.showsFind
        clip: true
        horizontalInset: 24
        look {
            baseTextColor: view.colors ? view.colors.systemPrimary : "black"
            activeColor: view.colors ? view.colors.systemBlue : "blue"
            hoverColor: view.colors ? view.colors.systemGreen : "green"
            matchColor: view.colors ? view.colors.systemYellow : "yellow"
            selectionColor: view.colors ? view.colors.withOpacity(view.colors.systemAccent, 0.3) : "lightblue"
            separatorColor: view.colors ? view.colors.systemSeparator : "gray"
            secondaryColor: view.colors ? view.colors.systemSecondary : "gray"
        }
    }
    Rectangle {
        // The focus cue while the text has the keyboard in the active window.
        objectName: "hugeReadingFocusCue"
        anchors.fill: textView
        radius: 4
        color: "transparent"
        visible: textView.visible && textView.activeFocus && Window.active
        border.width: 1
        border.color: view.colors ? view.colors.withOpacity(view.colors.systemAccent, 0.55) : "blue"
    }
    ScrollBar {
        objectName: "hugeReadingScrollBar"
        visible: textView.visible
        anchors.right: parent.right
        anchors.top: textView.top
        height: textView.height
        orientation: Qt.Vertical
        policy: textView.contentHeight > textView.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        size: textView.contentHeight > 0 ? Math.min(1, textView.height / textView.contentHeight) : 1
        position: textView.contentHeight > 0 ? textView.contentY / textView.contentHeight : 0
        onPositionChanged: {
            if (pressed) {
                view.reading.userNavigation()
                textView.contentY = position * textView.contentHeight
            }
        }
    }
}
