#pragma once
// The twelve player themes and everything a theme resolves to: the eleven colour roles, how far the colours
// follow the system, what the player views draw with, the themed popover's palette, and the relative
// luminance by which callers tell light surfaces and legible pairs. Pure values: one table per theme.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"

#include <QString>
#include <array>
#include <optional>

namespace vz {

struct ReadNowBarColor {
    enum class Token { fixed, macOSAccent, systemPrimary, systemSecondary, systemRed, systemYellow, systemTeal, systemSurface };

    double red = 0;
    double green = 0;
    double blue = 0;
    Token token = Token::fixed;

    static constexpr ReadNowBarColor rgb(unsigned hex)
    {
        return {double((hex >> 16) & 0xFF) / 255.0, double((hex >> 8) & 0xFF) / 255.0, double(hex & 0xFF) / 255.0,
                Token::fixed};
    }
    static constexpr ReadNowBarColor system(Token token) { return {0, 0, 0, token}; }

    bool isFixed() const { return token == Token::fixed; }

    // WCAG 2.0 relative luminance of sRGB components in 0...1.
    static double relativeLuminance(double red, double green, double blue);
    // (lighter + 0.05) / (darker + 0.05) of two luminances.
    static double contrastRatio(double luminanceA, double luminanceB);
    static constexpr double minimumLegibleContrast = 3;

    bool operator==(const ReadNowBarColor&) const = default;
};

enum class ReadNowBarAppearanceRole {
    barBackground, protectedSurface, primaryText, secondaryText, accent, progress, marker, activeIndicator,
    destructive, warning, progressStatus
};
inline constexpr int readNowBarAppearanceRoleCount = 11;

struct ReadNowBarAppearance {
    ReadNowBarColor barBackground;
    ReadNowBarColor protectedSurface;
    ReadNowBarColor primaryText;
    ReadNowBarColor secondaryText;
    ReadNowBarColor accent;
    ReadNowBarColor progress;
    ReadNowBarColor marker;
    ReadNowBarColor activeIndicator;
    ReadNowBarColor destructive;
    ReadNowBarColor warning;
    ReadNowBarColor progressStatus;

    const ReadNowBarColor& role(ReadNowBarAppearanceRole role) const;

    bool operator==(const ReadNowBarAppearance&) const = default;
};

enum class ReadNowBarThemeColorSource { fixed, fixedWithSystemAccent, systemMatched };

// custom: the theme's own colours; platformNative: the desktop's own look.
struct ReadNowThemePresentation {
    bool isPlatformNative = true;
    ReadNowBarAppearance appearance; // meaningful for custom only
    ReadNowBarThemeColorSource colorSource = ReadNowBarThemeColorSource::systemMatched;

    static ReadNowThemePresentation platformNative() { return {}; }
    static ReadNowThemePresentation custom(const ReadNowBarAppearance& appearance, ReadNowBarThemeColorSource source)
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

QString title(ReadNowBarTheme theme);
// The title, except the default theme's, which says it is the default.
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
