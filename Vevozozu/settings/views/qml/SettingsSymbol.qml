import QtQuick
import Vevozozu.Settings

// One of the settings window's symbols, by its name, in a colour.
Image {
    property string name
    property color tint
    property real pointSize: 14
    width: pointSize
    height: pointSize
    sourceSize: Qt.size(Math.ceil(pointSize * 2), Math.ceil(pointSize * 2))
    source: name.length > 0 ? "image://settingsSymbol/" + name + "/" + String(tint).substring(1) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
}
