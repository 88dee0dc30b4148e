import QtQuick
import Vevozozu.PlayerViews

// The fill behind a themed popover's content: the desktop's popover material where the theme follows the
// system's colours or there is no theme, else the theme's bar background. `opaque` leaves the material
// nothing to show through.
Rectangle {
    property ReadNowThemeColors themedPalette
    property bool material: false
    property bool opaque: false
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")
    readonly property color fill: themedPalette && !material ? themedPalette.barBackground
                                                             : fallback.withOpacity(fallback.systemWindow, 0.96)
    color: opaque ? Qt.rgba(fill.r, fill.g, fill.b, 1) : fill
}
