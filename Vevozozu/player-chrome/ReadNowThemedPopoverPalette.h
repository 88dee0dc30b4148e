#pragma once
// The colours of a popover dressed for the player theme, and what dressing it takes: for a custom theme
// the palette handed to the content, the light colour scheme of the fixed-colour themes, the surface (the
// regular material when the colours follow the system, else the bar background) and the window's
// appearance. A platform-native theme leaves the content as it is.

#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <optional>

namespace vz {

struct ReadNowThemedPopoverPalette {
    ReadNowBarAppearance appearance;
    ReadNowBarThemeColorSource colorSource = ReadNowBarThemeColorSource::fixed;

    const ReadNowBarColor& primaryText() const { return appearance.primaryText; }
    const ReadNowBarColor& secondaryText() const { return appearance.secondaryText; }
    const ReadNowBarColor& protectedSurface() const { return appearance.protectedSurface; }
    const ReadNowBarColor& accent() const { return appearance.accent; }
    const ReadNowBarColor& barBackground() const { return appearance.barBackground; }
    const ReadNowBarColor& warning() const { return appearance.warning; }
    const ReadNowBarColor& destructive() const { return appearance.destructive; }
    // The fill behind the content: the regular material for systemMatched, else barBackground.
    bool surfaceIsMaterial() const { return colorSource == ReadNowBarThemeColorSource::systemMatched; }

    bool operator==(const ReadNowThemedPopoverPalette&) const = default;
};

// Which appearance the popover's window takes: the application's effective one, or none of its own.
enum class ReadNowPopoverChromeAppearanceSource { applicationEffective, inherited };

struct ReadNowThemedPopoverChromeRecipe {
    ReadNowThemedPopoverPalette palette;
    bool forcesLightColorScheme = false;
    ReadNowPopoverChromeAppearanceSource appearanceSource =
        ReadNowPopoverChromeAppearanceSource::applicationEffective;
    bool operator==(const ReadNowThemedPopoverChromeRecipe&) const = default;
};

// None for platformNative: the content stays unchanged and its themed controls fall back to the desktop.
std::optional<ReadNowThemedPopoverChromeRecipe>
readNowThemedPopoverChrome(const ReadNowThemePresentation& presentation);

} // namespace vz
