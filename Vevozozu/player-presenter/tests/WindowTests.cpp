// Window configuration and size limits per presentation, and the window log's lines.

#include "Printers.h"
#include "Vevozozu/player-presenter/ReadNowOverlayWindow.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayWindowLog.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

using P = ReadNowOverlayIdlePresentation;

// A failed expectation here points at a group of traits. EXPECT_TRUE joins its flags with &&, so
// one false flag fails it, and EXPECT_FALSE joins its flags with ||, so one true flag fails it.
// The titled window and the floating panel have opposite values for all six flags.
TEST(OverlayWindowConfiguration, TitledWindowForTheLargeViewFloatingPanelOtherwise)
{
    const auto huge = readNowOverlayPanelConfiguration(P::hugeReading);
    EXPECT_EQ(huge.kind, ReadNowOverlayPanelKind::titledWindow);
    EXPECT_TRUE(huge.resizable && huge.allowsMainWindow && huge.movableByWindowBackground);
    EXPECT_FALSE(huge.floatingPanel || huge.joinsAllDesktops || huge.becomesKeyOnlyIfNeeded);
    EXPECT_EQ(huge.windowLevel, 0);
    EXPECT_EQ(huge.accessibilityIdentifier, "vevozozu.huge-reader-window");
    // Both compact presentations share one configuration, down to the accessibility identifier, so
    // a lookup by that identifier can't tell the strip from the pill.
    for (P compact : {P::miniStrip, P::iconPill}) {
        const auto c = readNowOverlayPanelConfiguration(compact);
        EXPECT_EQ(c.kind, ReadNowOverlayPanelKind::floatingPanel);
        EXPECT_FALSE(c.resizable || c.allowsMainWindow || c.movableByWindowBackground);
        EXPECT_TRUE(c.floatingPanel && c.joinsAllDesktops && c.becomesKeyOnlyIfNeeded);
        EXPECT_EQ(c.windowLevel, 3);
        EXPECT_EQ(c.accessibilityIdentifier, "vevozozu.read-now-player-window");
    }
}

TEST(OverlayWindowConfiguration, CompactSizesAreFixedTheLargeViewHasAFloor)
{
    // The large view has no practical maximum: its upper limit is the greatest finite size in both
    // directions, while the compact views repeat their minimum as their maximum.
    const QSizeF greatest(readNowGreatestFiniteSize, readNowGreatestFiniteSize);
    EXPECT_EQ(readNowOverlaySizeLimits(P::miniStrip, false),
              (ReadNowOverlaySizeLimits{QSizeF(504, 116), QSizeF(504, 116)}));
    // Expanding the information row adds 30 to the height (116 to 146) and leaves the width at
    // 504.
    EXPECT_EQ(readNowOverlaySizeLimits(P::miniStrip, true),
              (ReadNowOverlaySizeLimits{QSizeF(504, 146), QSizeF(504, 146)}));
    // The expanded flag is true here and the pill is still expected at 272 by 64, so the flag
    // belongs to the strip alone among the compact views.
    EXPECT_EQ(readNowOverlaySizeLimits(P::iconPill, true),
              (ReadNowOverlaySizeLimits{QSizeF(272, 64), QSizeF(272, 64)}));
    EXPECT_EQ(readNowOverlaySizeLimits(P::hugeReading, false),
              (ReadNowOverlaySizeLimits{QSizeF(1200, 650), greatest}));
    // Width and height are raised to the floor separately: 900 becomes 1200 while 650, already at
    // the floor, stays.
    EXPECT_EQ(readNowOverlayWillResize(P::hugeReading, QSizeF(900, 650)), QSizeF(1200, 650));
    EXPECT_EQ(readNowOverlayWillResize(P::hugeReading, QSizeF(1201, 651)), QSizeF(1201, 651));
    // A compact size passes through unchanged even below 504 by 116, so the fixed size comes from
    // the equal minimum and maximum, not from this function.
    EXPECT_EQ(readNowOverlayWillResize(P::miniStrip, QSizeF(10, 10)), QSizeF(10, 10));
}

TEST(OverlayWindowLog, LineEdgesAndMoveSignature)
{
    const QRectF strip(936, 700, 504, 116);
    const QRectF visible(0, 25, 1440, 850);
    // Distances run from the frame to the visible area with y growing upwards: right is 1440 -
    // (936 + 504) = 0, top is (25 + 850) - (700 + 116) = 59, left is 936 - 0 and bottom is 700 -
    // 25 = 675.
    EXPECT_EQ(readNowOverlayEdgesDescription(strip, visible), "right=0.0 top=59.0 left=936.0 bottom=675.0");

    ReadNowOverlayWindowLogEntry entry;
    entry.event = QStringLiteral("snap-mini-applied");
    // The fractional x shows the rounding in the line below. The frame spans 935.6 to 1439.6 and
    // is logged widened to whole units, 935 to 1440, hence w=505.0, left=935.0 and right=0.0.
    entry.panelFrame = QRectF(935.6, 700, 504, 116);
    entry.screen = ReadNowOverlayScreen{QRectF(0, 0, 1440, 900), visible, 2, 1};
    entry.target = strip;
    entry.animated = true;
    entry.mouseButtons = 1;
    entry.pendingSnap = true;
    entry.topology = QStringLiteral("#0:...");
    EXPECT_EQ(
        readNowOverlayWindowLogLine(entry),
        "event=snap-mini-applied frame=x=935.0,y=700.0,w=505.0,h=116.0 "
        "target=x=936.0,y=700.0,w=504.0,h=116.0 "
        "visible=x=0.0,y=25.0,w=1440.0,h=850.0 display=1 scale=2.000000 edges=right=0.0 top=59.0 left=935.0 "
        "bottom=675.0 exactRight=true presentation=miniStrip snapping=false pendingSnap=true mouseButtons=1 "
        "animated=true topology=#0:...");

    // Without a screen the frame stands in for the visible frame.
    ReadNowOverlayWindowLogEntry bare;
    // With neither screen nor target set, the line still has every field: display=-1, scale 0,
    // target=none and animated=none. The frame measured against itself gives four zero edges, and
    // so exactRight=true.
    bare.event = QStringLiteral("dismiss");
    bare.panelFrame = QRectF(10, 10, 272, 64);
    bare.presentation = P::iconPill;
    EXPECT_EQ(
        readNowOverlayWindowLogLine(bare),
        "event=dismiss frame=x=10.0,y=10.0,w=272.0,h=64.0 target=none visible=x=10.0,y=10.0,w=272.0,h=64.0 "
        "display=-1 scale=0.000000 edges=right=0.0 top=0.0 left=0.0 bottom=0.0 exactRight=true "
        "presentation=iconPill snapping=false pendingSnap=false mouseButtons=0 animated=none topology=");

    // Along the bottom edge the signature stands still; leaving the edge or changing presentation changes it.
    const auto sig = [&](QRectF f, P p = P::miniStrip) { return readNowOverlayMoveSignature(f, visible, p); };
    // Both x and y differ here, yet the signatures match: sliding from 100 to 300 touches no side
    // edge, and 25.5 still counts as the bottom edge at 25.
    EXPECT_EQ(sig(QRectF(100, 25, 504, 116)), sig(QRectF(300, 25.5, 504, 116)));
    EXPECT_NE(sig(QRectF(100, 25, 504, 116)), sig(QRectF(100, 40, 504, 116)));
    // At x=936 the strip also meets the right edge (936 + 504 = 1440), which is a different state
    // from resting on the bottom edge alone.
    EXPECT_NE(sig(QRectF(100, 25, 504, 116)), sig(QRectF(936, 25, 504, 116)));
    EXPECT_NE(sig(QRectF(100, 25, 504, 116)), sig(QRectF(100, 25, 504, 116), P::iconPill));
    // The frame is the same and only the visible area grows, by one unit in height, so the
    // signature depends on the screen's area as well as on the frame.
    EXPECT_NE(sig(QRectF(100, 25, 504, 116)),
              readNowOverlayMoveSignature(QRectF(100, 25, 504, 116), QRectF(0, 25, 1440, 851), P::miniStrip));
}

} // namespace
