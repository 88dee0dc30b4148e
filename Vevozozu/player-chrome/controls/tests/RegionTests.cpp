/*
 * Checks how registered regions, hover and the window's answers work together, and how a reporter
 * keeps its region up to date. The first tests fill a registry by hand and ask it, or a hosting
 * view over it, about single points. The ReporterTest cases instead put a reporter item into real
 * windows and read what it wrote to the registry. Each test has its own registry, so nothing
 * passes through the shared one that a reporter starts with.
 */
#include "Vevozozu/player-chrome/controls/detail/ReadNowOverlayInteractionHostingView.h"
#include "Vevozozu/player-chrome/controls/detail/ReadNowPlayerChromeInteractionRegionReporter.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace vz {
namespace {

using Region = ReadNowPlayerChromeInteractionRegions::Region;
using Target = ReadNowControlHitTarget;

int windowA = 0, windowB = 1; // stand-ins for two windows, compared by address

TEST(InteractionRegionsTest, aPressHitsAControlOnlyInsideItsShapeInItsOwnWindow)
{
    ReadNowPlayerChromeInteractionRegions regions{nullptr};
    regions.setRegion(QUuid::createUuid(),
                      {"miniStrip.close", &windowA, Target::circle(24), QRectF(100, 10, 24, 24)});
    regions.setRegion(QUuid::createUuid(),
                      {"pill", &windowA, Target::roundedRectangle(40, 20, 7), QRectF(0, 50, 40, 20)});
    // The circle follows the reported frame, not the target's diameter.
    regions.setRegion(QUuid::createUuid(),
                      {"squeezed", &windowA, Target::circle(24), QRectF(200, 0, 10, 30)});
    // The point tried on this region, (300, 12), is the circle's centre: distance 0 equals radius
    // 0, so a test that counts the edge as inside needs the zero width ruled out separately.
    regions.setRegion(QUuid::createUuid(), {"flat", &windowA, Target::circle(24), QRectF(300, 0, 0, 24)});
    // The first circle has its centre at (112, 22) and radius 12, so (112, 10) lies exactly on it
    // and (101, 11), about 15.6 away, does not hit. The pill's corner curve is centred on (7, 57)
    // with radius 7; (0.5, 50.5) is about 9.2 from there. The squeezed circle has radius 5, the
    // shorter side halved; with the target's 12, (205, 3) would hit.
    struct Case {
        QPointF point;
        const void* window;
        QStringList tokens;
    } cases[] = {
        {{112, 22}, &windowA, {"miniStrip.close"}},
        {{112, 10}, &windowA, {"miniStrip.close"}}, // on the circle counts as inside
        {{101, 11}, &windowA, {}},                  // the frame's corner lies outside the circle
        {{112, 22}, &windowB, {}},                  // another window's regions never block a drag
        {{20, 60}, &windowA, {"pill"}},
        {{0.5, 50.5}, &windowA, {}}, // beyond the corner curve
        {{1, 60}, &windowA, {"pill"}},
        {{205, 15}, &windowA, {"squeezed"}},
        {{205, 3}, &windowA, {}},
        {{300, 12}, &windowA, {}}, // a zero-width circle never hits
    };
    for (const auto& c : cases)
        EXPECT_EQ(regions.interactiveTokens(c.point, c.window), c.tokens)
            << c.point.x() << "," << c.point.y();
}

TEST(InteractionRegionsTest, aHoveredControlBlocksEveryDragAndEveryZoomInEveryWindow)
{
    ReadNowPlayerChromeInteractionRegions regions{nullptr};
    const ReadNowOverlayInteractionHostingView host(regions);
    EXPECT_TRUE(host.mouseDownCanMoveWindow({5, 5}, &windowA, true, true));
    EXPECT_TRUE(host.doubleClickZoomsWindow({5, 5}, &windowA, 2, true, 28));
    regions.setHovered("hugeReading.smaller", true);
    // No region is registered here and the point is far off in the other window, so the answer
    // comes from hover alone; the prefix tells such a token from a region's.
    EXPECT_EQ(regions.interactiveTokens({900, 900}, &windowB), QStringList{"hover:hugeReading.smaller"});
    EXPECT_FALSE(host.mouseDownCanMoveWindow({5, 5}, &windowA, true, true));
    EXPECT_FALSE(host.doubleClickZoomsWindow({5, 5}, &windowA, 2, true, 28));
    regions.setHovered("hugeReading.smaller", false);
    EXPECT_TRUE(host.mouseDownCanMoveWindow({5, 5}, &windowA, true, true));
}

TEST(InteractionRegionsTest, onlyAPlainDoubleClickInTheTitleStripOfATitledWindowZooms)
{
    ReadNowPlayerChromeInteractionRegions regions{nullptr};
    regions.setRegion(QUuid::createUuid(),
                      {"hugeReading.close", &windowA, Target::circle(24), QRectF(10, 2, 24, 24)});
    const ReadNowOverlayInteractionHostingView host(regions);
    // The strip's lower edge counts as inside: with a strip of 28, y 28 zooms and y 29 does not.
    // The point (22, 14) lies in the strip but is the centre of the close button, which claims it.
    struct Case {
        QPointF point;
        int clicks;
        bool titled;
        double strip;
        bool zooms;
    } cases[] = {
        {{200, 10}, 2, true, 28, true},  {{200, 28}, 2, true, 28, true},  {{200, 29}, 2, true, 28, false},
        {{200, 10}, 3, true, 28, false}, {{200, 10}, 1, true, 28, false}, {{200, 10}, 2, false, 28, false},
        {{22, 14}, 2, true, 28, false},  {{200, 10}, 2, true, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.doubleClickZoomsWindow(c.point, &windowA, c.clicks, c.titled, c.strip), c.zooms)
            << c.point.x() << "," << c.point.y() << " clicks " << c.clicks;
    // A press on the control stays with it; elsewhere the window's own answer holds, also for other buttons.
    EXPECT_FALSE(host.mouseDownCanMoveWindow({22, 14}, &windowA, true, true));
    EXPECT_TRUE(host.mouseDownCanMoveWindow({22, 14}, &windowA, false, true));
    EXPECT_FALSE(host.mouseDownCanMoveWindow({200, 14}, &windowA, true, false));
    EXPECT_FALSE(ReadNowOverlayInteractionHostingView::needsPanelToBecomeKey(true, true));
    EXPECT_TRUE(ReadNowOverlayInteractionHostingView::needsPanelToBecomeKey(false, true));
}

// Members are built in the order they are declared and destroyed in reverse, so the application
// must stay ahead of the windows. Reporters are locals of the test body and go before the
// fixture's registry, which their destructor still uses.
struct ReporterTest : ::testing::Test {
    struct Application {
        Application() { testing::ensureGuiApplication(); }
    } application; // before the windows
    ReadNowPlayerChromeInteractionRegions regions{nullptr};
    ReadNowControlHitShape shape;
    QQuickWindow first, second;

    std::unique_ptr<ReadNowPlayerChromeInteractionRegionReporter> reporter(QString token)
    {
        // The registry is swapped before the item joins a window. Until then each setter's report
        // returns early, so nothing is registered, whatever the order of the other calls.
        auto item = std::make_unique<ReadNowPlayerChromeInteractionRegionReporter>();
        item->setRegistry(&regions);
        item->setTarget(&shape);
        item->setToken(std::move(token));
        item->setPosition({30, 40});
        item->setSize({24, 24});
        return item;
    }
};

TEST_F(ReporterTest, aReporterKeepsOneRegistrationWhileInAWindowAndDropsItWhenDisabledMovedOrGone)
{
    auto item = reporter(QStringLiteral("miniStrip.smaller"));
    EXPECT_TRUE(regions.regions().isEmpty()) << "not in a window yet";

    item->setParentItem(first.contentItem());
    ASSERT_EQ(regions.regions().size(), 1);
    const Region region = regions.regions().value(item->registrationID());
    EXPECT_EQ(region.token, "miniStrip.smaller");
    EXPECT_EQ(region.windowID, &first);
    EXPECT_EQ(region.frame, QRectF(30, 40, 24, 24));
    EXPECT_FALSE(regions.interactiveTokens({42, 52}, &first).isEmpty());

    item->setIsEnabled(false);
    EXPECT_TRUE(regions.regions().isEmpty()) << "a disabled control counts as background";
    item->setIsEnabled(true);
    // Hiding the parent changes the item's own effective visibility, and that change makes it
    // report. The windows are never shown, so this does not depend on a frame being drawn.
    first.contentItem()->setVisible(false);
    EXPECT_TRUE(regions.regions().isEmpty()) << "and so does a hidden one";
    first.contentItem()->setVisible(true);
    EXPECT_EQ(regions.regions().size(), 1);

    // The registration ID stays with the item for life, so a move replaces the old entry instead
    // of adding a second.
    item->setParentItem(second.contentItem());
    ASSERT_EQ(regions.regions().size(), 1);
    EXPECT_EQ(regions.regions().value(item->registrationID()).windowID, &second);
    EXPECT_TRUE(regions.interactiveTokens({42, 52}, &first).isEmpty());

    // The destructor removes the region while the item is still in the second window.
    item.reset();
    EXPECT_TRUE(regions.regions().isEmpty());
}

TEST_F(ReporterTest, aReporterWithoutATokenIsUnidentifiedAndOneWithoutATargetRegistersNothing)
{
    auto unnamed = reporter({});
    unnamed->setParentItem(first.contentItem());
    EXPECT_EQ(regions.regions().value(unnamed->registrationID()).token, "unidentified");

    // The unnamed item is still registered at this point, so the check is by ID and not for an
    // empty registry.
    auto bare = reporter(QStringLiteral("bare"));
    bare->setTarget(nullptr);
    bare->setParentItem(first.contentItem());
    EXPECT_FALSE(regions.regions().contains(bare->registrationID()));
}

} // namespace
} // namespace vz
