// The side pane's width: what a stored width reads as, how far the pane may grow in a split of a given
// width, and when a drag writes the width (only at its end, only after moving more than half a point).

#include "Vevozozu/player-views/HugeReadingSidePaneSplit.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>
#include <limits>

namespace vz {
namespace {

using namespace hugeReadingSidePane;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(SidePaneWidthPreference, StoredWidthsReadAtLeastTheMinimumAndAnOlderWidthIsTakenOverOnce)
{
    // An empty stored or legacy leaves that key out of the store. An empty storedAfter means the
    // current key is not checked afterwards; the NaN row needs this, as NaN never compares equal
    // to itself.
    struct Row {
        const char* name;
        std::optional<PreferenceValue> stored, legacy;
        double expected;
        std::optional<double> storedAfter;
    };
    const Row rows[] = {
        {"nothing stored", {}, {}, 720, {}},
        {"narrower than the minimum", 500.0, {}, 720, 500.0},
        {"wider", 900.5, {}, 900.5, 900.5},
        {"an integer", qint64(1000), {}, 1000, 1000.0},
        {"not a number", nan, {}, 720, {}},
        {"infinite", infinity, {}, 720, infinity},
        {"negative", -900.0, {}, 720, -900.0},
        {"a text is no width", QStringLiteral("900"), 1100.0, 720, {}},
        {"the current key wins", 800.0, 1100.0, 800, 800.0},
        {"the older key seeds the current", {}, 900.0, 900, 900.0},
        {"an older narrow width seeds the minimum", {}, 300.0, 720, 720.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row, because reading the preference can write the current key and
        // would otherwise affect the next row.
        InMemoryPreferenceStore defaults;
        if (row.stored)
            defaults.setValue(widthKey, *row.stored);
        if (row.legacy)
            defaults.setValue(legacyWidthKey, *row.legacy);
        // Reading raises a narrow stored width to 720 but leaves the stored 500 as it is. Only a
        // missing current key is filled from the older one, and then with the raised value: 300 is
        // stored as 720. A text under the current key still counts as present, so 1100 is not
        // taken over.
        EXPECT_EQ(hugeReadingPaneWidthsPreference(defaults), row.expected);
        if (row.storedAfter) {
            EXPECT_EQ(defaults.doubleValue(widthKey), row.storedAfter);
        }
        if (row.legacy) {
            EXPECT_TRUE(defaults.contains(legacyWidthKey)) << "the older key stays";
        }
    }
}

TEST(SidePaneWidthPreference, ThePaneNeverGoesBelowTheMinimumAndLeavesTheReader380WhileItCan)
{
    // The upper limit is the split less 380 for the reader and 1 for the divider, but at least
    // 720: 1400 gives 1019, while 1000 would give 619 and so gives 720. A width that is not finite
    // falls back to 720, even infinity, which does not become the upper limit.
    struct Row {
        double width, split, expected;
    };
    const Row rows[] = {
        {500, 1400, 720},      {900, 1400, 900},   {900, 1000, 720}, // max(1000 - 380 - 1, 720)
        {2000, 1400, 1019},    {1019, 1400, 1019}, {nan, 1400, 720},
        {infinity, 1400, 720}, {720, 300, 720}, // a split too narrow for both still gets the minimum
    };
    for (const Row& row : rows)
        EXPECT_EQ(clampedSidePaneWidth(row.width, row.split), row.expected)
            << row.width << " in " << row.split;
}

TEST(SidePaneWidthPreference, ANarrowSplitLeavesTheReader320AndShowsNoPaneUnder300)
{
    // Here the pane may shrink below 720. It gets at most split - 320 - 1: 621 leaves exactly 300,
    // the least that is shown, and 572 leaves 251, so there is no width at all.
    struct Row {
        const char* name;
        double width, split;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"room for both", 900, 1400, 900},
        {"the reader gives up its 380 first", 900, 1000, 679}, // 1000 - 320 - 1
        {"then the pane its 720", 720, 900, 579},
        {"half a screen", 720, 656, 335},
        {"just room for 300", 720, 621, 300},
        {"a tile too narrow", 720, 572, std::nullopt},
        {"not a number", 720, nan, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fittedSidePaneWidth(row.width, row.split), row.expected);
    }
}

TEST(SidePaneWidthPreference, TheControllerSaysWhenThePaneDoesNotFitAndHasItBackWithTheRoom)
{
    // Without a store the wanted width is 720. It is kept apart from the width on show, which is
    // why 335 at 656 grows back to 720 at 1400.
    HugeReadingSidePaneSplitController split(nullptr);
    split.layout(1400);
    EXPECT_TRUE(split.sidePaneFits());
    split.layout(572);
    EXPECT_FALSE(split.sidePaneFits());
    EXPECT_EQ(split.sidePaneWidth(), 720) << "the pane keeps its width while it does not show";
    split.layout(656);
    EXPECT_TRUE(split.sidePaneFits());
    EXPECT_EQ(split.sidePaneWidth(), 335);
    split.layout(1400);
    EXPECT_EQ(split.sidePaneWidth(), 720);
}

// The controller holds a pointer to the store, so defaults is declared first: it is built before
// split and destroyed after it.
struct SplitTest : ::testing::Test {
    InMemoryPreferenceStore defaults;
    HugeReadingSidePaneSplitController split{&defaults};
};

TEST_F(SplitTest, TheStoredWidthIsPlacedOnLayoutAndKeptAsTheWindowResizes)
{
    split.layout(1400);
    EXPECT_EQ(split.sidePaneWidth(), 720) << "nothing stored";

    // Changing the store does not move a pane that is already placed. A repeated layout at the
    // same width changes nothing; reset() reads the stored width and applies it at once, without
    // another layout().
    defaults.setDouble(widthKey, 900);
    split.layout(1400);
    EXPECT_EQ(split.sidePaneWidth(), 720) << "already placed at this width";
    split.reset(); // the side pane opened again
    EXPECT_EQ(split.sidePaneWidth(), 900);
    split.layout(1600);
    EXPECT_EQ(split.sidePaneWidth(), 900) << "the reader takes the difference";
    // The reader's 380 comes first: 1100 - 380 - 1 = 719, raised to 720. The looser limit of 320
    // would have allowed 779. The wanted 900 is not lost and returns at 1400.
    split.layout(1100);
    EXPECT_EQ(split.sidePaneWidth(), 720);
    split.layout(1400);
    EXPECT_EQ(split.sidePaneWidth(), 900);

    // Narrower than the reader's minimum beside the pane's: the pane takes what the reader leaves.
    split.layout(700);
    EXPECT_EQ(split.sidePaneWidth(), 700 - 320 - 1);
    EXPECT_EQ(split.lastResolvedLayoutWidth(), 700);
    // Above the narrow range the reader has its 380 again: 1200 - 380 - 1 = 819.
    split.layout(1200);
    EXPECT_EQ(split.sidePaneWidth(), 819);
    EXPECT_EQ(defaults.doubleValue(widthKey), 900) << "layout never writes";
}

TEST_F(SplitTest, ADragIsLimitedAndWrittenOnlyWhenItEndsHavingMovedMoreThanHalfAPoint)
{
    // An empty stored means the key must still be absent after the drag. A position of 678.5 moves
    // the pane by exactly 0.5, which is not enough to write; 678.4 moves it by 0.6 and is written.
    // At 1300 the pane would be 99 wide, is held at 720 and so has not moved.
    struct Row {
        const char* name;
        double to; // the divider's proposed position in a split 1400 wide
        double width;
        std::optional<double> stored;
    };
    // At 720 the divider stands at 1400 - 1 - 720 = 679.
    const Row rows[] = {
        {"a click without a move", 679, 720, {}},
        {"half a point", 678.5, 720.5, {}},
        {"just over half a point", 678.4, 1399 - 678.4, 1399 - 678.4},
        {"wider, unrounded", 478.25, 920.75, 920.75},
        {"the reader keeps 380", 100, 1019, 1019},
        {"never narrower than 720", 1300, 720, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InMemoryPreferenceStore store;
        HugeReadingSidePaneSplitController drag(&store);
        drag.layout(1400);
        drag.beginDrag();
        drag.dragTo(row.to);
        EXPECT_NEAR(drag.sidePaneWidth(), row.width, 1e-9);
        EXPECT_FALSE(store.contains(widthKey)) << "nothing is written while the divider moves";
        drag.endDrag();
        EXPECT_EQ(store.doubleValue(widthKey), row.stored);
        EXPECT_NEAR(drag.sidePaneWidth(), row.width, 1e-9) << "the divider stays where it was left";
    }
}

TEST_F(SplitTest, TheNextPaneOpensAtTheDraggedWidthAndWithoutAStoreEveryPaneOpensAtTheMinimum)
{
    split.layout(1400);
    split.beginDrag();
    // Positions are absolute, so only the last one counts: 1400 - 1 - 500 = 899, not the 999 of
    // the first move.
    split.dragTo(400);
    split.dragTo(500);
    split.endDrag();
    EXPECT_EQ(defaults.doubleValue(widthKey), 899);

    HugeReadingSidePaneSplitController next(&defaults);
    next.layout(1500);
    EXPECT_EQ(next.sidePaneWidth(), 899);

    HugeReadingSidePaneSplitController unkept(nullptr);
    unkept.layout(1500);
    unkept.beginDrag();
    unkept.dragTo(400);
    unkept.endDrag();
    // The drag had set 999, but with no store to read it from, reset() goes back to 720.
    unkept.reset();
    EXPECT_EQ(unkept.sidePaneWidth(), 720);
}

} // namespace
} // namespace vz
