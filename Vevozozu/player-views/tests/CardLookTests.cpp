/*
 * Pins the numbers and texts behind the look of the player card: finish and outline opacities,
 * blur, click shapes, selection highlights and chip texts. The tests call the value types and
 * functions directly and load no QML. They need no common fixture, but one of them sets the
 * default locale, which applies to the whole process.
 */
#include "Vevozozu/player-chrome/controls/ReadNowControlHitTarget.h"
#include "Vevozozu/player-chrome/controls/ReadNowOverlayMiniStripDetailParts.h"
#include "Vevozozu/player-views/ReadNowOuterShellStyle.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"
#include "Vevozozu/player-views/detail/ReadNowLabeledSelection.h"
#include "Vevozozu/player-views/detail/ReadNowOverlayChromeTexts.h"

#include "platform/desktop-testing/GuiTestApplication.h"
#include <QLocale>
#include <cmath>

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(OuterShellTest, finishLooksScaleTheirOpacitiesAndCapThemAtOne)
{
    // The plain finish adds neither fill nor edge, in light and dark alike.
    for (const auto& look : {ReadNowOuterShellStyle::light(ReadNowOuterStyle::plain),
                             ReadNowOuterShellStyle::dark(ReadNowOuterStyle::plain)}) {
        EXPECT_TRUE(look.fillStops.empty());
        EXPECT_FALSE(look.edge);
    }
    const auto glass = ReadNowOuterShellStyle::light(ReadNowOuterStyle::glass).scaled(1.8);
    // The last stop's unscaled opacity is 0.233, as 0.233 * 1.8 = 0.4194; the edge gradient ends
    // in the same value.
    EXPECT_NEAR(glass.fillStops.back().opacity, 0.4194, 1e-9);
    ASSERT_TRUE(glass.edge);
    EXPECT_EQ(glass.edge->kind, ReadNowOuterShellEdge::Kind::gradient);
    EXPECT_NEAR(glass.edge->stops.back().opacity, 0.4194, 1e-9);

    const auto satin = ReadNowOuterShellStyle::dark(ReadNowOuterStyle::satin);
    const auto softer = satin.scaled(0.6);
    // Scaling may change opacities only, so tones and locations are compared stop by stop. The
    // size is asserted first because the loop indexes three stops.
    ASSERT_EQ(softer.fillStops.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(softer.fillStops[i].tone, satin.fillStops[i].tone);
        EXPECT_EQ(softer.fillStops[i].location, satin.fillStops[i].location);
    }
    EXPECT_EQ(satin.fillStops.back().tone, ReadNowOuterShellGradientStop::Tone::black)
        << "satin ends in black";

    // 0.7 * 1.8 would be 1.26, so both the fill and the edge have to be cut to 1.
    ReadNowOuterShellStyle strong{{{ReadNowOuterShellGradientStop::Tone::white, 0.7, 0}},
                                  ReadNowOuterShellEdge{ReadNowOuterShellEdge::Kind::solidWhite, 0.7, {}}};
    const auto capped = strong.scaled(1.8);
    EXPECT_EQ(capped.fillStops[0].opacity, 1);
    EXPECT_EQ(capped.edge->opacity, 1);
}

TEST(OuterShellTest, outlineRecipesAndTheirOpacityOnTranslucentCards)
{
    using S = ReadNowOverlayBarOutlineStyle;
    EXPECT_EQ(ReadNowOverlayEdgeOutlineRecipe::forStyle(S::heavy).lineWidth, 4);
    EXPECT_EQ(ReadNowOverlayEdgeOutlineRecipe::forStyle(S::none),
              (ReadNowOverlayEdgeOutlineRecipe{0, 0, std::nullopt}));
    const auto quiet = ReadNowOverlayEdgeOutlineRecipe::forStyle(S::quiet);
    EXPECT_NEAR(quiet.opacity(0.1), 0.3, 1e-12);
    EXPECT_NEAR(quiet.opacity(0.8), 0.18, 1e-12);
    // The fields are line width, base opacity and maximum. The outline gets stronger as the card
    // gets more translucent: 0.5 at card opacity 0.1, 0.2 at 0.7, and 0.35 halfway at 0.4.
    const ReadNowOverlayEdgeOutlineRecipe custom{1, 0.2, 0.5};
    EXPECT_NEAR(custom.opacity(0.1), 0.5, 1e-12);
    EXPECT_NEAR(custom.opacity(0.4), 0.35, 1e-12);
    EXPECT_NEAR(custom.opacity(0.7), 0.2, 1e-12);
    EXPECT_EQ(ReadNowOverlayEdgeOutlineRecipe::forStyle(S::standard).opacity(0.1), 0.35)
        << "no maximum, no rise";

    // The card's fill stays within 0.1 and 1, and the tint within 0 and 0.6. NaN falls to opposite
    // ends: a fully opaque fill, but no tint.
    EXPECT_EQ(readNowCard::fillOpacity(0.05), 0.1);
    EXPECT_EQ(readNowCard::fillOpacity(1.7), 1);
    EXPECT_EQ(readNowCard::fillOpacity(std::nan("")), 1);
    EXPECT_EQ(readNowCard::backdropTintOpacity(2), 0.6);
    EXPECT_EQ(readNowCard::backdropTintOpacity(-1), 0);
    EXPECT_EQ(readNowCard::backdropTintOpacity(std::nan("")), 0);
}

TEST(OuterShellTest, theLargeViewHasNoBlurAndTheSurfaceRuleDecidesTheLook)
{
    ReadNowOverlayPresentationState state;
    state.applyTheme(ReadNowBarTheme::paper);
    state.outerStyle = ReadNowOuterStyle::depth;
    state.backgroundBlur = 0.4;
    // Deliberately above the range: the expected opacity below uses 1.8, so the state has to limit
    // the strength itself.
    state.finishStrength = 5;
    EXPECT_EQ(state.backdropStyle(false).blur, 0.4);
    // Paper stays a light surface even when the argument is true, whereas macOSPlain further down
    // changes with the argument.
    EXPECT_TRUE(state.backdropStyle(true).isLightSurface);
    EXPECT_NEAR(state.outerShellStyle(true).fillStops.back().opacity, 0.183 * 1.8, 1e-12)
        << "light look, strength 1.8";
    // The blur setting is still 0.4 here; the presentation alone brings the result to 0.
    state.presentation = ReadNowOverlayIdlePresentation::hugeReading;
    EXPECT_EQ(state.backdropStyle(false).blur, 0);

    state.applyTheme(ReadNowBarTheme::macOSPlain);
    EXPECT_TRUE(state.backdropStyle(false).isLightSurface);
    EXPECT_FALSE(state.backdropStyle(true).isLightSurface);
    EXPECT_EQ(state.outerShellStyle(true).fillStops.front().tone, ReadNowOuterShellGradientStop::Tone::white);
}

TEST(OuterShellTest, blurAndFinishStrengthLabels)
{
    // The expected texts use a decimal point, so labels that format through the default locale
    // must not depend on the machine's. The setting stays in force for later tests in the same
    // process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Values are limited to 0 through 60 percent: -1 reads "Off" and 0.9 reads "60%". NaN reads as
    // 20 percent, and 0.005 rounds up to "1%" instead of showing "Off".
    const std::pair<double, const char*> blur[] = {{0, "Off"},   {-1, "Off"},           {0.35, "35%"},
                                                   {0.9, "60%"}, {std::nan(""), "20%"}, {0.005, "1%"}};
    for (const auto& [value, text] : blur)
        EXPECT_EQ(backgroundBlurLabel(value), QString::fromLatin1(text)) << value;
    // 0.54 would round to 0.5, so "0.6" shows the lower limit at work, as 5 shows the upper one.
    // 1.25 rounds up, and NaN counts as 1.
    const std::pair<double, const char*> strength[] = {
        {0.54, "0.6"}, {1.25, "1.3"}, {5, "1.8"}, {std::nan(""), "1.0"}};
    for (const auto& [value, text] : strength)
        EXPECT_EQ(finishStrengthLabel(value), QString::fromLatin1(text) + QChar(0x00D7)) << value;
}

TEST(HitTargetTest, circlesAndRoundedRectanglesTakeTheirWholeShapeAndNotTheirCorners)
{
    // Centre (12, 12), radius 12: (12, 0.5) is 11.5 away and inside, (1, 1) about 15.6 away and
    // outside, though still within the 24 by 24 frame.
    const auto circle = ReadNowControlHitTarget::circle(24);
    EXPECT_TRUE(circle.contains({12, 12}));
    EXPECT_TRUE(circle.contains({12, 0.5}));
    EXPECT_FALSE(circle.contains({1, 1})) << "the frame's corner lies outside the circle";
    EXPECT_FALSE(circle.contains({25, 12}));
    // The corner curve has its centre at (7, 7) and radius 7: (3, 3) is about 5.7 away and inside,
    // (0.5, 0.5) about 9.2 away and outside.
    const auto pill = ReadNowControlHitTarget::roundedRectangle(24, 20, 7);
    EXPECT_TRUE(pill.contains({12, 10}));
    EXPECT_TRUE(pill.contains({0.5, 10})) << "the straight edge up to the border";
    EXPECT_TRUE(pill.contains({3, 3}));
    EXPECT_FALSE(pill.contains({0.5, 0.5})) << "beyond the corner curve";
    EXPECT_EQ(ReadNowControlHitTarget::circle(24), ReadNowControlHitTarget::circle(24));
    // Both cover the same area, yet they compare unequal: equality looks at how the shape is
    // described, not at the points it contains.
    EXPECT_NE(ReadNowControlHitTarget::circle(24), ReadNowControlHitTarget::roundedRectangle(24, 24, 12));
}

TEST(LabeledSelectionTest, selectionAndHoverAddTheirOpacitiesUpToOne)
{
    const auto recipe = ReadNowLabeledSelectionRecipe::menuLabel();
    EXPECT_EQ(recipe.fillOpacity(false, false), 0);
    EXPECT_EQ(recipe.borderOpacity(false, false), 0);
    // 0.18 + 0.12 for the fill, and 0.6 + 0.35 for the border.
    EXPECT_NEAR(recipe.fillOpacity(true, true), 0.30, 1e-12);
    EXPECT_NEAR(recipe.borderOpacity(true, true), 0.95, 1e-12);
    // Selected and hovered fill would add up to 1.3, so this reaches the cap that the menu label's
    // own values never do.
    const ReadNowLabeledSelectionRecipe strong{7, 0.8, 0.8, 0.5, 0.5};
    EXPECT_EQ(strong.fillOpacity(true, true), 1);
}

TEST(ChromeTextsTest, detailChipsLeaveOutMetricsAndPausedAndAreClassifiedByTheirText)
{
    // The line is split at the bullets. The "current" time and "Paused" drop out, and surrounding
    // spaces, the final dot and the newline are trimmed from what remains.
    EXPECT_EQ(readNowOverlayMiniStripDetailParts(QStringLiteral(
                  "  Chunk 2 of 5 \u2022 current 0:12 \u2022 Paused \u2022  RTF: 0.8\u00D7 . \n")),
              (QStringList{"Chunk 2 of 5", "RTF: 0.8\u00D7"}));
    EXPECT_TRUE(readNowOverlayMiniStripDetailParts(QStringLiteral("Paused")).isEmpty());
    EXPECT_TRUE(readNowOverlayMiniStripDetailParts(QStringLiteral(" . ")).isEmpty());

    using K = OverlayDetailChipKind;
    // Near misses sit beside the hits: "paused" and "Current 0:12" fail on case, and "current"
    // fails because no time follows it.
    const std::pair<const char*, K> kinds[] = {
        {"Paused", K::paused},
        {"paused", K::other},
        {"Paused now", K::other},
        {"Preparing audio", K::preparing},
        {"still PREPARING", K::preparing},
        {"current 0:12", K::metric},
        {"total 3:00", K::metric},
        {"Current 0:12", K::other},
        {"current", K::other},
    };
    for (const auto& [text, kind] : kinds)
        EXPECT_EQ(overlayDetailChipKind(QString::fromLatin1(text)), kind) << text;
    EXPECT_EQ(overlayDetailChipStyle(K::paused).role, ReadNowBarAppearanceRole::warning);
    EXPECT_TRUE(overlayDetailChipStyle(K::metric).monospacedDigits);

    const QString help = overlayDetailChipHelp(QStringLiteral("RTF: 1.2\u00D7"));
    // Pins the length of the whole explanation without repeating it. The count is in UTF-8 bytes,
    // where each multiplication sign takes two.
    EXPECT_EQ(help.toUtf8().size(), 421);
    EXPECT_EQ(overlayDetailChipHelp(QStringLiteral("RTF 1.2")), help);
    EXPECT_TRUE(overlayDetailChipHelp(QStringLiteral("rtf: 1.2")).isEmpty());
    EXPECT_TRUE(overlayDetailChipHelp(QStringLiteral("RTF:1.2")).isEmpty());

    EXPECT_EQ(readNowRemainingTimeAccessibilityLabel(true), "Approximate time left in current Playlist item");
    // The index counts from 0, so index 2 of 10 is shown as the third.
    EXPECT_EQ(compactText({2, 10}), "3/10");
    EXPECT_EQ(displayText(2, 10), "Now 3 of 10");
}

} // namespace
} // namespace vz
