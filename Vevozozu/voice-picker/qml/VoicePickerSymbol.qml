import QtQuick

// One of the picker's symbols, by its name, in a colour.
Image {
    property string name
    property color tint
    property real pointSize: 13
    width: pointSize
    height: pointSize
    sourceSize: Qt.size(Math.ceil(pointSize * 2), Math.ceil(pointSize * 2))
    source: name.length > 0 ? "image://voicePickerSymbol/" + name + "/" + String(tint).substring(1) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
