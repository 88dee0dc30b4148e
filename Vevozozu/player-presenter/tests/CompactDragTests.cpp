// A user's drag of the compact panel on the virtual clock: backing frame follows, the snap waits for the
// button and for the frame to stand still, then slides the panel onto the screen.

#include "FakeWindow.h"
#include "Printers.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactDrag.h"

#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;
using vz::testing::FakeOverlayWindow;

namespace {

const QList<QRectF> dragScreen{QRectF(0, 0, 1440, 875)};

// One call of logWindowGeometry. pendingSnap is not an argument of that call: it is read from the
// drag at the moment of logging, so a test can see whether a line came before or after the snap
// was dropped.
struct LogLine {
    std::string event;
    std::optional<QRectF> target;
    std::optional<bool> animated;
    bool pendingSnap;
    bool operator==(const LogLine&) const = default;
};
// Prints the event alone, so a failure caused by a differing target, animated or pendingSnap value
// shows two lines that look equal.
void PrintTo(const LogLine& l, std::ostream* os)
{
    *os << l.event;
}

// Fixture and host in one: the drag under test calls back into these overrides, which answer from
// the plain fields below and record what they are told.
struct CompactDrag : ::testing::Test, ReadNowOverlayCompactDragHost {
    CompactDrag()
    {
        window.screens = dragScreen;
        window.currentFrame = QRectF(240, 240, 504, 116);
        // This also writes the frame to the store, so each test starts with 240, 240, 504, 116 as
        // the stored compact frame.
        frames.setBackingMiniStripFrame(window.currentFrame);
    }
    ReadNowOverlayWindow* panel() const override
    {
        return hasPanel ? const_cast<FakeOverlayWindow*>(&window) : nullptr;
    }
    bool presentationIsCompact() const override { return compact; }
    bool informationExpanded() const override { return false; }
    QList<QRectF> screensForFrameMath() const override { return dragScreen; }
    int pressedMouseButtons() const override { return buttons; }
    void logWindowGeometry(const QString& event, const std::optional<QRectF>& target,
                           const std::optional<bool>& animated) override
    {
        log.push_back({event.toStdString(), target, animated, drag.hasPendingSnap()});
    }
    void setSnappingFrame(bool s) override { snappingWhileSet.push_back(s); }
    void noteLastKnownPlayerFrame() override { lastKnown = window.frame(); }

    // The user presses, drags through the given frames and keeps holding.
    void dragThrough(std::initializer_list<QRectF> path)
    {
        buttons = 1;
        drag.windowWillMove();
        for (const QRectF& f : path) {
            // The window has to stand at its new place before the report, because windowDidMove
            // carries no frame and the drag has to ask the panel for it.
            window.userMovedTo(f);
            drag.windowDidMove();
        }
    }
    void release()
    {
        buttons = 0;
        drag.windowDidMove(); // the release's own move report
    }
    std::optional<QRectF> stored() const
    {
        return readNowOverlayFramePreference(ReadNowOverlayFrameKeys::compact(), store);
    }

    ManualExecutor executor;
    InMemoryPreferenceStore store;
    ReadNowOverlayCompactFrames frames{store};
    FakeOverlayWindow window;
    bool hasPanel = true;
    bool compact = true;
    int buttons = 0;
    std::vector<LogLine> log;
    std::vector<bool> snappingWhileSet;
    std::optional<QRectF> lastKnown;
    // Declared last because it is built from the executor, the frames and this host: they exist
    // before it and outlive it, as members are destroyed in reverse order.
    ReadNowOverlayCompactDrag drag{executor, frames, *this};
};

// Holding the button for 0.48 s gives three pauses of 0.16 s, and each one logs a deferral and
// leaves the snap pending. The last frame reaches x = 1100 + 504 = 1604, past the right edge at
// 1440, so the panel slides to x = 1440 - 504 = 936 and keeps y = 300.
TEST_F(CompactDrag, HeldButtonDefersEvery160MsReleaseOutsideSlidesOntoTheScreen)
{
    dragThrough({QRectF(600, 300, 504, 116), QRectF(1100, 300, 504, 116)});
    EXPECT_TRUE(drag.isUserMoveInProgress());
    EXPECT_EQ(frames.backingMiniStripFrame(), QRectF(1100, 300, 504, 116)); // follows each move
    executor.advance(0.48);
    const LogLine deferred{"snap-mini-deferred-mouse-down", std::nullopt, std::nullopt, true};
    EXPECT_EQ(log, (std::vector<LogLine>{deferred, deferred, deferred}));

    release();
    executor.runUntilIdle();
    EXPECT_FALSE(drag.isUserMoveInProgress());
    // The user's move is over by now but the snap is still waiting. Clearing here leaves just the
    // lines of the final pause to compare.
    log.clear();
    executor.advance(0.16);
    const QRectF onScreen(936, 300, 504, 116);
    // The line is logged while the snap still counts as pending; the flag is down once the pause
    // has ended, as the last check shows.
    EXPECT_EQ(log, (std::vector<LogLine>{{"snap-mini-applied", onScreen, true, true}}));
    EXPECT_EQ(window.frameSets, (std::vector<FakeOverlayWindow::FrameSet>{{onScreen, true}}));
    EXPECT_EQ(lastKnown, onScreen);
    // The host is told true before and false after the move, so the flag does not stay up once the
    // panel has been placed.
    EXPECT_EQ(snappingWhileSet, (std::vector<bool>{true, false}));
    EXPECT_EQ(stored(), onScreen);
    EXPECT_FALSE(drag.hasPendingSnap());
}

TEST_F(CompactDrag, ReleaseInsideTheScreenFinishesWithoutMoving)
{
    dragThrough({QRectF(500, 400, 504, 116)});
    // No move report follows this release. The pause that is already running looks at the buttons
    // when it ends and finds them up. The frame spans 500 to 1004 and 400 to 516, inside the
    // screen and far from each corner, so nothing is set.
    buttons = 0;
    executor.advance(0.16);
    EXPECT_EQ(log, (std::vector<LogLine>{{"snap-mini-finished-no-frame-change", QRectF(500, 400, 504, 116),
                                          std::nullopt, true}}));
    EXPECT_TRUE(window.frameSets.empty());
}

TEST_F(CompactDrag, AFrameThatMovedDuringThePauseOrAPresentationChangeDefersOrSkips)
{
    dragThrough({QRectF(500, 400, 504, 116)});
    buttons = 0;
    // When the pause ends, the panel is one point from where the drag last saw it, so the snap
    // waits for another 0.16 s. That second pause finds the presentation no longer compact and
    // gives up.
    window.userMovedTo(QRectF(501, 400, 504, 116)); // moved with no report yet
    executor.advance(0.16);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].event, "snap-mini-deferred-frame-changed");
    compact = false;
    executor.advance(0.16);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].event, "snap-mini-skipped-presentation");
    EXPECT_FALSE(drag.hasPendingSnap());
}

TEST_F(CompactDrag, MovesWithoutAButtonOrADragStoreNothingAndACornerReleaseSnapsThere)
{
    window.userMovedTo(QRectF(30, 20, 504, 116));
    drag.windowDidMove();
    EXPECT_EQ(stored(), QRectF(240, 240, 504, 116));
    EXPECT_FALSE(drag.hasPendingSnap());

    // The same frame as above, now reached by a real drag: 30 from the left and 20 from the bottom
    // are within the corner tolerance of 72 by 43.75 points, so the panel goes to 0, 0.
    dragThrough({QRectF(30, 20, 504, 116)});
    release();
    executor.advance(0.16);
    EXPECT_EQ(window.frame(), QRectF(0, 0, 504, 116));
    EXPECT_EQ(stored(), QRectF(0, 0, 504, 116));

    // A panel gone before the pause ends: nothing happens.
    dragThrough({QRectF(600, 300, 504, 116)});
    buttons = 0;
    // panel() returns null from here on. Advancing a whole second covers several pauses, so a snap
    // that kept rescheduling itself would show up in the log.
    hasPanel = false;
    log.clear();
    executor.advance(1);
    EXPECT_TRUE(log.empty());
}

} // namespace
