import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// Dresses a popover's content for the player theme. A custom theme gives the content its palette
// (`themedPalette`, for the themed controls), the theme's text colour, a light colour scheme when the
// colours are fixed, the surface behind it and the window's appearance; a platform-native theme leaves the
// content as it is, with no palette, on the desktop's own material when the popover is a window of its own.
// Such a window's surface is opaque, and square where the desktop cannot show through the window.
Item {
    id: chrome
    objectName: "readNowThemedPopoverChrome"
    property string theme: "macOSPlain"
    property bool ownWindow: false // the popover is its window's whole content
    property real cornerRadius: 0 // of the surface, for popovers drawn in a window of their own
    readonly property bool opaqueWindow: ownWindow && !ReadNowThemes.translucentWindows
    readonly property real surfaceRadius: opaqueWindow ? 0 : cornerRadius
    readonly property var recipe: ReadNowThemedPopoverRules.recipe(theme)
    readonly property bool isThemed: recipe.themed === true
    readonly property ReadNowThemeColors themedPalette: isThemed ? ReadNowThemes.colors(theme) : null
    readonly property color foreground: isThemed ? themedPalette.primaryText : fallback.systemPrimary
    readonly property color tint: isThemed ? themedPalette.accent : fallback.systemAccent
    readonly property bool forcesLightColorScheme: isThemed && recipe.forcesLightColorScheme === true
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    ReadNowPopoverChromeAppearanceBridge {
        objectName: "readNowPopoverChromeAppearanceBridge"
        enabled: chrome.isThemed
        source: chrome.recipe.appearanceSource === "inherited" ? ReadNowPopoverChromeAppearanceBridge.Inherited
                                                               : ReadNowPopoverChromeAppearanceBridge.ApplicationEffective
    }
    ReadNowThemedPopoverSurface {
        objectName: "readNowThemedPopoverSurface"
        anchors.fill: parent
        visible: chrome.isThemed || chrome.ownWindow
        themedPalette: chrome.themedPalette
        radius: chrome.surfaceRadius
        material: chrome.recipe.surfaceIsMaterial === true
        // In a window of its own nothing is behind it but the desktop, which no blur softens here.
        opaque: chrome.ownWindow
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
