import QtQuick
import Vevozozu.PlayerViews

// The fill behind a themed popover's content: the desktop's popover material where the theme follows the
// system's colours, else the theme's bar background.
Rectangle {
    property ReadNowThemeColors themedPalette
    property bool material: false
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")
    color: !themedPalette ? "transparent"
         : material ? fallback.withOpacity(fallback.systemWindow, 0.96) : themedPalette.barBackground
}
