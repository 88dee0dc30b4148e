import QtQuick
import QtQuick.Controls
import Vevozozu.ReadingWorkspace

// The side-by-side comparison: the captured text on the left and the final text on the right, each on
// its rounded pane with what preparation changed marked (orange, teal), the playing passage over the
// final text; only the final text when nothing differs. Over texts too large to mark, a note says so.
Item {
    id: view
    objectName: "textInspectionView"
    required property var panel
    property var colors: null
    readonly property color primary: colors ? colors.systemPrimary : "black"

    Binding {
        target: view.panel
        property: "originalHighlightColor"
        value: view.colors ? view.colors.withOpacity(view.colors.systemOrange, 0.28) : Qt.rgba(1, 0.58, 0, 0.28)
    }
    Binding {
        target: view.panel
        property: "currentHighlightColor"
        value: view.colors ? view.colors.withOpacity(view.colors.systemTeal, 0.28) : Qt.rgba(0.19, 0.69, 0.78, 0.28)
    }

    component Pane: Item {
        id: pane
        property string title
        property var source
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: view.colors ? view.colors.withOpacity(view.colors.systemSecondary, 0.12) : "#10000000"
        }
        Text {
            id: title
            objectName: pane.objectName + "Title"
            x: 16
            y: 16
            width: parent.width - 32
            text: pane.title
            elide: Text.ElideRight
            color: view.primary
            font.pixelSize: 14
        }
        InteractiveTextView {
            id: text
            objectName: pane.objectName + "Text"
            Accessible.role: Accessible.EditableText
            Accessible.name: pane.title
            // The text's own 8-point inset brings it in line with the title.
            x: 8
            y: title.y + title.height + 10
            width: parent.width - 16
            height: parent.height - y - 16
            source: pane.source
            clip: true
            horizontalInset: 8
            look {
                baseTextColor: view.primary
                activeColor: view.colors ? view.colors.systemBlue : "blue"
                hoverColor: view.colors ? view.colors.systemGreen : "green"
                matchColor: view.colors ? view.colors.systemYellow : "yellow"
                selectionColor: view.colors ? view.colors.withOpacity(view.colors.systemAccent, 0.3) : "lightblue"
                separatorColor: view.colors ? view.colors.systemSeparator : "gray"
                secondaryColor: view.colors ? view.colors.systemSecondary : "gray"
            }
        }
        ScrollBar {
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.top: text.top
            height: text.height
            orientation: Qt.Vertical
            policy: text.contentHeight > text.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            size: text.contentHeight > 0 ? Math.min(1, text.height / text.contentHeight) : 1
            position: text.contentHeight > 0 ? text.contentY / text.contentHeight : 0
            onPositionChanged: if (pressed) text.contentY = position * text.contentHeight
        }
    }

    Text {
        id: note
        objectName: "textInspectionSummaryNote"
        visible: view.panel.textsDiffer && view.panel.showsSummaryNote
        width: parent.width
        height: visible ? implicitHeight : 0
        wrapMode: Text.Wrap
        text: view.panel.summaryNote
        color: view.colors ? view.colors.systemSecondary : "gray"
        font.pixelSize: 12
    }
    Row {
        anchors.top: note.bottom
        anchors.topMargin: note.visible ? 8 : 0
        width: parent.width
        height: parent.height - y
        spacing: 12
        Pane {
            objectName: "textInspectionOriginalPane"
            visible: view.panel.textsDiffer
            width: visible ? (parent.width - parent.spacing) / 2 : 0
            height: parent.height
            title: view.panel.originalTitle
            source: view.panel.original
        }
        Pane {
            objectName: "textInspectionCurrentPane"
            width: view.panel.textsDiffer ? (parent.width - parent.spacing) / 2 : parent.width
            height: parent.height
            title: view.panel.currentLabel
            source: view.panel.current
        }
    }
}
