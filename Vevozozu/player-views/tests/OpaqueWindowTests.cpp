// Without a compositing manager a window's translucent pixels show black: the player's own window draws
// its card opaque and square, a sample of the player inside another view keeps its look, and the views
// follow the manager as it stops and starts.
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include <QSignalSpy>

namespace vz {
namespace {

using testing::playingState;

ReadNowOverlayPresentationState translucentCard()
{
    ReadNowOverlayPresentationState state = playingState(ReadNowBarTheme::hearth);
    state.barBackgroundOpacity = 0.5;
    return state;
}

TEST(OpaqueWindowTest, onlyAWindowOfItsOwnOnADesktopWithoutAManagerIsOpaque)
{
    testing::ensureGuiApplication();
    const struct {
        bool fillsWindow, composited, opaque;
    } cases[] = {
        {true, false, true},
        {true, true, false},
        {false, false, false}, // a sample inside another window blends within that window
        {false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fills " << c.fillsWindow << ", composited " << c.composited);
        InMemoryDesktopCompositing compositing(c.composited);
        ReadNowSystemAppearance system(nullptr, &compositing);
        ReadNowPlayerViewModel model(system);
        model.setState(translucentCard());
        model.setFillsWindow(c.fillsWindow);
        EXPECT_EQ(model.opaqueWindow(), c.opaque);
        EXPECT_EQ(model.cardFillOpacity(), c.opaque ? 1.0 : readNowCard::fillOpacity(0.5));
    }
}

TEST(OpaqueWindowTest, theViewModelFollowsTheManagerAsItStopsAndStarts)
{
    testing::ensureGuiApplication();
    InMemoryDesktopCompositing compositing(true);
    ReadNowSystemAppearance system(nullptr, &compositing);
    ReadNowPlayerViewModel model(system);
    model.setFillsWindow(true);
    QSignalSpy changes(&model, &ReadNowPlayerViewModel::stateChanged);
    compositing.setComposited(false);
    EXPECT_TRUE(model.opaqueWindow());
    EXPECT_EQ(changes.size(), 1);
    compositing.setComposited(true);
    EXPECT_FALSE(model.opaqueWindow());
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(ReadNowSystemAppearance().translucentWindows()) << "no watcher counts as composited";
}

struct OpaqueWindowViewTest : ::testing::Test {
    void SetUp() override
    {
        view.model.setState(translucentCard());
        view.model.setFillsWindow(true);
    }
    QQuickItem* card() { return view.item("readNowCardFill"); }
    testing::ViewFixture view;
};

TEST_F(OpaqueWindowViewTest, theMiniStripsCardIsSquareAndOpaqueWithoutAManager)
{
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowMiniStripView.qml")));
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->property("radius").toDouble(), 18);
    EXPECT_LT(card()->property("color").value<QColor>().alphaF(), 1);

    view.compositing.setComposited(false);
    view.settle();
    EXPECT_EQ(card()->property("radius").toDouble(), 0);
    EXPECT_EQ(card()->property("color").value<QColor>().alpha(), 255);
    // The corner pixel is the card's own colour, as a pixel further along the edge is; the offscreen grab
    // has no alpha, so a transparent corner reads black.
    const auto corner = [&](const QImage& drawn) { return drawn.pixelColor(0, drawn.height() - 1); };
    const auto alongTheEdge = [&](const QImage& drawn) { return drawn.pixelColor(30, drawn.height() - 1); };
    const QImage square = view.grab();
    EXPECT_EQ(corner(square), alongTheEdge(square));
    EXPECT_NE(corner(square), QColor(Qt::black));

    view.compositing.setComposited(true);
    view.settle();
    EXPECT_EQ(card()->property("radius").toDouble(), 18);
    const QImage rounded = view.grab();
    EXPECT_EQ(corner(rounded), QColor(Qt::black)) << "rounded again, the corner left transparent";
    EXPECT_NE(alongTheEdge(rounded), QColor(Qt::black));
}

TEST_F(OpaqueWindowViewTest, theLargeViewsSurfaceFillsItsWindowWithoutAManager)
{
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowHugeReadingView.qml"), {}, QSize(720, 460)));
    QQuickItem* surface = view.item("readNowHugeReadingSurface");
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->x(), 8);
    view.compositing.setComposited(false);
    view.settle();
    EXPECT_EQ(surface->x(), 0);
    EXPECT_EQ(surface->size(), QSizeF(720, 460));
    const QImage drawn = view.grab();
    // Just inside the outline, where the margin was: the surface's colour, not a transparent black.
    EXPECT_EQ(drawn.pixelColor(2, 2), drawn.pixelColor(40, 40));
    EXPECT_NE(drawn.pixelColor(2, 2), QColor(Qt::black));
}

TEST_F(OpaqueWindowViewTest, theSettingsSampleInsideAnotherWindowKeepsItsTranslucentCard)
{
    view.providesPlayer = false;
    view.compositing.setComposited(false);
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowBarStaticPreview.qml"), {{"style", "thumbnail"}}));
    QQuickItem* sample = card();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->property("radius").toDouble(), 18);
}

} // namespace
} // namespace vz
