import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// A popover inside the picker's window, under the control it belongs to and kept inside the window, on
// the themed popover surface. A click outside or Escape closes it.
Popup {
    id: popover
    property ReadNowThemeColors themedPalette: null
    default property alias content: holder.data
    y: parent ? parent.height + 4 : 0
    x: parent ? (parent.width - width) / 2 : 0
    margins: 8
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    background: ReadNowThemedPopoverSurface {
        themedPalette: popover.themedPalette
        opaque: true
        radius: 8
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.18)
    }
    contentItem: Item {
        id: holder
    }
}
