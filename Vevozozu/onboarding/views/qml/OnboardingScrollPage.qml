import QtQuick
import QtQuick.Controls

// A setup page's content that scrolls when the window is too short for it, its scroll bar always shown.
ScrollView {
    id: scroll
    default property alias pageData: column.data
    property alias columnSpacing: column.spacing
    readonly property bool scrollsItself: true
    anchors.fill: parent
    implicitHeight: column.implicitHeight
    contentWidth: availableWidth
    contentHeight: column.implicitHeight
    clip: true
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    Column {
        id: column
        width: scroll.availableWidth - 14
    }
}
