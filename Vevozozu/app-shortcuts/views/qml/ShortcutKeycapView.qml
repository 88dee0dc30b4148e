import QtQuick

// One key cap: the key's label on a raised rounded key, never narrower than its minimum width.
Item {
    id: cap
    required property var keycap
    // "full" or "symbolOnly"
    property string labelMode: "full"

    readonly property real minimumWidth: labelMode === "full" ? keycap.fullMinimumWidth : keycap.symbolOnlyMinimumWidth
    implicitWidth: Math.max(minimumWidth, label.implicitWidth) + 6
    implicitHeight: 28

    Accessible.role: Accessible.StaticText
    Accessible.name: keycap.accessibilityLabel

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(cap.palette.mid.r, cap.palette.mid.g, cap.palette.mid.b, 0.65 * 0.35)
    }
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1.5
        anchors.bottomMargin: -1.5
        radius: 5
        color: Qt.rgba(cap.palette.mid.r, cap.palette.mid.g, cap.palette.mid.b, 0.5 * 0.35)
    }
    Text {
        id: label
        objectName: "keycapLabel." + cap.keycap.id
        anchors.centerIn: parent
        text: cap.keycap.label
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: cap.palette.text
        maximumLineCount: 1
    }
    Rectangle {
        anchors.fill: parent
        radius: 5
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(cap.palette.mid.r, cap.palette.mid.g, cap.palette.mid.b, 0.72)
    }
}
