import QtQuick
import QtQuick.Layouts

// One of the pages' symbols, by its name, in a colour.
Image {
    property string name
    property color tint
    property real pointSize: 12
    width: pointSize
    height: pointSize
    // In a layout the symbol keeps its point size, not its image's.
    Layout.preferredWidth: pointSize
    Layout.preferredHeight: pointSize
    sourceSize: Qt.size(Math.ceil(pointSize * 2), Math.ceil(pointSize * 2))
    source: name.length > 0 ? "image://onboardingSymbol/" + name + "/" + String(tint).substring(1) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
