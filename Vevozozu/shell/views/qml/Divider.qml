import QtQuick
import QtQuick.Layouts

Rectangle {
    objectName: "aboutDivider"
    Layout.fillWidth: true
    implicitHeight: 1
    color: palette.mid
    opacity: 0.5
}
