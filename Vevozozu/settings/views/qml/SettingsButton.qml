import QtQuick
import QtQuick.Controls
import Vevozozu.Settings

// A push button of the panes, in the panes' text size.
Button {
    font.pixelSize: 13
}
