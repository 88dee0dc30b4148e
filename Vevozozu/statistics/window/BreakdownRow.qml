import QtQuick

// One entry of a breakdown: its name (and a detail line when there is one) beside its played time.
Item {
    id: row
    property string name
    property string detail
    property string duration
    property color textColor
    property color secondaryColor
    implicitHeight: Math.max(names.implicitHeight, durationText.implicitHeight)

    Column {
        id: names
        anchors.left: parent.left
        anchors.right: durationText.left
        anchors.rightMargin: 12
        spacing: 2
        Text {
            id: nameText
            objectName: "breakdownName"
            width: parent.width
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.Medium
            color: row.textColor
        }
        Text {
            objectName: "breakdownDetail"
            visible: row.detail.length > 0
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: row.secondaryColor
        }
    }
    Text {
        id: durationText
        objectName: "breakdownDuration"
        anchors.right: parent.right
        // On the name's first baseline.
        y: nameText.baselineOffset - baselineOffset
        text: row.duration
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: row.textColor
    }
}
