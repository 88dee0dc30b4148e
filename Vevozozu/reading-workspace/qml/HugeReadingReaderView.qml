import QtQuick
import QtQuick.Controls
import Vevozozu.ReadingWorkspace

// The reader of the large view: the read's text in a column that follows the text size, centred in the
// window, with its scroll bar at the window's edge.
Item {
    id: reader
    objectName: "hugeReadingReader"
    required property var reading
    property var colors: null
    // 52 points of column per point of text, never wider than the window; 24 points of margin each side.
    readonly property real columnWidth: Math.max(Math.min(52 * reading.pointSize, width - 48), 1) + 48

    InteractiveTextView {
        id: textView
        objectName: "hugeReadingTextView"
        x: (reader.width - width) / 2
        width: reader.columnWidth
        height: reader.height
        source: reader.reading
        focus: true
        horizontalInset: 24
        baseTextColor: reader.colors ? reader.colors.systemPrimary : "black"
        activeColor: reader.colors ? reader.colors.systemBlue : "blue"
        hoverColor: reader.colors ? reader.colors.systemGreen : "green"
        matchColor: reader.colors ? reader.colors.systemYellow : "yellow"
        selectionColor: reader.colors ? reader.colors.withOpacity(reader.colors.systemAccent, 0.3) : "lightblue"
    }
    ScrollBar {
        id: scrollBar
        objectName: "hugeReadingScrollBar"
        anchors.right: parent.right
        height: parent.height
        orientation: Qt.Vertical
        policy: textView.contentHeight > textView.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        size: textView.contentHeight > 0 ? Math.min(1, textView.height / textView.contentHeight) : 1
        position: textView.contentHeight > 0 ? textView.contentY / textView.contentHeight : 0
        onPositionChanged: {
            if (pressed) {
                reader.reading.userNavigation()
                textView.contentY = position * textView.contentHeight
            }
        }
    }
}
