/*
 * Pins down the theme table and the colour arithmetic built on it. The table tests go from raw
 * values and titles to each theme's colours, then to the presentation and popover derived from
 * them, and on to luminance and contrast. A colour is either fixed, with its own channels, or a
 * system token that gets its colour only when readNowColor() looks it up in a
 * ReadNowSystemPalette. The last test checks that lookup with a palette made by hand, so the
 * desktop's own colours play no part.
 */
#include "Vevozozu/player-views/ReadNowBarTheme.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace vz {
namespace {

using T = ReadNowBarColor::Token;
using Role = ReadNowBarAppearanceRole;

// Meaningful for fixed colours only: the system tokens of the plain theme have zero channels and
// would come out as black.
double luminance(const ReadNowBarColor& c)
{
    return ReadNowBarColor::relativeLuminance(c.red, c.green, c.blue);
}

TEST(ThemeTableTest, twelveThemesInCatalogueOrderWithTheirRawValuesAndTitles)
{
    // The order matters as well as the names, since the loop compares entry by entry with
    // allCases(). A theme added, removed or moved has to be changed here too.
    const std::array<std::pair<const char*, const char*>, 12> expected{{
        {"macOSPlain", "Desktop Plain"},
        {"minimalBlack", "Goth Mode \U0001F987"},
        {"macLight", "Plain Light"},
        {"macDark", "Plain Dark"},
        {"orvelsTheme", "Doduv\u2019s Theme"},
        {"hearth", "Hearth"},
        {"ocean", "Ocean \U0001F30A"},
        {"plum", "Plum"},
        {"paper", "Paper"},
        {"sepiaInk", "Sepia ink"},
        {"pinkBunny", "Pink bunny \U0001F407"},
        {"forest", "Forest \U0001F332"},
    }};
    // An assertion, not an expectation: the loop below indexes allCases() by this table's size.
    ASSERT_EQ(readNowBarTheme::allCases().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ReadNowBarTheme theme = readNowBarTheme::allCases()[i];
        EXPECT_EQ(rawValue(theme), QString::fromLatin1(expected[i].first));
        EXPECT_EQ(title(theme), QString::fromUtf8(expected[i].second));
        // The raw value must lead back to the same theme, so no two themes can share one.
        EXPECT_EQ(fromRawValue<ReadNowBarTheme>(rawValue(theme)), theme);
    }
    // Matching is exact: an empty text, another case or a leading space finds no theme.
    for (const char* bad : {"", "MacOSPlain", "macosplain", "HEARTH", " hearth"})
        EXPECT_FALSE(fromRawValue<ReadNowBarTheme>(QString::fromLatin1(bad))) << bad;
    // The picker marks the plain theme as the default with a suffix; hearth shows that other
    // titles can pass through unchanged.
    EXPECT_EQ(readNowBarTheme::pickerTitle(ReadNowBarTheme::macOSPlain),
              QString::fromUtf8("Desktop Plain \u00B7 Default"));
    EXPECT_EQ(readNowBarTheme::pickerTitle(ReadNowBarTheme::hearth), "Hearth");
}

TEST(ThemeTableTest, everyRoleOfEveryFixedThemeIsItsTableByteOverTwoFiftyFive)
{
    // barBackground, primaryText, accent, activeIndicator, progressStatus of each theme; the accent-type
    // roles of the two Mac themes are the system accent.
    struct Row {
        ReadNowBarTheme theme;
        // Colours as 0xRRGGBB, turned into channels by readNowBarColorHex().
        unsigned bar, primary, accent, active, status;
    };
    const Row rows[] = {
        {ReadNowBarTheme::minimalBlack, 0x000000, 0xFFFFFF, 0xD1D1D1, 0xD1D1D1, 0xAEAEAE},
        {ReadNowBarTheme::orvelsTheme, 0x1C130C, 0xFFFFFF, 0x34C759, 0x34C759, 0x00C7BE},
        {ReadNowBarTheme::hearth, 0x2A1911, 0xFFECD5, 0xF49741, 0xF49741, 0x00C7BE},
        {ReadNowBarTheme::ocean, 0x07182B, 0xE6F4FF, 0x46CFFF, 0x46CFFF, 0x00C7BE},
        {ReadNowBarTheme::plum, 0x23122B, 0xFAEDFF, 0xDA7EFF, 0xDA7EFF, 0x00C7BE},
        {ReadNowBarTheme::paper, 0xF0EBE1, 0x25221E, 0x2D7D46, 0x2D7D46, 0x00C7BE},
        {ReadNowBarTheme::sepiaInk, 0xEBE0CC, 0x372D24, 0x915B32, 0x915B32, 0x00C7BE},
        {ReadNowBarTheme::pinkBunny, 0xF3C5D7, 0x3E2F36, 0x9D5B74, 0xAE5B77, 0x00C7BE},
        {ReadNowBarTheme::forest, 0x152A22, 0xEDF3E9, 0x93AE8C, 0x93AE8C, 0x00C7BE},
    };
    for (const Row& row : rows) {
        const ReadNowBarAppearance& a = readNowBarTheme::appearance(row.theme);
        // Compared for exact equality, with no tolerance: the table's channels have to be the same
        // doubles that the hex conversion gives.
        EXPECT_EQ(a.barBackground, readNowBarColorHex(row.bar)) << rawValue(row.theme).toStdString();
        EXPECT_EQ(a.primaryText, readNowBarColorHex(row.primary));
        EXPECT_EQ(a.accent, readNowBarColorHex(row.accent));
        EXPECT_EQ(a.activeIndicator, readNowBarColorHex(row.active));
        EXPECT_EQ(a.progressStatus, readNowBarColorHex(row.status));
        // The table above names five roles; this loop covers the whole enum, so no role of these
        // themes may follow the system palette.
        for (int r = 0; r < readNowBarAppearanceRoleCount; ++r)
            EXPECT_TRUE(readNowBarAppearanceRole(a, Role(r)).token == T::fixed);
    }
    // 0x1C is 28 and 0x0C is 12, which also shows that red is the highest byte and blue the
    // lowest.
    EXPECT_DOUBLE_EQ(readNowBarColorHex(0x1C130C).red, 28 / 255.0);
    EXPECT_DOUBLE_EQ(readNowBarColorHex(0x1C130C).blue, 12 / 255.0);
    // These two themes mix both kinds: four roles follow the system accent, while destructive
    // stays a fixed colour.
    for (ReadNowBarTheme mac : {ReadNowBarTheme::macLight, ReadNowBarTheme::macDark}) {
        const ReadNowBarAppearance& a = readNowBarTheme::appearance(mac);
        for (Role r : {Role::accent, Role::progress, Role::marker, Role::activeIndicator})
            EXPECT_EQ(readNowBarAppearanceRole(a, r), ReadNowBarColor::system(T::macOSAccent));
        EXPECT_EQ(a.destructive, readNowBarColorHex(0xFF453A));
    }
    const ReadNowBarAppearance& plain = readNowBarTheme::appearance(ReadNowBarTheme::macOSPlain);
    for (int r = 0; r < readNowBarAppearanceRoleCount; ++r) {
        // For the plain theme the token alone names the colour. The zero channels make sure that
        // no leftover fixed colour is mistaken for it.
        EXPECT_NE(readNowBarAppearanceRole(plain, Role(r)).token, T::fixed);
        EXPECT_EQ(readNowBarAppearanceRole(plain, Role(r)).red +
                      readNowBarAppearanceRole(plain, Role(r)).green +
                      readNowBarAppearanceRole(plain, Role(r)).blue,
                  0);
    }
}

TEST(ThemeTableTest, presentationsAndColourSources)
{
    EXPECT_TRUE(readNowBarTheme::presentation(ReadNowBarTheme::macOSPlain).isPlatformNative);
    EXPECT_EQ(readNowBarTheme::colorSource(ReadNowBarTheme::macOSPlain),
              ReadNowBarThemeColorSource::systemMatched);
    EXPECT_EQ(readNowBarTheme::popoverAppearance(ReadNowBarTheme::macOSPlain).colorSource,
              ReadNowBarThemeColorSource::systemMatched);
    // Compares whole presentations, so the appearance and the colour source must both match.
    for (ReadNowBarTheme mac : {ReadNowBarTheme::macLight, ReadNowBarTheme::macDark})
        EXPECT_EQ(readNowBarTheme::presentation(mac),
                  ReadNowThemePresentation::custom(readNowBarTheme::appearance(mac),
                                                   ReadNowBarThemeColorSource::fixedWithSystemAccent));
    const auto hearth = readNowBarTheme::presentation(ReadNowBarTheme::hearth);
    EXPECT_FALSE(hearth.isPlatformNative);
    EXPECT_EQ(hearth.colorSource, ReadNowBarThemeColorSource::fixed);
    EXPECT_EQ(hearth.appearance, readNowBarTheme::appearance(ReadNowBarTheme::hearth));

    // The same appearance with two colour sources must be unequal: a comparison that left out the
    // source would miss a change between them.
    const auto a = readNowBarTheme::appearance(ReadNowBarTheme::ocean);
    EXPECT_NE(ReadNowThemePresentation::custom(a, ReadNowBarThemeColorSource::fixed),
              ReadNowThemePresentation::custom(a, ReadNowBarThemeColorSource::fixedWithSystemAccent));
    EXPECT_EQ(ReadNowThemePresentation::platformNative(), ReadNowThemePresentation::platformNative());
    EXPECT_NE(ReadNowThemePresentation::platformNative(), hearth);

    // Three of these repeat colours the theme has in the table above: the tint is its accent, the
    // outline its primary text and the shell its bar. The surface is a slightly lighter shade than
    // the shell.
    const auto popover = readNowBarTheme::popoverAppearance(ReadNowBarTheme::minimalBlack);
    EXPECT_EQ(popover.selectionTint, readNowBarColorHex(0xD1D1D1));
    EXPECT_EQ(popover.outline, readNowBarColorHex(0xFFFFFF));
    EXPECT_EQ(popover.shellBackground, readNowBarColorHex(0x000000));
    EXPECT_EQ(popover.surface, readNowBarColorHex(0x111111));
}

TEST(ThemeTableTest, luminanceTheLightSurfaceRuleAndTheContrastRule)
{
    EXPECT_DOUBLE_EQ(ReadNowBarColor::relativeLuminance(1, 1, 1), 1);
    EXPECT_DOUBLE_EQ(ReadNowBarColor::relativeLuminance(0, 0, 0), 0);
    // The boundary value still belongs to the linear part of the sRGB curve. With three equal
    // channels the weights add up to 1, so the luminance is just 0.03928 / 12.92, about 0.00304.
    EXPECT_DOUBLE_EQ(ReadNowBarColor::relativeLuminance(0.03928, 0.03928, 0.03928), 0.03928 / 12.92);

    const std::pair<ReadNowBarTheme, double> light[] = {{ReadNowBarTheme::macLight, 0.891},
                                                        {ReadNowBarTheme::paper, 0.834},
                                                        {ReadNowBarTheme::sepiaInk, 0.753},
                                                        {ReadNowBarTheme::pinkBunny, 0.639}};
    // The system flag is set against the expected answer here and in the dark loop below: a fixed
    // theme is judged by its own bar, whatever the desktop's scheme is. The two groups lie far
    // apart, with 0.639 the lowest light value and every dark one under 0.02.
    for (const auto& [theme, expected] : light) {
        EXPECT_NEAR(luminance(readNowBarTheme::appearance(theme).barBackground), expected, 0.0015);
        EXPECT_TRUE(readNowIsLightSurface(readNowBarTheme::presentation(theme), /*systemIsDark*/ true));
    }
    for (ReadNowBarTheme dark :
         {ReadNowBarTheme::minimalBlack, ReadNowBarTheme::macDark, ReadNowBarTheme::orvelsTheme,
          ReadNowBarTheme::hearth, ReadNowBarTheme::ocean, ReadNowBarTheme::plum, ReadNowBarTheme::forest}) {
        EXPECT_LT(luminance(readNowBarTheme::appearance(dark).barBackground), 0.02);
        EXPECT_FALSE(readNowIsLightSurface(readNowBarTheme::presentation(dark), /*systemIsDark*/ false));
    }
    // The native presentation has no bar colour of its own to judge, so here the system flag
    // decides alone.
    const auto native = readNowBarTheme::presentation(ReadNowBarTheme::macOSPlain);
    EXPECT_TRUE(readNowIsLightSurface(native, false));
    EXPECT_FALSE(readNowIsLightSurface(native, true));

    // Every fixed theme's texts stand out from its bar by at least the legibility ratio.
    for (ReadNowBarTheme theme : readNowBarTheme::allCases()) {
        const ReadNowBarAppearance& a = readNowBarTheme::appearance(theme);
        // A system token has no channels to compare, so a ratio worked out from it would say
        // nothing.
        if (a.barBackground.token != T::fixed)
            continue;
        EXPECT_GE(ReadNowBarColor::contrastRatio(a.barBackground, a.primaryText),
                  readNowMinimumLegibleContrast)
            << rawValue(theme).toStdString();
    }
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) = 21. Black is given first, so the order
    // of the arguments does not turn the ratio upside down.
    EXPECT_DOUBLE_EQ(ReadNowBarColor::contrastRatio(readNowBarColorHex(0), readNowBarColorHex(0xFFFFFF)), 21);
}

TEST(ThemeColorsTest, fixedColoursAreOpaqueAndSystemTokensComeFromThePalette)
{
    // Four different colours, so a token looked up under the wrong palette role shows up as a
    // wrong colour.
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0x3584E4));
    palette.setColor(QPalette::WindowText, QColor(0x101010));
    palette.setColor(QPalette::PlaceholderText, QColor(0x777777));
    palette.setColor(QPalette::Window, QColor(0xFAFAFA));
    // With no scheme given, light or dark is worked out from the palette itself; a given scheme
    // overrides that, even for the same light palette.
    const auto light = ReadNowSystemPalette::from(palette, std::nullopt);
    EXPECT_FALSE(light.isDark) << "a light window behind dark text";
    EXPECT_TRUE(ReadNowSystemPalette::from(palette, true).isDark) << "the portal's scheme wins";

    EXPECT_EQ(readNowColor(ReadNowBarColor::system(T::macOSAccent), light), QColor(0x3584E4));
    EXPECT_EQ(readNowColor(ReadNowBarColor::system(T::systemPrimary), light), QColor(0x101010));
    EXPECT_EQ(readNowColor(ReadNowBarColor::system(T::systemSecondary), light), QColor(0x777777));
    EXPECT_EQ(readNowColor(ReadNowBarColor::system(T::systemSurface), light), QColor(0xFAFAFA));
    EXPECT_EQ(
        readNowColor(ReadNowBarColor::system(T::systemSurface), ReadNowSystemPalette::from(palette, true)),
        QColor(0xFAFAFA))
        << "the surface is the window colour in both schemes";
    const QColor hearth = readNowColor(readNowBarColorHex(0x2A1911), light);
    EXPECT_EQ(hearth.alphaF(), 1.0f);
    // rgb() also carries alpha in its top byte, 0xFF2A1911 here, so the mask leaves the three
    // channels to compare.
    EXPECT_EQ(hearth.rgb() & 0xFFFFFF, 0x2A1911u);

    // Opacity multiplies the alpha the colour already has: 128 / 255 * 0.5 is about 0.25. An
    // opacity of 1.8 on an opaque colour stops at 1.
    EXPECT_FLOAT_EQ(readNowColorWithOpacity(QColor(255, 0, 0, 128), 0.5).alphaF(), 128 / 255.0f * 0.5f);
    EXPECT_FLOAT_EQ(readNowColorWithOpacity(QColor(255, 0, 0), 1.8).alphaF(), 1.0f);
}

} // namespace
} // namespace vz
