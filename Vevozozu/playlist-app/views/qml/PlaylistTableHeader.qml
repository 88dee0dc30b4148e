import QtQuick

// The column titles, in the same frames as the rows' cells.
Row {
    id: header
    required property real sourceWidth
    // Without its column the source is shown under each title.
    property bool showsSource: true
    required property real durationWidth
    required property color secondary
    spacing: 12
    height: 22

    component Title: Text {
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: header.secondary
        verticalAlignment: Text.AlignVCenter
        height: header.height
        elide: Text.ElideRight
    }

    Title { width: 28; text: qsTr("Play"); horizontalAlignment: Text.AlignHCenter; elide: Text.ElideNone }
    Title { width: 28; text: qsTr("#") }
    Title {
        objectName: "playlistHeaderTitle"
        width: Math.max(0, header.width - 28 - 28 - (header.showsSource ? header.sourceWidth + header.spacing : 0)
                           - header.durationWidth - 3 * header.spacing)
        text: qsTr("Title")
    }
    Title { visible: header.showsSource; width: header.sourceWidth; text: qsTr("Source") }
    Title { width: header.durationWidth; text: qsTr("Duration") }
}
