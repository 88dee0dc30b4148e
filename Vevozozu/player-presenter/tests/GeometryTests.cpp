// The geometry module against the worked numbers, in the bottom-left space.

#include "Printers.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"

#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

// A 1440 by 900 primary screen (menu bar 25 points at the top, no dock) and a 1920 by 1080 screen to its
// right.
const QRectF primaryVisible(0, 0, 1440, 875);
// Starts at x = 1440, exactly where the first screen ends, so a rectangle can straddle both. Its
// right edge is at 3360 and its top at 1080.
const QRectF secondVisible(1440, 0, 1920, 1080);
const QList<QRectF> twoScreens{primaryVisible, secondVisible};

TEST(OverlayGeometryTexts, RectangleScreenAndTopology)
{
    // One decimal for each number: 0.06 becomes 0.1, 1.96 becomes 2.0, and -3.25, halfway between
    // two decimals, becomes -3.2.
    EXPECT_EQ(readNowOverlayRectDescription(QRectF(240, 240, 504, 116)), "x=240.0,y=240.0,w=504.0,h=116.0");
    EXPECT_EQ(readNowOverlayRectDescription(QRectF(-3.25, 0.06, 10.04, 1.96)), "x=-3.2,y=0.1,w=10.0,h=2.0");

    // The visible frame runs from x = 0.4 to 1512.4, which rounds outward to 0 and 1513, and its
    // height of 950.5 becomes 951. The pixels are the size times the scale: 1512 * 2 = 3024 and
    // 982 * 2 = 1964.
    ReadNowOverlayScreen laptop{QRectF(0, 0, 1512, 982), QRectF(0.4, 0, 1512, 950.5), 2,
                                QVariant(qint64(69734144))};
    EXPECT_EQ(readNowOverlayScreenDescription(0, laptop),
              "#0:id=69734144,frame=x=0.0,y=0.0,w=1512.0,h=982.0,visible=x=0.0,y=0.0,w=1513.0,h=951.0,"
              "scale=2.0,backingPixels=3024.0x1964.0");

    // Rounding outward happens before the text; the pixel product uses the unrounded frame.
    ReadNowOverlayScreen odd{QRectF(0.5, 0.2, 100.2, 50), QRectF(0.5, 0.2, 100.2, 50), 1.5, QVariant()};
    // x from 0.5 to 100.7 becomes 0 to 101 and y from 0.2 to 50.2 becomes 0 to 51, yet the pixels
    // are 100.2 * 1.5 = 150.3 and 50 * 1.5 = 75. Computed from the rounded frame they would be
    // 151.5 and 76.5.
    EXPECT_EQ(readNowOverlayScreenDescription(3, odd),
              "#3:id=-1,frame=x=0.0,y=0.0,w=101.0,h=51.0,visible=x=0.0,y=0.0,w=101.0,h=51.0,"
              "scale=1.5,backingPixels=150.3x75.0");

    // A missing screen and a screen without a usable number give the same -1, so the text alone
    // cannot tell them apart.
    EXPECT_EQ(readNowOverlayScreenNumber(nullptr), -1);
    ReadNowOverlayScreen named = odd;
    named.screenNumber = QStringLiteral("7");
    EXPECT_EQ(readNowOverlayScreenNumber(&named), -1); // a text is not a number
    named.screenNumber = 7.9;
    // A fractional number is cut off, not rounded.
    EXPECT_EQ(readNowOverlayScreenNumber(&named), 7);

    EXPECT_EQ(readNowOverlayScreenTopologyDescription({}), "");
    // The index is the position in the list, so the second screen is number 1 here, and semicolons
    // stand between screens but not after the last.
    const QString two = readNowOverlayScreenTopologyDescription({laptop, odd});
    EXPECT_TRUE(two.startsWith("#0:id=69734144,")) << two.toStdString();
    EXPECT_TRUE(two.contains(";#1:id=-1,")) << two.toStdString();
    EXPECT_FALSE(two.endsWith(";"));
}

TEST(OverlayGeometryScreenChoice, LargestIntersectionEarlierOnTiesPositiveAreaForVisibleFrame)
{
    const ReadNowOverlayScreen a{primaryVisible, primaryVisible, 1, 1};
    const ReadNowOverlayScreen b{secondVisible, secondVisible, 1, 2};
    struct Case {
        const char* name;
        QRectF rect;
        qint64 screen;                 // of readNowOverlayScreen
        std::optional<QRectF> visible; // of readNowOverlayVisibleFrame
    };
    // The first rectangle has 40 points of its width on the first screen and 464 on the second;
    // the third has 100 on each, and the earlier screen wins. For the last two the functions part
    // ways: with no shared area the screen choice falls back to the first screen, while the
    // visible frame is empty. The last rectangle begins at y = 875, exactly where the screen ends,
    // so the shared area is zero.
    const Case cases[] = {
        {"mostly on the second", QRectF(1400, 100, 504, 116), 2, secondVisible},
        {"mostly on the first", QRectF(1000, 100, 504, 116), 1, primaryVisible},
        {"equal halves", QRectF(1340, 100, 200, 116), 1, primaryVisible},
        {"outside every screen", QRectF(-900, -900, 100, 100), 1, std::nullopt},
        {"touching an edge only", QRectF(0, 875, 100, 50), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNowOverlayScreen(c.rect, {a, b})->screenNumber.toLongLong(), c.screen);
        EXPECT_EQ(readNowOverlayVisibleFrame(c.rect, twoScreens), c.visible);
    }
    EXPECT_FALSE(readNowOverlayScreen(QRectF(0, 0, 1, 1), {}));
    EXPECT_FALSE(readNowOverlayVisibleFrame(QRectF(0, 0, 1, 1), {}));
}

TEST(OverlayGeometryScreens, ScreenOfARectangleAndClamping)
{
    EXPECT_EQ(visibleScreenFrame(QRectF(1400, 100, 504, 116), twoScreens), secondVisible);
    EXPECT_EQ(visibleScreenFrame(QRectF(1340, 100, 200, 116), twoScreens), primaryVisible);
    // No overlap: the first screen holding the origin (here none), else the first screen.
    EXPECT_EQ(visibleScreenFrame(QRectF(5000, 5000, 10, 10), twoScreens), primaryVisible);
    // A rectangle without size overlaps nothing, so its origin decides: x = 1500 lies on the
    // second screen.
    EXPECT_EQ(visibleScreenFrame(QRectF(1500, 500, 0, 0), twoScreens), secondVisible); // holds the origin
    EXPECT_FALSE(visibleScreenFrame(QRectF(0, 0, 10, 10), {}));

    struct Case {
        const char* name;
        QRectF rect;
        QRectF clamped;
    };
    // Clamping moves a rectangle and leaves its size alone. 986 + 504 = 1490 is 50 past 1440, so x
    // becomes 936; a top of 850 + 116 = 966 is above 875, so y becomes 759. A rectangle of 2000 by
    // 1000 cannot fit, and then the left and bottom edges are the ones that line up with the
    // screen.
    const Case cases[] = {
        {"50 past the right edge moves 50 left", QRectF(986, 300, 504, 116), QRectF(936, 300, 504, 116)},
        {"inside stays", QRectF(100, 100, 504, 116), QRectF(100, 100, 504, 116)},
        {"below and left of the screen", QRectF(-20, -30, 504, 116), QRectF(0, 0, 504, 116)},
        {"above the menu bar", QRectF(100, 850, 504, 116), QRectF(100, 759, 504, 116)},
        {"on no screen goes into the first", QRectF(-5000, 4000, 504, 116), QRectF(0, 759, 504, 116)},
        {"larger than the screen sits at its left and bottom", QRectF(-600, 300, 2000, 1000),
         QRectF(0, 0, 2000, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNowOverlayFrameClampedToVisibleScreen(c.rect, twoScreens), c.clamped);
    }
    // Without screens there is nothing to clamp to and the rectangle comes back unchanged.
    EXPECT_EQ(readNowOverlayFrameClampedToVisibleScreen(QRectF(-5000, 0, 5, 5), {}), QRectF(-5000, 0, 5, 5));
}

TEST(OverlayGeometryPopovers, BesideTheAnchorCentredAndKeptOnItsScreen)
{
    using Edge = ReadNowPopoverArrowEdge;
    struct Case {
        const char* name;
        QRectF anchor;
        Edge edge;
        QRectF frame;
    };
    // The popover is 270 square with a gap of 4. Centred on the anchor, x = 550 - 135 = 415; below
    // it y = 400 - 4 - 270 = 126, above it y = 426 + 4 = 430. The third would span 1280 to 1550
    // and is pushed left to 1440 - 270 = 1170. The fourth would start at 100 - 274 = -174 and is
    // raised to 0. The last would start at 1330, left of its anchor's screen, and moves right to
    // 1440.
    const Case cases[] = {
        {"top arrow hangs below", QRectF(500, 400, 100, 26), Edge::top, QRectF(415, 126, 270, 270)},
        {"bottom arrow stands above", QRectF(500, 400, 100, 26), Edge::bottom, QRectF(415, 430, 270, 270)},
        {"near the right edge moves left", QRectF(1400, 400, 30, 26), Edge::top, QRectF(1170, 126, 270, 270)},
        {"too low moves up", QRectF(500, 100, 100, 26), Edge::top, QRectF(415, 0, 270, 270)},
        // The anchor's screen, not the neighbour the centred popover would spill onto.
        {"stays on the anchor's screen", QRectF(1450, 400, 30, 26), Edge::top, QRectF(1440, 126, 270, 270)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNowPopoverFrame(c.anchor, {270, 270}, c.edge, 4, twoScreens), c.frame);
    }
    // The raw position is kept without screens, even where it is negative: x = 5 - 10 = -5 and y =
    // 0 - 4 - 20 = -24.
    EXPECT_EQ(readNowPopoverFrame(QRectF(0, 0, 10, 10), {20, 20}, Edge::top, 4, {}), QRectF(-5, -24, 20, 20));
}

TEST(OverlayGeometryAnchoring, NewSizeKeepsTheTouchedEdges)
{
    const QSizeF pill(272, 64);
    struct Case {
        const char* name;
        QRectF rect;
        QRectF anchored;
    };
    // An edge counts as touched within one point, and the new frame then sits exactly on it: the
    // bottom-left case starts at y = 0.8 and ends at 0. A free axis keeps left or top, so y = 300
    // + 116 - 64 = 352. The strip from 0.75 to 1439.75 is 0.75 from the left and 0.25 from the
    // right, so right wins; at 0.5 on both sides left does.
    const Case cases[] = {
        // 0.5 points from the right edge: the right edge stays; vertically free, so the top stays.
        {"right edge within a point", QRectF(1440 - 504 - 0.5, 300, 504, 116),
         QRectF(1440 - 272, 352, 272, 64)},
        {"two points from every edge keeps top-left", QRectF(2, 2, 1436, 871), QRectF(2, 873 - 64, 272, 64)},
        {"bottom-left corner", QRectF(0, 0.8, 504, 116), QRectF(0, 0, 272, 64)},
        {"top-right corner of the second screen", QRectF(3360 - 504, 1080 - 116, 504, 116),
         QRectF(3360 - 272, 1080 - 64, 272, 64)},
        {"touching both sides: the nearer wins", QRectF(0.75, 400, 1439, 116),
         QRectF(1440 - 272, 452, 272, 64)},
        {"touching both sides equally: left", QRectF(0.5, 400, 1439, 116), QRectF(0, 452, 272, 64)},
        {"touching bottom and top equally: bottom", QRectF(100, 0.5, 504, 874), QRectF(100, 0, 272, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(anchoredReadNowOverlayFrame(c.rect, pill, twoScreens), c.anchored);
    }
    // No screens: no anchor at all, the top-left corner stays.
    EXPECT_EQ(anchoredReadNowOverlayFrame(QRectF(0, 0, 504, 116), pill, {}), QRectF(0, 52, 272, 64));
    EXPECT_FALSE(readNowOverlayScreenAnchor(QRectF(0, 0, 1, 1), {}));
    // A rectangle away from the edges still has an anchor: both directions are none, but the
    // screen's visible frame is filled in. That differs from the empty result without screens.
    const auto free = readNowOverlayScreenAnchor(QRectF(300, 300, 10, 10), twoScreens);
    ASSERT_TRUE(free);
    EXPECT_EQ(*free, (ReadNowOverlayScreenAnchor{ReadNowOverlayHorizontalAnchor::none,
                                                 ReadNowOverlayVerticalAnchor::none, primaryVisible}));
}

TEST(OverlayGeometrySnapping, CornerWithinFivePercentOnBothAxes)
{
    // Tolerances on the primary screen: 72 points across, 43.75 up.
    struct Case {
        const char* name;
        QRectF rect;
        std::optional<QRectF> snapped;
    };
    // Both axes have to be within tolerance, otherwise there is no result and the caller keeps its
    // own frame. The first case is 43.2 from the left and 35 from the top, so it snaps. The second
    // is 10 from the left but 380 from the bottom and 379 from the top. The strip 1400 wide at x =
    // 30 ends at 1430, 10 from the right, which beats the 30 on the left: x = 1440 - 1400 = 40.
    const Case cases[] = {
        {"3 % from the left, 4 % from the top", QRectF(0.03 * 1440, 875 - 0.04 * 875 - 116, 504, 116),
         QRectF(0, 759, 504, 116)},
        {"near the left edge, vertical middle", QRectF(10, 380, 504, 116), std::nullopt},
        {"near the bottom only", QRectF(400, 10, 504, 116), std::nullopt},
        {"bottom-right corner", QRectF(1440 - 504 - 60, 40, 504, 116), QRectF(936, 0, 504, 116)},
        {"nearer the right of a wide strip", QRectF(30, 20, 1400, 116), QRectF(40, 0, 1400, 116)},
        {"equally near both sides: left", QRectF(20, 20, 1400, 116), QRectF(0, 0, 1400, 116)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNowOverlayFrameOnVisibleScreen(c.rect, twoScreens), c.snapped);
    }
    EXPECT_FALSE(readNowOverlayFrameOnVisibleScreen(QRectF(0, 0, 504, 116), {}));
}

TEST(OverlayGeometryFrames, StoredFramesNeedAllFourNonZeroNumbers)
{
    InMemoryPreferenceStore store;
    const auto& keys = ReadNowOverlayFrameKeys::compact();
    EXPECT_EQ(keys.originX, "readNowOverlayCompactFrame.originX");
    EXPECT_EQ(ReadNowOverlayFrameKeys::legacy().height, "readNowOverlayFrame.height");
    EXPECT_FALSE(readNowOverlayFramePreference(keys, store));

    // The width loses its sign but the origin stays at 240: the rectangle is not normalised, which
    // would have moved x to -264.
    storeReadNowOverlayFrame(QRectF(240, 240, -504, 116), keys, store);
    EXPECT_EQ(store.doubleValue(keys.width), 504.0); // sizes are stored as absolute values
    EXPECT_EQ(readNowOverlayFramePreference(keys, store), QRectF(240, 240, 504, 116));

    // A width of zero makes the whole frame count as absent. An origin of zero does not: the
    // compact frame tests store frames at 0, 0 and read them back.
    store.setDouble(keys.width, 0);
    EXPECT_FALSE(readNowOverlayFramePreference(keys, store));
    store.setDouble(keys.width, 504);
    store.remove(keys.originY);
    EXPECT_FALSE(readNowOverlayFramePreference(keys, store));
    store.setString(keys.originY, "240"); // wrong type counts as absent
    EXPECT_FALSE(readNowOverlayFramePreference(keys, store));
    // An infinite number is refused like a missing one, so it cannot reach the frame arithmetic.
    store.setDouble(keys.originY, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(readNowOverlayFramePreference(keys, store));
    store.setInteger(keys.originY, 12); // an integer reads as a number
    EXPECT_EQ(readNowOverlayFramePreference(keys, store), QRectF(240, 12, 504, 116));
}

TEST(OverlayGeometryConversion, FlipIsItsOwnInverseAboutThePrimaryHeight)
{
    const QRectF qt(100, 25, 504, 116); // 25 below the top of a 900-high primary screen
    // y = 900 - 25 - 116 = 759, and the same formula applied again gives 900 - 759 - 116 = 25. The
    // height is that of the full screen, 900, not of its visible part, 875.
    const QRectF spec = readNowFlippedRect(qt, 900);
    EXPECT_EQ(spec, QRectF(100, 759, 504, 116));
    EXPECT_EQ(readNowFlippedRect(spec, 900), qt);
    // The right edge 240.4 + 504.2 = 744.6 goes up to 745 and the left down to 240, so the width
    // is 505. Likewise y from 239.6 to 355.6 becomes 239 to 356, a height of 117.
    EXPECT_EQ(readNowIntegralRect(QRectF(240.4, 239.6, 504.2, 116)), QRectF(240, 239, 505, 117));
}

TEST(OverlayGeometryDecision, AutoMinimiseShrinksOnlyAMiniStripWhoseDefaultIsNotThePill)
{
    using P = ReadNowOverlayIdlePresentation;
    using D = ReadNowOverlayDefaultSize;
    EXPECT_EQ(resolved(D::hugeReading, P::miniStrip), P::iconPill);
    EXPECT_EQ(resolved(D::miniStrip, P::miniStrip), P::iconPill);
    // With the pill as the default size, a strip was opened on purpose from the pill's point of
    // view, so it keeps its size; the large window below is left alone for each default.
    EXPECT_EQ(resolved(D::iconPill, P::miniStrip), P::miniStrip);
    for (D d : {D::hugeReading, D::miniStrip, D::iconPill}) {
        EXPECT_EQ(resolved(d, P::hugeReading), P::hugeReading);
        EXPECT_FALSE(needsResolution(d, P::iconPill));
    }
}

TEST(OverlayGeometryTransitions, FramesOfEveryKindOfChange)
{
    using P = ReadNowOverlayIdlePresentation;
    const QRectF fallback(240, 240, 504, 116);
    // panel is the frame on screen before the change. starting supplies the strip's frame when the
    // large window is left, since that window's own frame says nothing about the strip's corner;
    // the other cases pass an empty one. backing is empty for the changes to the large window.
    struct Case {
        const char* name;
        P from, to;
        QRectF panel, starting;
        bool informationExpanded;
        QList<QRectF> screens;
        QRectF miniStrip, target;
        std::optional<QRectF> backing;
    };
    // The first screen's visible frame less 28 points on each side: 1440 - 56 = 1384 and 875 - 56
    // = 819.
    const QRectF huge(28, 28, 1384, 819);
    // miniStrip is the strip before the row is added or the frame is moved onto a screen, hence y
    // = 20 + 64 - 116 = -32 in the second-screen case. On the screen 700 high, 700 - 56 = 644 is
    // below the minimum, so the window is 650 high and centred at y = 25. In the last case the
    // pill would span 1300 to 1572, with 140 points on the first screen and 132 on the second, so
    // it goes to 1440 - 272 = 1168, and the backing strip takes that right edge: 1440 - 504 = 936.
    const Case cases[] = {
        {"strip to pill keeps the top-left", P::miniStrip, P::iconPill, fallback, QRectF(), false, twoScreens,
         fallback, QRectF(240, 292, 272, 64), fallback},
        {"pill in the bottom-right corner to strip", P::iconPill, P::miniStrip, QRectF(1168, 0, 272, 64),
         QRectF(), false, twoScreens, QRectF(936, 0, 504, 116), QRectF(936, 0, 504, 116),
         QRectF(936, 0, 504, 116)},
        {"strip to the large window", P::miniStrip, P::hugeReading, fallback, QRectF(), false, twoScreens,
         fallback, huge, std::nullopt},
        {"large window to an expanded strip in its corner", P::hugeReading, P::miniStrip, huge,
         QRectF(936, 0, 504, 116), true, twoScreens, QRectF(936, 0, 504, 116), QRectF(936, 0, 504, 146),
         QRectF(936, 0, 504, 146)},
        {"large window on the second screen", P::iconPill, P::hugeReading, QRectF(1500, 20, 272, 64),
         QRectF(), false, twoScreens, QRectF(1500, -32, 504, 116), QRectF(1468, 28, 1864, 1024),
         std::nullopt},
        {"large window at least 650 high",
         P::miniStrip,
         P::hugeReading,
         fallback,
         QRectF(),
         false,
         {QRectF(0, 0, 1280, 700)},
         fallback,
         QRectF(28, 25, 1224, 650),
         std::nullopt},
        {"pill that would cross screens goes back onto the strip's screen edge", P::miniStrip, P::iconPill,
         QRectF(1300, 300, 504, 116), QRectF(), false, twoScreens, QRectF(1300, 300, 504, 116),
         QRectF(1168, 352, 272, 64), QRectF(936, 300, 504, 116)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = readNowOverlayTransitionFrames(c.from, c.to, c.panel, c.starting,
                                                           c.informationExpanded, c.screens);
        EXPECT_EQ(frames.miniStrip, c.miniStrip);
        EXPECT_EQ(frames.target, c.target);
        EXPECT_EQ(frames.backing, c.backing);
    }
}

TEST(OverlayGeometryTransitions, FirstFrameOfANewPanel)
{
    using P = ReadNowOverlayIdlePresentation;
    const QRectF fallback(240, 240, 504, 116);
    EXPECT_EQ(readNowOverlayFirstFrame(P::miniStrip, fallback, false, twoScreens), fallback);
    // The free strip keeps its top at 240 + 116 = 356, so the expanded one starts at 356 - 146 =
    // 210 and the pill below at 356 - 64 = 292.
    EXPECT_EQ(readNowOverlayFirstFrame(P::miniStrip, fallback, true, twoScreens), QRectF(240, 210, 504, 146));
    EXPECT_EQ(readNowOverlayFirstFrame(P::iconPill, fallback, false, twoScreens), QRectF(240, 292, 272, 64));
    EXPECT_EQ(readNowOverlayFirstFrame(P::hugeReading, fallback, false, twoScreens),
              QRectF(28, 28, 1384, 819));
    // Without screens the large window is centred on the strip's frame.
    EXPECT_EQ(readNowOverlayFirstFrame(P::hugeReading, fallback, false, {}), QRectF(-108, -27, 1200, 650));
}

} // namespace
