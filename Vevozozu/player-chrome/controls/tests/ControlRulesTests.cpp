/*
 * Checks the fixed rules behind the player's controls: the buttons of each presentation, the
 * request a size press makes, the capsule fill, the detail parts the mini strip keeps, the lane
 * widths reported and the layout of the preview backdrop. The tests feed fixed inputs to free
 * functions or small objects and compare the results, so a changed label, order or rounding fails
 * here. They share no state and can run in any order.
 */
#include "Vevozozu/player-chrome/controls/ReadNowMiniStripTextLaneWidthReporter.h"
#include "Vevozozu/player-chrome/controls/ReadNowOverlayMiniStripDetailParts.h"
#include "Vevozozu/player-chrome/controls/ReadNowOverlayPresentationControls.h"
#include "Vevozozu/player-chrome/controls/ReadNowPreviewSampleBackdrop.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vz {
namespace {

using P = ReadNowOverlayIdlePresentation;
using Recipe = ReadNowOverlayPresentationControlRecipe;

// Flattens each spec to one line of text, so that a single list comparison checks content and
// order together and a failure prints readably. The four texts go in through one arg call, which
// keeps a placeholder inside one of them from being filled by the next.
QStringList describe(const QList<ReadNowOverlayPresentationControlButtonSpec>& buttons)
{
    QStringList out;
    for (const auto& b : buttons)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(b.diagnosticToken, b.symbol, b.label, b.help)
                   .arg(b.isEnabled);
    return out;
}

TEST(PresentationControlsTest, eachPresentationShowsItsButtonsWithTheirTokensTextsAndSymbols)
{
    // The help of a size button names the presentation it leads to, while its label stays the
    // same. At either end of the range the size capsule holds one button, with no disabled one in
    // place of the other.
    struct Case {
        P presentation;
        QStringList windowButtons, sizeButtons;
    } cases[] = {
        {P::hugeReading,
         {"hugeReading.close|xmark|Close player and pause reading|Close player and pause reading|1",
          "hugeReading.minimize|minus|Minimize Diva Vazovud View|Minimize Diva Vazovud View|1"},
         {"hugeReading.smaller|arrow.down.right.and.arrow.up.left|Smaller player|Show Mini Strip|1"}},
        {P::miniStrip,
         {"miniStrip.close|xmark|Close player and pause reading|Close player and pause reading|1",
          "miniStrip.minimize|minus|Minimize Mini Strip|Minimize Mini Strip|1"},
         {"miniStrip.smaller|arrow.down.right.and.arrow.up.left|Smaller player|Show Icon Pill|1",
          "miniStrip.larger|arrow.up.left.and.arrow.down.right|Bigger player|Show Diva Vazovud View|1"}},
        {P::iconPill,
         {"iconPill.close|xmark|Close player and pause reading|Close player and pause reading|1",
          "iconPill.minimize|minus|Minimize Icon Pill|Minimize Icon Pill|1"},
         {"iconPill.larger|arrow.up.left.and.arrow.down.right|Bigger player|Show Mini Strip|1"}},
    };
    for (const auto& c : cases) {
        const auto capsules = readNowOverlayPresentationControlCapsules(c.presentation);
        EXPECT_EQ(describe(capsules.windowButtons), c.windowButtons)
            << rawValue(c.presentation).toStdString();
        EXPECT_EQ(describe(capsules.sizeButtons), c.sizeButtons) << rawValue(c.presentation).toStdString();
    }
}

TEST(PresentationControlsTest, aSizeButtonWithoutANeighbourIsDisabledAndItsPressDoesNothing)
{
    // Asked for directly, a size button at the end of the range still gets a spec, disabled and
    // with its own help text, although the capsules leave it out.
    const auto smallest = readNowOverlayPresentationControlButton(Recipe::smaller, P::iconPill);
    EXPECT_FALSE(smallest.isEnabled);
    EXPECT_EQ(smallest.help, "Smallest player");
    const auto largest = readNowOverlayPresentationControlButton(Recipe::bigger, P::hugeReading);
    EXPECT_FALSE(largest.isEnabled);
    EXPECT_EQ(largest.help, "Largest player");

    using R = ReadNowOverlayPresentationRequest;
    // Each press moves one step: smaller goes from hugeReading to miniStrip and only from there to
    // iconPill. Close gives no request, as it leads to no other presentation. The bigger recipe
    // carries the text larger_player, so the two words must not be taken for one key.
    struct Case {
        Recipe recipe;
        P presentation;
        std::optional<R> request;
    } cases[] = {
        {Recipe::smaller, P::hugeReading, R{P::miniStrip, "smaller_player"}},
        {Recipe::smaller, P::miniStrip, R{P::iconPill, "smaller_player"}},
        {Recipe::bigger, P::miniStrip, R{P::hugeReading, "larger_player"}},
        {Recipe::bigger, P::iconPill, R{P::miniStrip, "larger_player"}},
        {Recipe::smaller, P::iconPill, std::nullopt},
        {Recipe::bigger, P::hugeReading, std::nullopt},
        {Recipe::close, P::miniStrip, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readNowOverlayPresentationControlRequest(c.recipe, c.presentation), c.request)
            << int(c.recipe) << " " << rawValue(c.presentation).toStdString();
    const ReadNowOverlayPresentationControls controls;
    EXPECT_TRUE(controls.request("bigger", "nonsense").isEmpty());
    EXPECT_TRUE(controls.capsules("nonsense").isEmpty());
}

TEST(PresentationControlsTest, theCapsuleFillFollowsTheShellOpacityWithinItsBounds)
{
    // Between shell 0 and 1 the fill rises from 0.144 to 0.72, so 0.5 gives 0.144 + 0.5 * 0.576 =
    // 0.432. Finite values outside that range are held at the nearer end; NaN and infinity give
    // the fill of a full shell.
    const std::pair<double, double> cases[] = {{0, 0.144},       {-1, 0.144},  {std::nan(""), 0.72},
                                               {INFINITY, 0.72}, {0.5, 0.432}, {1, 0.72},
                                               {3, 0.72},        {1e-9, 0.144}};
    for (const auto& [shell, fill] : cases)
        EXPECT_NEAR(readNowOverlayPresentationControlCapsuleFillOpacity(shell), fill, 1e-6) << shell;
    const auto compact = readNowOverlayPresentationControlClusterMeasures(
        ReadNowOverlayPresentationControlClusterDensity::iconPill);
    EXPECT_EQ(compact.hitDiameter, 19);
    EXPECT_EQ(compact.capsuleHeight, 22);
}

TEST(DetailPartsTest, theMiniStripShowsTheDetailLineWithoutMetricsPausedAndFullStops)
{
    // Full stops are stripped before the comparison, so a Paused wrapped in dots goes too. Only a
    // lone Paused is dropped, and current must be a whole word: Paused now and currently both
    // stay.
    const std::pair<const char*, QStringList> cases[] = {
        {"Paused \u2022 current 0:12 left \u2022 Chapter Two.", {"Chapter Two"}},
        {"", {}},
        {"  Chunk 2 of 5 \u2022 total 4:00 \u2022 Preparing next \n", {"Chunk 2 of 5", "Preparing next"}},
        {"...Paused...", {}},
        {"A \u2022  \u2022 B", {"A", "B"}},
        {"Paused now \u2022 currently", {"Paused now", "currently"}},
    };
    for (const auto& [detail, parts] : cases)
        EXPECT_EQ(readNowOverlayMiniStripDetailParts(QString::fromUtf8(detail)), parts) << detail;
}

TEST(LaneWidthReporterTest, widthsAreReportedOnThePixelGridOncePerNewUsableWidth)
{
    // 100.3 at scale 2 is 200.6 pixels, rounded to 201 and divided back to 100.5. Zero, negative
    // and non-finite widths give no report. A scale below 1 is read as 1: at a true 0.5, 80.5
    // would become 80, not 81.
    QList<double> reported;
    ReadNowMiniStripTextLaneWidthReporter reporter([&](double w) { reported << w; });
    const std::pair<double, double> changes[] = {{100.3, 2}, {100.4, 2},    {100.3, 0},        {0, 1},
                                                 {-4, 1},    {INFINITY, 1}, {std::nan(""), 1}, {80.5, 0.5},
                                                 {80.5, 1}};
    for (const auto& [width, scale] : changes)
        reporter.geometryChanged(width, scale);
    // 100.3 at 2 is 100.5; 100.4 rounds to the same; at scale 0 (read as 1) it is 100; 80.5 rounds half away
    // from zero to 81 and the same scale-1 width again is not repeated.
    EXPECT_EQ(reported, (QList<double>{100.5, 100, 81}));
}

TEST(PreviewSampleBackdropTest, rowsTwentyApartAreStaggeredByAFurtherThirtySevenHundredthsOfAStep)
{
    // A text 72 wide gives a step of 100: the rows start at 0, -37, -74 and, wrapped, -11.
    const QList<QPointF> expected{{0, 0}, {-37, 20}, {63, 20}, {-74, 40}, {26, 40}, {-11, 60}, {89, 60}};
    // Height 65 leaves room for four row starts, 0 to 60; the fourth offset, 111, wraps to 11. The
    // filter below drops the copies at x 100 and 126, which only the total of 9 further down
    // covers.
    const auto origins = readNowPreviewSampleBackdropOrigins(150, 65, 72);
    QList<QPointF> visible;
    for (const QPointF& p : origins)
        if (p.x() < 100)
            visible << p;
    // A wrong size must stop the test here, since the loop indexes visible by the length of
    // expected.
    ASSERT_EQ(visible.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(visible[i].x(), expected[i].x(), 1e-9) << i;
        EXPECT_EQ(visible[i].y(), expected[i].y()) << i;
    }
    EXPECT_EQ(readNowPreviewSampleBackdropOrigins(150, 65, 72).size(), 9) << "copies until the right edge";
    EXPECT_EQ(readNowPreviewSampleBackdropOrigins(50, 5, 72), (QList<QPointF>{{0, 0}}))
        << "the first row always";
    EXPECT_TRUE(readNowPreviewSampleBackdropOrigins(0, 50, 72).isEmpty());
    EXPECT_TRUE(readNowPreviewSampleBackdropOrigins(50, 0, 72).isEmpty());
    EXPECT_TRUE(readNowPreviewSampleBackdropOrigins(50, 50, 0).isEmpty());
}

} // namespace
} // namespace vz
