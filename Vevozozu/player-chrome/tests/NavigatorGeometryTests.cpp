// The navigator's track as numbers: item positions, the item under a position, the labelled landmarks,
// the target badge beside the current one, the label a click lands on, and the accessibility value.

#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"

#include <gtest/gtest.h>

using namespace vz;
namespace nav = vz::readNowPlaylistNavigator;

namespace {

// Fixed widths, so the collision and reach figures below can be worked by hand.
const ReadNowPlaylistNavigatorMetrics metrics{11, 7, 7.5, 8};

std::optional<qsizetype> none = std::nullopt;

struct IndexCase {
    const char* name;
    double x;
    qsizetype itemCount;
    double width;
    std::optional<qsizetype> index;
};

class ItemIndexAtX : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ItemIndexAtX, MapsThePositionToTheNearestItem)
{
    const IndexCase& c = GetParam();
    EXPECT_EQ(nav::itemIndex(c.x, c.itemCount, c.width), c.index);
}

// Five items on a 136-point track sit at 18, 43, 68, 93 and 118.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemIndexAtX,
    ::testing::Values(IndexCase{"empty", 50, 0, 136, none}, IndexCase{"negativeCount", 50, -1, 136, none},
                      IndexCase{"single", 500, 1, 136, 0}, IndexCase{"firstInset", 18, 5, 136, 0},
                      IndexCase{"quarter", 43, 5, 136, 1}, IndexCase{"halfRoundsUp", 30.5, 5, 136, 1},
                      IndexCase{"justBelowHalf", 30.4, 5, 136, 0}, IndexCase{"beforeStart", -50, 5, 136, 0},
                      IndexCase{"pastEnd", 500, 5, 136, 4},
                      // Narrower than the insets: the usable width is one point.
                      IndexCase{"narrow", 18.5, 5, 20, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigatorTrack, PositionsAnItemBetweenTheInsetsAndCentresAShortPlaylist)
{
    EXPECT_DOUBLE_EQ(nav::trackX(2, 5, 136), 68);
    EXPECT_DOUBLE_EQ(nav::trackX(9, 5, 136), 118); // clamped to the last item
    EXPECT_DOUBLE_EQ(nav::trackX(-3, 5, 136), 18);
    EXPECT_DOUBLE_EQ(nav::trackX(0, 1, 136), 68);
    EXPECT_DOUBLE_EQ(nav::trackX(0, 0, 136), 68);
    EXPECT_DOUBLE_EQ(nav::trackX(1, 3, 20), 18.5);
}

TEST(NavigatorTrack, LabelStepLadderRunsThroughOneTwoFiveAndTwentyFive)
{
    const QList<qint64>& ladder = nav::labelStepLadder();
    EXPECT_EQ(ladder.mid(0, 12), (QList<qint64>{1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000}));
    EXPECT_EQ(ladder.last(), 250'000'000);
    EXPECT_EQ(nav::digits(0), 1);
    EXPECT_EQ(nav::digits(9), 1);
    EXPECT_EQ(nav::digits(10), 2);
    EXPECT_EQ(nav::digits(250'000'000), 9);
}

struct LandmarkCase {
    const char* name;
    qsizetype itemCount;
    std::optional<qsizetype> current;
    double width;
    QList<qsizetype> indices;
    std::optional<qsizetype> currentLandmark;
};

class Landmarks : public ::testing::TestWithParam<LandmarkCase> {};

TEST_P(Landmarks, LabelAReadableSubsetWithBothEndsAndTheCurrentItem)
{
    const LandmarkCase& c = GetParam();
    const auto landmarks =
        ReadNowPlaylistNavigatorLandmark::landmarks(c.itemCount, c.current, c.width, metrics);
    QList<qsizetype> indices;
    std::optional<qsizetype> current;
    for (const auto& l : landmarks) {
        indices << l.index;
        if (l.isCurrent) {
            EXPECT_FALSE(current) << "two current landmarks";
            current = l.index;
        }
    }
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(current, c.currentLandmark);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Landmarks,
    ::testing::Values(LandmarkCase{"empty", 0, none, 300, {}, none},
                      // One item is the current badge, set or not.
                      LandmarkCase{"singleWithoutCurrent", 1, none, 300, {0}, 0},
                      LandmarkCase{"twoItems", 2, 1, 300, {0, 1}, 1},
                      // Budget 5, step 50.
                      LandmarkCase{"twoHundredOnThreeHundred", 200, none, 300, {0, 49, 99, 149, 199}, none},
                      // Budget 7, step 5; the intermediate 9 stays beside the current 10.
                      LandmarkCase{"currentAmongSteps", 22, 10, 400, {0, 4, 9, 10, 14, 19, 21}, 10},
                      // Budget 3, step 20: number 20 would touch the end label 22, so it goes.
                      LandmarkCase{"collidesWithEnd", 22, none, 160, {0, 21}, none},
                      LandmarkCase{"currentBeyondLastMarksTheLast", 5, 9, 300, {0, 1, 3, 4}, 4},
                      // Too many items for any step: the ends only.
                      LandmarkCase{"noStepFits", 1'000'000'000, 5, 104, {0, 5, 999'999'999}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigatorTarget, IsIgnoredBeyondTheLastItemAndCountsAsCurrentOnTheCurrentItem)
{
    ReadNowOverlayPlaylistNavigatorPresentation beyond{5, 2, 5, std::nullopt};
    EXPECT_FALSE(nav::targetPlacement(beyond, 300, metrics));
    EXPECT_FALSE(nav::targetCountsAsCurrent(beyond, nav::targetPlacement(beyond, 300, metrics)));

    ReadNowOverlayPlaylistNavigatorPresentation same{5, 2, 2, std::nullopt};
    const auto placed = nav::targetPlacement(same, 300, metrics);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(nav::targetCountsAsCurrent(same, placed));

    // Neither a current nor a target: the single badge shows its ring.
    ReadNowOverlayPlaylistNavigatorPresentation bare{1, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_TRUE(nav::targetCountsAsCurrent(bare, nav::targetPlacement(bare, 300, metrics)));
    ReadNowOverlayPlaylistNavigatorPresentation withCurrent{1, 0, std::nullopt, std::nullopt};
    EXPECT_FALSE(nav::targetCountsAsCurrent(withCurrent, std::nullopt));
}

struct BadgePlacementCase {
    const char* name;
    qsizetype itemCount;
    std::optional<qsizetype> current;
    qsizetype target;
    double width;
    double centre; // in points from the target's own position, see below
    bool relativeToCurrent;
};

class TargetBadge : public ::testing::TestWithParam<BadgePlacementCase> {};

TEST_P(TargetBadge, StandsOnItsTickOrBesideTheCurrentBadge)
{
    const BadgePlacementCase& c = GetParam();
    const ReadNowOverlayPlaylistNavigatorPresentation navigator{c.itemCount, c.current, c.target,
                                                                std::nullopt};
    const auto placed = nav::targetPlacement(navigator, c.width, metrics);
    ASSERT_TRUE(placed);
    EXPECT_DOUBLE_EQ(placed->tickX, nav::trackX(c.target, c.itemCount, c.width));
    const double base = c.relativeToCurrent ? nav::trackX(*c.current, c.itemCount, c.width) : placed->tickX;
    EXPECT_NEAR(placed->badgeCentreX, base + c.centre, 1e-9);
}

// Half widths: current badge (bold 8 + 12) / 2 = 10 for one digit, 14 for two; target (semibold 7.5 + 12) / 2
// = 9.75 for one digit, 13.5 for two; 6 points between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetBadge,
    ::testing::Values(BadgePlacementCase{"farFromCurrent", 10, 2, 8, 300, 0, false},
                      BadgePlacementCase{"noCurrent", 10, none, 8, 300, 0, false},
                      // Item 12 right of item 11: pushed to 14 + 6 + 13.5 right of it.
                      BadgePlacementCase{"pushedRight", 30, 10, 11, 300, 33.5, true},
                      BadgePlacementCase{"pushedLeft", 30, 11, 10, 300, -33.5, true},
                      // Left of item 2 there is no room before the track's edge: the right side is used.
                      BadgePlacementCase{"blockedByEdge", 30, 1, 0, 300, 25.75, true},
                      // The three-digit badge keeps 2 points inside the track's end: (22.5 + 12) / 2 + 2.
                      BadgePlacementCase{"clampedAtEnd", 100, none, 99, 300, -1.25, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigatorLabelHit, ReachesTheLabelPlusItsSlopAndPrefersTheNearestLowerIndex)
{
    // Five items at 18, 43, 68, 93, 118; landmarks 0, 2 (current) and 4.
    const auto hit = [](double x, std::optional<qsizetype> current) {
        return nav::labelIndex(x, 5, current, 136, 6, 3, metrics);
    };
    EXPECT_EQ(hit(18 + 6.5, 2), 0); // half of 7 plus the slop of 3
    EXPECT_EQ(hit(18 + 6.6, 2), none);
    EXPECT_EQ(hit(68 + 13, 2), 2); // the badge: (12 + 8) / 2 + 3
    EXPECT_EQ(hit(68 + 13.1, 2), none);
    EXPECT_EQ(hit(43, 2), none); // an unlabelled stretch
    EXPECT_EQ(hit(43, none), none);
    // Labels at 18 and 30 (the middle one would touch both): halfway reaches both, the lower one wins.
    EXPECT_EQ(nav::labelIndex(24, 3, none, 48, 6, 3, metrics), 0);
    EXPECT_EQ(nav::labelIndex(24.1, 3, none, 48, 6, 3, metrics), 2);
    EXPECT_EQ(nav::labelIndex(20, 0, none, 48, 6, 3, metrics), none);
}

struct AccessibilityCase {
    const char* name;
    ReadNowOverlayPlaylistNavigatorPresentation navigator;
    QString value;
    std::optional<qsizetype> increment;
    std::optional<qsizetype> decrement;
};

class NavigatorAccessibility : public ::testing::TestWithParam<AccessibilityCase> {};

TEST_P(NavigatorAccessibility, SpeaksThePositionAndAdjustsByOneItem)
{
    const AccessibilityCase& c = GetParam();
    EXPECT_EQ(nav::accessibilityValue(c.navigator), c.value);
    EXPECT_EQ(nav::adjustedIndex(c.navigator, 1), c.increment);
    EXPECT_EQ(nav::adjustedIndex(c.navigator, -1), c.decrement);
    EXPECT_EQ(nav::adjustedIndex(c.navigator, 2), none);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigatorAccessibility,
    ::testing::Values(
        AccessibilityCase{"empty", {0, none, none, std::nullopt}, QStringLiteral("0 items"), none, none},
        AccessibilityCase{"noCurrent", {7, none, none, std::nullopt}, QStringLiteral("7 items"), none, none},
        AccessibilityCase{"middle", {5, 2, none, std::nullopt}, QStringLiteral("Item 3 of 5"), 3, 1},
        AccessibilityCase{"last", {5, 4, none, std::nullopt}, QStringLiteral("Item 5 of 5"), none, 3},
        AccessibilityCase{"first", {5, 0, none, std::nullopt}, QStringLiteral("Item 1 of 5"), 1, none},
        AccessibilityCase{
            "target", {5, 0, 3, QStringLiteral("Notes")}, QStringLiteral("Go to item 4 of 5"), 1, none}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
