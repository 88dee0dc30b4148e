/*
 * Tests the guard that notices when the windows under a reading area move, resize or disappear.
 * The first check of a region records the page windows as a baseline, and later checks compare the
 * current frames with it, giving either the distance moved or an error. A separate check uses the
 * same baseline to tell whether a page window is still in front. The last test covers the helpers
 * that turn a window list into frames and sort them front to back. Most tests are tables of cases,
 * with a fresh guard for each case where the baseline differs.
 */
#include "Vevozozu/book-reading/BookSourceWindowGuard.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Kind = OCRCaptureError::Kind;
using Frames = std::vector<BookSourceWindowFrame>;

// Spans x 100 to 500 and y 100 to 400, an area of 120000, so a window has to cover 60000 of it to
// hold half.
const OCRSelectionRegion region{1, QRectF(100, 100, 400, 300)};

// Turns a success into an empty value, so that expected errors and expected successes can be
// compared in one line.
std::optional<Kind> errorOf(const Result<QPointF, OCRCaptureError>& r)
{
    return r.ok() ? std::nullopt : std::optional(r.error().kind());
}

struct MoveCase {
    const char* name;
    Frames baseline;
    Frames now;
    // Compared only when the check succeeds; for failing cases it is left at zero and means
    // nothing.
    QPointF offset;
    std::optional<Kind> error;
};

TEST(BookSourceWindowGuard, LaterChecksCompareWithTheFirst)
{
    // Both windows cover the whole region, so both join the baseline. The lower id is listed
    // second, which shows that the offset is chosen by id and not by order.
    const Frames two{{7, QRectF(0, 0, 800, 600)}, {3, QRectF(50, 50, 800, 600)}};
    // Offsets of 10 and 10.5 agree within a point and pass, while 12 against 10 does not. Moves
    // below a point on both axes give zero, but once one axis exceeds it the whole offset is kept,
    // as in (0.5, 3). Sizes may differ by exactly 1, not by 1.5.
    const MoveCase cases[] = {
        {"unmoved", two, two, {}, {}},
        {"both moved (10, 0) and (10.5, 0.5): the lower id's offset",
         two,
         {{7, QRectF(10.5, 0.5, 800, 600)}, {3, QRectF(60, 50, 800, 600)}},
         {10, 0},
         {}},
        {"moved unlike each other",
         two,
         {{7, QRectF(12, 0, 800, 600)}, {3, QRectF(60, 50, 800, 600)}},
         {},
         Kind::readingAreaUnavailable},
        {"a page window closed", two, {{3, QRectF(50, 50, 800, 600)}}, {}, Kind::readingAreaUnavailable},
        {"no windows at all", two, {}, {}, Kind::readingAreaUnavailable},
        {"jitter within a point",
         two,
         {{7, QRectF(0.8, -0.6, 800, 600)}, {3, QRectF(50.8, 49.4, 800, 600)}},
         {},
         {}},
        {"small x, large y",
         two,
         {{7, QRectF(0.5, 3, 800, 600)}, {3, QRectF(50.5, 53, 800, 600)}},
         {0.5, 3},
         {}},
        {"grew by exactly a point",
         two,
         {{7, QRectF(0, 0, 801, 600)}, {3, QRectF(50, 50, 800, 601)}},
         {},
         {}},
        {"grew by more than a point while moving",
         two,
         {{7, QRectF(30, 0, 801.5, 600)}, {3, QRectF(80, 50, 800, 600)}},
         {},
         Kind::sourceWindowResized},
        {"resized wins over missing", two, {{3, QRectF(50, 50, 800, 590)}}, {}, Kind::sourceWindowResized},
        {"duplicate ids: the first frame counts",
         two,
         {{7, QRectF(0, 0, 800, 600)}, {7, QRectF(300, 0, 800, 600)}, {3, QRectF(50, 50, 800, 600)}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookSourceWindowGuard guard;
        // Unordered: every window holding half the area joins the baseline.
        ASSERT_EQ(*guard.check(region, c.baseline, false), QPointF());
        const auto result = guard.check(region, c.now, false);
        EXPECT_EQ(errorOf(result), c.error);
        if (result.ok()) {
            EXPECT_EQ(*result, c.offset);
        }
        // The baseline stays the first one.
        EXPECT_EQ(errorOf(guard.check(region, c.baseline, false)), std::nullopt);
    }
}

struct BaselineCase {
    const char* name;
    Frames windows;
    bool ordered;
    // Empty means that no baseline was recorded, which is not the same as an empty set.
    std::optional<QSet<quint32>> ids;
};

TEST(BookSourceWindowGuard, FirstCheckRecordsThePageWindows)
{
    const QRectF whole(0, 0, 1000, 800);
    // In the equal case each window overlaps the area by 100 by 100, or 10000, and id 4 wins. In
    // the next one 150 by 150, or 22500, beats 10000. The halves cover 200 by 300 each, exactly
    // 60000, so both qualify.
    const BaselineCase cases[] = {
        {"ordered: only the front-most covering window", {{9, whole}, {4, whole}}, true, QSet<quint32>{9}},
        {"unordered: all covering windows", {{9, whole}, {4, whole}}, false, QSet<quint32>{9, 4}},
        // Neither covers half of the 400x300 area: equal overlaps go to the lower id.
        {"equal small overlaps",
         {{9, QRectF(0, 0, 200, 200)}, {4, QRectF(400, 300, 200, 200)}},
         true,
         QSet<quint32>{4}},
        {"largest small overlap",
         {{9, QRectF(0, 0, 250, 250)}, {4, QRectF(400, 300, 200, 200)}},
         false,
         QSet<quint32>{9}},
        {"exactly half qualifies",
         {{5, QRectF(100, 100, 200, 300)}, {6, QRectF(300, 100, 200, 300)}},
         false,
         QSet<quint32>{5, 6}},
        {"nothing overlaps: unguarded", {{9, QRectF(600, 600, 50, 50)}}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookSourceWindowGuard guard;
        // The first check has nothing to compare with, so it reports no movement whatever the
        // windows are.
        EXPECT_EQ(*guard.check(region, c.windows, c.ordered), QPointF());
        EXPECT_EQ(guard.baselineWindowIDs(region), c.ids);
        if (!c.ids) { // an unguarded region never fails afterwards
            EXPECT_EQ(*guard.check(region, {}, true), QPointF());
        }
    }
    BookSourceWindowGuard guard;
    EXPECT_EQ(guard.baselineWindowIDs(region), std::nullopt);
    // Regions are told apart by display and rectangle.
    ASSERT_TRUE(guard.check(region, {{1, whole}}, true).ok());
    // The rectangle is the same but the display is 2, so the baseline recorded for display 1 does
    // not apply.
    EXPECT_FALSE(guard.baselineWindowIDs({2, region.localRect}).has_value());
}

TEST(BookSourceWindowGuard, FrontWindowMustBeAPageWindow)
{
    BookSourceWindowGuard guard;
    // Records window 1 as the only page window; every case below is judged against this baseline.
    ASSERT_TRUE(guard.check(region, {{1, QRectF(0, 0, 1000, 800)}}, true).ok());
    const QRectF page(0, 0, 1000, 800);
    // A window counts as being in front only if it measures at least 100 both ways: 5 by 700 and
    // 500 by 99 are passed over, 100 by 100 is not. Without a known order, or with no window large
    // enough, the check passes.
    struct Case {
        const char* name;
        Frames windows;
        bool ordered;
        bool fails;
    } cases[] = {
        {"page in front", {{1, page}, {2, QRectF(0, 0, 800, 600)}}, true, false},
        {"5-point-wide window on top", {{3, QRectF(0, 0, 5, 700)}, {1, page}}, true, false},
        {"99 points high", {{3, QRectF(0, 0, 500, 99)}, {1, page}}, true, false},
        {"800x600 document in front", {{2, QRectF(20, 20, 800, 600)}, {1, page}}, true, true},
        {"100x100 in front", {{2, QRectF(20, 20, 100, 100)}, {1, page}}, true, true},
        {"order unknown", {{2, QRectF(20, 20, 800, 600)}, {1, page}}, false, false},
        {"no large window", {{2, QRectF(20, 20, 50, 600)}}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = guard.verifyPageWindowInFront(region, c.windows, c.ordered);
        EXPECT_EQ(!result.ok(), c.fails);
        if (!result.ok()) {
            EXPECT_EQ(result.error(), OCRCaptureError(Kind::pageWindowNotInFront));
        }
    }
    // A region without baseline ids is never checked.
    EXPECT_TRUE(
        guard.verifyPageWindowInFront({1, QRectF(0, 0, 50, 50)}, {{2, QRectF(0, 0, 800, 600)}}, true).ok());
}

TEST(BookSourceWindowGuard, WindowListPreparation)
{
    // Only snapshots whose third value is 0 are kept, which drops 25 and -1. The origin is
    // subtracted from the rest: x 1500 - 1440 = 60.
    const std::vector<BookSourceWindowSnapshot> snapshots{{1, QRectF(1500, 100, 300, 200), 0},
                                                          {2, QRectF(1500, 0, 50, 20), 25},
                                                          {3, QRectF(1440, 0, 10, 10), 0},
                                                          {4, QRectF(0, 0, 10, 10), -1}};
    EXPECT_EQ(BookSourceWindowGuard::pageWindowFrames(snapshots, QPointF(1440, 0)),
              (Frames{{1, QRectF(60, 100, 300, 200)}, {3, QRectF(0, 0, 10, 10)}}));

    // Window 3 has position 0 and comes first, 1 and 5 share position 4 and follow in that order,
    // and 2 and 4, which have no position, go to the back.
    const Frames frames{{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}};
    const QHash<quint32, int> positions{{3, 0}, {1, 4}, {5, 4}};
    QList<quint32> order;
    for (const auto& f : BookSourceWindowGuard::sortedFrontToBack(frames, positions))
        order << f.windowID;
    EXPECT_EQ(order, (QList<quint32>{3, 1, 5, 2, 4}));
}

} // namespace
} // namespace vz
