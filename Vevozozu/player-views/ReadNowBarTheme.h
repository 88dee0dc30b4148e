#pragma once
// The twelve player themes and everything a theme resolves to: the eleven colour roles (the colour records
// and the luminance rule are shared with the statistics chart), how far the colours follow the system, what
// the player views draw with and the themed popover's palette. Pure values: one table per theme.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/statistics/ReadNowBarAppearance.h"

#include <QString>
#include <array>
#include <optional>

namespace vz {

// One table byte triple as a fixed theme colour: #RRGGBB with each component over 255.
constexpr ReadNowBarColor readNowBarColorHex(unsigned hex)
{
    return ReadNowBarColor::rgb(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

// The ratio at which two colours count as legible against each other.
inline constexpr double readNowMinimumLegibleContrast = 3;

// The colour of star-rating glyphs: the warning colour, else the accent, whichever is legible on both
// surfaces, else the primary text. A colour the desktop supplies (not fixed) counts as legible.
ReadNowBarColor readNowRatingColor(const ReadNowBarColor& warning, const ReadNowBarColor& accent,
                                   const ReadNowBarColor& primaryText, const ReadNowBarColor& surface,
                                   const ReadNowBarColor& otherSurface);

enum class ReadNowBarAppearanceRole {
    barBackground,
    protectedSurface,
    primaryText,
    secondaryText,
    accent,
    progress,
    marker,
    activeIndicator,
    destructive,
    warning,
    progressStatus
};
inline constexpr int readNowBarAppearanceRoleCount = 11;

const ReadNowBarColor& readNowBarAppearanceRole(const ReadNowBarAppearance& appearance,
                                                ReadNowBarAppearanceRole role);

enum class ReadNowBarThemeColorSource { fixed, fixedWithSystemAccent, systemMatched };

// custom: the theme's own colours; platformNative: the desktop's own look.
struct ReadNowThemePresentation {
    bool isPlatformNative = true;
    ReadNowBarAppearance appearance; // meaningful for custom only
    ReadNowBarThemeColorSource colorSource = ReadNowBarThemeColorSource::systemMatched;

    static ReadNowThemePresentation platformNative() { return {}; }
    static ReadNowThemePresentation custom(const ReadNowBarAppearance& appearance,
                                           ReadNowBarThemeColorSource source)
    {
        return {false, appearance, source};
    }

    bool operator==(const ReadNowThemePresentation& other) const
    {
        if (isPlatformNative || other.isPlatformNative)
            return isPlatformNative == other.isPlatformNative;
        return appearance == other.appearance && colorSource == other.colorSource;
    }
};

struct ReadNowPopoverAppearance {
    ReadNowBarThemeColorSource colorSource = ReadNowBarThemeColorSource::systemMatched;
    ReadNowBarColor shellBackground;
    ReadNowBarColor surface;
    ReadNowBarColor primaryText;
    ReadNowBarColor secondaryText;
    ReadNowBarColor accent;
    ReadNowBarColor selectionTint;
    ReadNowBarColor outline;
    ReadNowBarColor destructive;
    ReadNowBarColor warning;

    bool operator==(const ReadNowPopoverAppearance&) const = default;
};

namespace readNowBarTheme {

inline constexpr ReadNowBarTheme defaultTheme = ReadNowBarTheme::macOSPlain;
inline constexpr int count = 12;
const std::array<ReadNowBarTheme, count>& allCases();

// The title (vz::title), except the default theme's, which says it is the default.
QString pickerTitle(ReadNowBarTheme theme);
const ReadNowBarAppearance& appearance(ReadNowBarTheme theme);
ReadNowBarThemeColorSource colorSource(ReadNowBarTheme theme);
ReadNowThemePresentation presentation(ReadNowBarTheme theme);
ReadNowPopoverAppearance popoverAppearance(ReadNowBarTheme theme);
// The catalogue's sentence on how the theme treats the system look; empty for all but the first four.
QString catalogDescription(ReadNowBarTheme theme);

} // namespace readNowBarTheme

// Luminance above which a custom theme's bar counts as a light surface.
inline constexpr double readNowLightSurfaceLuminanceThreshold = 0.4;

// Whether the card is light: platform-native follows the system scheme; custom themes their bar background.
bool readNowIsLightSurface(const ReadNowThemePresentation& presentation, bool systemIsDark);

} // namespace vz
