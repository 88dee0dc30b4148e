import QtQuick

// The status item's icon as the tray shows it, in its chosen style and colour, on a light or dark
// background; the caller sets the frame. It has no state or actions.
Image {
    id: view
    property string icon: "waveformAndPerson"
    property string color: "macOSDefaults"
    property bool dark: false
    width: 18
    height: 14
    sourceSize: Qt.size(36, 28)
    source: "image://menuBarStatusIcon/" + icon + "/" + color + "/" + (dark ? "dark" : "light")
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.role: Accessible.Graphic
    Accessible.name: Qt.application.name
}
