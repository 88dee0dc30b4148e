/*
 * Turns a theme value into the colours and texts the player views need. One constant table holds a
 * row of colours per theme. appearance() picks the row by the enumerator's numeric value, and
 * presentation() and popoverAppearance() build their results from that row together with
 * colorSource(). The two functions at the end work on colours already resolved: one judges whether
 * a card is light, the other picks a readable colour for rating stars. Nothing here changes after
 * initialization.
 */
#include "Vevozozu/player-views/ReadNowBarTheme.h"

namespace vz {
namespace {

using T = ReadNowBarColor::Token;
// Keeps the rows below short: 0xF2F2F7 becomes the fixed colour 242, 242, 247.
constexpr ReadNowBarColor c(unsigned hex)
{
    return readNowBarColorHex(hex);
}
constexpr ReadNowBarColor s(T token)
{
    return ReadNowBarColor::system(token);
}

// One row per theme, in the enumeration's order; roles in the record's order.
const std::array<ReadNowBarAppearance, readNowBarTheme::count> appearances{{
    // macOSPlain
    {s(T::systemSurface), s(T::systemSurface), s(T::systemPrimary), s(T::systemSecondary), s(T::macOSAccent),
     s(T::macOSAccent), s(T::macOSAccent), s(T::macOSAccent), s(T::systemRed), s(T::systemYellow),
     s(T::systemTeal)},
    // minimalBlack
    {c(0x000000), c(0x111111), c(0xFFFFFF), c(0xAEAEAE), c(0xD1D1D1), c(0xD1D1D1), c(0xAEAEAE), c(0xD1D1D1),
     c(0xAEAEAE), c(0xD1D1D1), c(0xAEAEAE)},
    // macLight
    {c(0xF2F2F7), c(0xFFFFFF), c(0x1D1D1F), c(0x6E6E73), s(T::macOSAccent), s(T::macOSAccent),
     s(T::macOSAccent), s(T::macOSAccent), c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // macDark
    {c(0x1C1C1E), c(0x2C2C2E), c(0xF5F5F7), c(0xA1A1A6), s(T::macOSAccent), s(T::macOSAccent),
     s(T::macOSAccent), s(T::macOSAccent), c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // orvelsTheme
    {c(0x1C130C), c(0x1C130C), c(0xFFFFFF), c(0xAEAEB2), c(0x34C759), c(0x0A84FF), c(0x0A84FF), c(0x34C759),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // hearth
    {c(0x2A1911), c(0x372116), c(0xFFECD5), c(0xDCB591), c(0xF49741), c(0xFFB84C), c(0xFFD47E), c(0xF49741),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // ocean
    {c(0x07182B), c(0x0A2540), c(0xE6F4FF), c(0xA3CAE1), c(0x46CFFF), c(0x4996FF), c(0x90D3FF), c(0x46CFFF),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // plum
    {c(0x23122B), c(0x311A3C), c(0xFAEDFF), c(0xD2B2DD), c(0xDA7EFF), c(0xB982FF), c(0xEFBEFF), c(0xDA7EFF),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // paper
    {c(0xF0EBE1), c(0xFFFCF6), c(0x25221E), c(0x655C51), c(0x2D7D46), c(0x2F67BF), c(0x4D79BA), c(0x2D7D46),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // sepiaInk
    {c(0xEBE0CC), c(0xF9F1E1), c(0x372D24), c(0x695845), c(0x915B32), c(0xA36C3A), c(0xBF8B4E), c(0x915B32),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // pinkBunny
    {c(0xF3C5D7), c(0xFFEDF4), c(0x3E2F36), c(0x6F545F), c(0x9D5B74), c(0xBA6883), c(0xCF8CA0), c(0xAE5B77),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
    // forest
    {c(0x152A22), c(0x1F392D), c(0xEDF3E9), c(0xABBEAC), c(0x93AE8C), c(0xA3BC97), c(0xBCD3A9), c(0x93AE8C),
     c(0xFF453A), c(0xFFD60A), c(0x00C7BE)},
}};

} // namespace

// The result refers into the record passed in, so that record must outlive it; a temporary
// argument would leave the reference dangling.
const ReadNowBarColor& readNowBarAppearanceRole(const ReadNowBarAppearance& a, ReadNowBarAppearanceRole role)
{
    switch (role) {
    case ReadNowBarAppearanceRole::barBackground:
        return a.barBackground;
    case ReadNowBarAppearanceRole::protectedSurface:
        return a.protectedSurface;
    case ReadNowBarAppearanceRole::primaryText:
        return a.primaryText;
    case ReadNowBarAppearanceRole::secondaryText:
        return a.secondaryText;
    case ReadNowBarAppearanceRole::accent:
        return a.accent;
    case ReadNowBarAppearanceRole::progress:
        return a.progress;
    case ReadNowBarAppearanceRole::marker:
        return a.marker;
    case ReadNowBarAppearanceRole::activeIndicator:
        return a.activeIndicator;
    case ReadNowBarAppearanceRole::destructive:
        return a.destructive;
    case ReadNowBarAppearanceRole::warning:
        return a.warning;
    case ReadNowBarAppearanceRole::progressStatus:
        return a.progressStatus;
    }
    // Reached only by a value that is none of the enumerators. With no default label above, a
    // compiler that checks enum switches can point out a role added without a case.
    return a.barBackground;
}

namespace readNowBarTheme {

const std::array<ReadNowBarTheme, count>& allCases()
{
    // Built once, on the first call; later calls return the same array.
    static const std::array<ReadNowBarTheme, count> cases = [] {
        std::array<ReadNowBarTheme, count> all{};
        // The order comes from the names table, not from the colour table, so reordering the names
        // changes the list but no theme's colours. The names table must hold at least count
        // entries.
        for (int i = 0; i < count; ++i)
            all[i] = RawValues<ReadNowBarTheme>::names[i].first;
        return all;
    }();
    return cases;
}

QString pickerTitle(ReadNowBarTheme theme)
{
    return theme == defaultTheme ? vz::title(theme) + QStringLiteral(" \u00B7 Default") : vz::title(theme);
}

const ReadNowBarAppearance& appearance(ReadNowBarTheme theme)
{
    // The index is not checked: the enumerator's value must lie from 0 to 11 and match its row's
    // position. Value 6 reads the ocean row, so a theme inserted in the middle of the enumeration
    // needs its row inserted at the same place.
    return appearances[int(theme)];
}

ReadNowBarThemeColorSource colorSource(ReadNowBarTheme theme)
{
    switch (theme) {
    case ReadNowBarTheme::macOSPlain:
        return ReadNowBarThemeColorSource::systemMatched;
    case ReadNowBarTheme::macLight:
    case ReadNowBarTheme::macDark:
        return ReadNowBarThemeColorSource::fixedWithSystemAccent;
    // A new theme lands here. If its row takes the accent from the system, it needs a case above,
    // or its colours are reported as wholly fixed.
    default:
        return ReadNowBarThemeColorSource::fixed;
    }
}

ReadNowThemePresentation presentation(ReadNowBarTheme theme)
{
    // The native presentation carries no row from the table; its appearance stays
    // default-constructed, and comparing two native presentations ignores it.
    if (theme == ReadNowBarTheme::macOSPlain)
        return ReadNowThemePresentation::platformNative();
    return ReadNowThemePresentation::custom(appearance(theme), colorSource(theme));
}

ReadNowPopoverAppearance popoverAppearance(ReadNowBarTheme theme)
{
    const ReadNowBarAppearance& a = appearance(theme);
    // Filled by position, so the order must follow the fields of ReadNowPopoverAppearance. The
    // accent serves twice, as accent and as selection tint, and the primary text colour doubles as
    // the outline.
    return {colorSource(theme), a.barBackground, a.protectedSurface, a.primaryText, a.secondaryText,
            a.accent,           a.accent,        a.primaryText,      a.destructive, a.warning};
}

QString catalogDescription(ReadNowBarTheme theme)
{
    // The wording mirrors colorSource(): a theme moved to another source there needs its sentence
    // changed here.
    switch (theme) {
    case ReadNowBarTheme::macOSPlain:
        return QStringLiteral(
            "Uses the platform-native appearance and automatically follows the current system "
            "Light/Dark setting. Uses the accent color for some controls and standard borders, "
            "which can still be adjusted using the separate border settings.");
    case ReadNowBarTheme::minimalBlack:
        return QStringLiteral("Mostly just black, gray, and white.");
    case ReadNowBarTheme::macLight:
        return QStringLiteral("Always uses the light Mac-style appearance, regardless of the current system "
                              "appearance. Uses the accent color for borders and some controls.");
    case ReadNowBarTheme::macDark:
        return QStringLiteral("Always uses the dark Mac-style appearance, regardless of the current system "
                              "appearance. Uses the accent color for borders and some controls.");
    default:
        return {};
    }
}

} // namespace readNowBarTheme

bool readNowIsLightSurface(const ReadNowThemePresentation& presentation, bool systemIsDark)
{
    // Must come first, since a native presentation has no meaningful bar colour to measure.
    if (presentation.isPlatformNative)
        return !systemIsDark;
    // presentation() makes custom values only for themes whose bar colour is fixed, so the
    // components are real ones. The comparison is strict: a luminance of exactly 0.4 counts as
    // dark.
    const ReadNowBarColor& bar = presentation.appearance.barBackground;
    return ReadNowBarColor::relativeLuminance(bar.red, bar.green, bar.blue) >
           readNowLightSurfaceLuminanceThreshold;
}

ReadNowBarColor readNowRatingColor(const ReadNowBarColor& warning, const ReadNowBarColor& accent,
                                   const ReadNowBarColor& primaryText, const ReadNowBarColor& surface,
                                   const ReadNowBarColor& otherSurface)
{
    const auto legibleOn = [](const ReadNowBarColor& color, const ReadNowBarColor& backdrop) {
        // A colour supplied by the desktop has no components to measure here, whether it is the
        // glyph or the backdrop.
        if (color.token != ReadNowBarColor::Token::fixed || backdrop.token != ReadNowBarColor::Token::fixed)
            return true;
        return ReadNowBarColor::contrastRatio(color, backdrop) >= readNowMinimumLegibleContrast;
    };
    // The order is the preference. In macLight the warning 0xFFD60A reaches a contrast of only
    // about 1.4 on the white surface, below 3, so the system accent is taken, unmeasured.
    for (const ReadNowBarColor* candidate : {&warning, &accent})
        if (legibleOn(*candidate, surface) && legibleOn(*candidate, otherSurface))
            return *candidate;
    // The last resort is returned without a contrast test.
    return primaryText;
}

} // namespace vz
