// The compact player's remembered frame: reading with the legacy seed, growing with the information row,
// following the pill and snapping after a drag, and surviving a new presenter on the same preferences.

#include "Printers.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactFrames.h"

#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

using P = ReadNowOverlayIdlePresentation;
const QList<QRectF> screen{QRectF(0, 0, 1440, 875)};

std::optional<QRectF> stored(const PreferenceStore& store, const ReadNowOverlayFrameKeys& keys)
{
    return readNowOverlayFramePreference(keys, store);
}

// Reading the default has no side effect when nothing is stored: the fallback comes back and the
// compact keys stay empty until a backing frame is set.
TEST(CompactFrames, NothingStoredGivesTheFallbackAndTheFirstPanelWritesIt)
{
    InMemoryPreferenceStore store;
    ReadNowOverlayCompactFrames frames(store);
    const QRectF first = frames.defaultMiniStripFrame(false, screen);
    EXPECT_EQ(first, QRectF(240, 240, 504, 116));
    EXPECT_FALSE(stored(store, ReadNowOverlayFrameKeys::compact()));
    frames.setBackingMiniStripFrame(first); // as the presenter does when it builds the panel
    EXPECT_EQ(stored(store, ReadNowOverlayFrameKeys::compact()), first);
}

TEST(CompactFrames, LegacyFrameSeedsTheCompactKeysOnceAndStays)
{
    struct Case {
        const char* name;
        QRectF legacy;
        bool informationExpanded;
        QRectF expected;
    };
    // The strip is 504 by 116, or 146 high with the information row, and takes the edges the
    // legacy frame touched. 1040 + 400 = 1440 and 775 + 100 = 875, so the first case keeps right
    // and top: x = 1440 - 504 = 936, y = 875 - 116 = 759. In the last case x runs from 100.5 to
    // 604.5, which rounds outward to 100 and 605, a width of 505.
    const Case cases[] = {
        {"top-right corner kept", QRectF(1040, 775, 400, 100), false, QRectF(936, 759, 504, 116)},
        {"expanded row, bottom-left kept", QRectF(0, 0, 300, 80), true, QRectF(0, 0, 504, 146)},
        {"off screen moves onto it", QRectF(2000, -50, 504, 116), false, QRectF(936, 0, 504, 116)},
        {"fractions rounded outward", QRectF(100.5, 300.25, 504, 116), false, QRectF(100, 300, 505, 117)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryPreferenceStore store;
        storeReadNowOverlayFrame(c.legacy, ReadNowOverlayFrameKeys::legacy(), store);
        ReadNowOverlayCompactFrames frames(store);
        // Unlike the plain fallback, a frame seeded from the legacy keys is written to the compact
        // keys by this read, while the legacy keys keep their values.
        EXPECT_EQ(frames.defaultMiniStripFrame(c.informationExpanded, screen), c.expected);
        EXPECT_EQ(stored(store, ReadNowOverlayFrameKeys::compact()), c.expected);
        EXPECT_EQ(stored(store, ReadNowOverlayFrameKeys::legacy()), c.legacy);
        // From now on the compact keys win, whatever the legacy keys hold.
        storeReadNowOverlayFrame(QRectF(1, 1, 50, 50), ReadNowOverlayFrameKeys::legacy(), store);
        // In the expanded case this second read also shows that a stored height of 146 is taken as
        // it is and does not grow by another row.
        EXPECT_EQ(frames.defaultMiniStripFrame(c.informationExpanded, screen), c.expected);
    }
}

TEST(CompactFrames, InformationRowGrowsAndShrinksTheStripByItsAnchoredEdges)
{
    struct Case {
        const char* name;
        QRectF backing;
        QRectF expanded;
    };
    // The row adds 30 points. A strip on the bottom edge grows upward from y = 0; one at the top
    // keeps its top at 875, so y drops from 759 to 729. The free strip keeps its top at 416 as
    // well: 416 - 146 = 270.
    const Case cases[] = {
        {"bottom-right", QRectF(936, 0, 504, 116), QRectF(936, 0, 504, 146)},
        {"top-right", QRectF(936, 759, 504, 116), QRectF(936, 729, 504, 146)},
        {"free: the top stays", QRectF(300, 300, 504, 116), QRectF(300, 270, 504, 146)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryPreferenceStore store;
        ReadNowOverlayCompactFrames frames(store);
        frames.setBackingMiniStripFrame(c.backing);
        // syncTarget does more than compute: it replaces the backing frame and stores it. The
        // second call therefore starts from the expanded frame and has to arrive at the original
        // one, or repeated toggling would make the strip drift.
        EXPECT_EQ(frames.syncTarget(P::miniStrip, true, screen), c.expanded);
        EXPECT_EQ(frames.backingMiniStripFrame(), c.expanded);
        EXPECT_EQ(stored(store, ReadNowOverlayFrameKeys::compact()), c.expanded);
        EXPECT_EQ(frames.syncTarget(P::miniStrip, false, screen), c.backing);
        EXPECT_EQ(stored(store, ReadNowOverlayFrameKeys::compact()), c.backing);
    }
    InMemoryPreferenceStore store;
    ReadNowOverlayCompactFrames frames(store);
    EXPECT_FALSE(frames.syncTarget(P::miniStrip, false, screen)); // no backing frame yet
    frames.setBackingMiniStripFrame(QRectF(300, 300, 504, 116));
    // The large window has no compact frame to sync to, so the result is empty even though a
    // backing frame exists.
    EXPECT_FALSE(frames.syncTarget(P::hugeReading, false, screen));
}

TEST(CompactFrames, PillDraggedToACornerComesBackThereAsAStripAlsoAfterARestart)
{
    InMemoryPreferenceStore store;
    {
        ReadNowOverlayCompactFrames frames(store);
        frames.setBackingMiniStripFrame(QRectF(240, 240, 504, 116));
        // The pill's right edge is 1168 + 272 = 1440 and its top 811 + 64 = 875, so it touches the
        // top-right corner. What is kept is the strip with the same corner, 936, 759, from which
        // the pill's own frame can be derived again.
        EXPECT_EQ(frames.storeCompactFrame(QRectF(1168, 811, 272, 64), false, screen),
                  QRectF(936, 759, 504, 116));
        EXPECT_EQ(frames.syncTarget(P::iconPill, false, screen), QRectF(1168, 811, 272, 64));
        EXPECT_EQ(frames.syncTarget(P::miniStrip, false, screen), QRectF(936, 759, 504, 116));
        // Clearing drops the frame held in memory but not the stored one, which is what the next
        // object on the same store reads.
        frames.clear(); // dismissed
        EXPECT_FALSE(frames.backingMiniStripFrame());
    }
    ReadNowOverlayCompactFrames next(store);
    EXPECT_EQ(next.defaultMiniStripFrame(false, screen), QRectF(936, 759, 504, 116));
}

TEST(CompactFrames, SnapAfterReleaseSlidesOntoTheScreenAndIntoANearCorner)
{
    struct Case {
        const char* name;
        QRectF released;
        QRectF target;
        QRectF backing;
    };
    // The first case is 400 from the bottom and 359 from the top, beyond the corner tolerance, so
    // it just slides to x = 0. The pill ends at 1472 and 914, past both edges, and goes back to
    // 1440 - 272 = 1168 and 875 - 64 = 811.
    const Case cases[] = {
        {"partly off the left edge, vertical middle", QRectF(-100, 400, 504, 116), QRectF(0, 400, 504, 116),
         QRectF(0, 400, 504, 116)},
        {"near the bottom-left corner", QRectF(30, 20, 504, 116), QRectF(0, 0, 504, 116),
         QRectF(0, 0, 504, 116)},
        {"pill past the top-right corner", QRectF(1200, 850, 272, 64), QRectF(1168, 811, 272, 64),
         QRectF(936, 759, 504, 116)},
        {"inside, away from the edges", QRectF(400, 400, 504, 116), QRectF(400, 400, 504, 116),
         QRectF(400, 400, 504, 116)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryPreferenceStore store;
        ReadNowOverlayCompactFrames frames(store);
        // The target keeps the size of what was released, pill or strip, while the backing and
        // stored frames have the strip's size and the target's corner.
        EXPECT_EQ(frames.snapTarget(c.released, false, screen), c.target);
        EXPECT_EQ(frames.backingMiniStripFrame(), c.backing);
        EXPECT_EQ(stored(store, ReadNowOverlayFrameKeys::compact()), c.backing);
    }
}

} // namespace
