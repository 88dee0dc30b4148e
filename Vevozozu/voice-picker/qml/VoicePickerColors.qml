import QtQuick
import Vevozozu.PlayerViews

// The picker family's colour roles: the themed popover palette's, or the desktop's where there is none.
QtObject {
    property ReadNowThemeColors themedPalette: null
    // The palette role the rating glyphs take ("warning", "accent", "primaryText"), or "systemYellow".
    property string ratingRole: "systemYellow"
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")
    readonly property color primary: themedPalette ? themedPalette.primaryText : fallback.systemPrimary
    readonly property color secondary: themedPalette ? themedPalette.secondaryText : fallback.systemSecondary
    readonly property color accent: themedPalette ? themedPalette.accent : fallback.systemAccent
    readonly property color fieldSurface: themedPalette ? themedPalette.protectedSurface
                                                        : fallback.withOpacity(fallback.systemSecondary, 0.16)
    readonly property color outline: fallback.withOpacity(accent, 0.35)
    readonly property color rating: themedPalette && ratingRole !== "systemYellow" ? themedPalette[ratingRole]
                                                                                  : fallback.systemYellow
    readonly property color warning: themedPalette ? themedPalette.warning : fallback.warning
    readonly property color destructive: themedPalette ? themedPalette.destructive : fallback.destructive
    readonly property color progressStatus: themedPalette ? themedPalette.progressStatus : fallback.progressStatus
    // A palette role by its name: primaryText, secondaryText, accent, warning, destructive, progressStatus.
    function role(name) {
        switch (name) {
        case "primaryText": return primary
        case "secondaryText": return secondary
        case "accent": return accent
        case "warning": return warning
        case "destructive": return destructive
        case "progressStatus": return progressStatus
        }
        return primary
    }
    function faded(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
}
