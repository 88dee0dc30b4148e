/*
 * Drives one ReadNowPlayerViewModel directly, without a view, and checks it from two sides.
 * Gesture calls are compared with the ordered strings that the ActionRecorder collected through
 * the actions it gave the model. Overlay states passed to setState are compared with the texts,
 * colours and chips the model then derives. gtest builds a new fixture for each test, so recorded
 * calls and the dark override do not carry over, but the application palette is shared by the
 * process and has to be put back by hand.
 */
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/tests/ActionRecorder.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

struct ViewModelTest : ::testing::Test {
    static void SetUpTestSuite() { testing::ensureGuiApplication(); }
    void SetUp() override
    {
        // Pins the light scheme, so the colour expectations do not depend on the desktop the tests
        // run on.
        system.setDarkOverride(false);
        model.setActions(recorder.actions());
    }
    // Declared before the model because members are built in declaration order and the model is
    // constructed from it.
    ReadNowSystemAppearance system;
    ReadNowPlayerViewModel model{system};
    testing::ActionRecorder recorder;
};

TEST_F(ViewModelTest, stepsAreInteractionsAndScrubsBracketTheMiniScrubber)
{
    model.stepSentence(-1);
    model.stepQueueItem(1);
    model.miniScrubBegan();
    model.scrubChanged(4.5);
    model.miniScrubCommitted(5);
    model.changePresentation(QStringLiteral("hugeReading"), QStringLiteral("bigger"));
    // An unknown presentation name has to be dropped whole: the expected list ends with the call
    // before this one.
    model.changePresentation(QStringLiteral("nonsense"), QStringLiteral("ignored"));
    EXPECT_EQ(
        recorder.calls,
        (QStringList{"interactionBegan", "stepSentence -1", "interactionEnded", "interactionBegan",
                     "stepQueue 1", "interactionEnded", "miniScrubberBegan", "beginScrub", "changeScrub 4.5",
                     "commitScrub 5", "miniScrubberEnded", "changePresentation 0 bigger"}));
}

TEST_F(ViewModelTest, theLaneWidthIsReportedOncePerNewPixelAlignedWidth)
{
    // At scale 2 widths snap to half units: 466.2 becomes 932 pixels, so 466, and 300.26 becomes
    // 601 pixels, so 300.5. The repeats of 466 and the zero, negative and infinite widths must
    // report nothing.
    for (double width : {466.2, 466.2, 466.0, 0.0, -3.0, qInf(), 300.26})
        model.textLaneWidthChanged(width, 2);
    EXPECT_EQ(recorder.calls, (QStringList{"laneWidth 466", "laneWidth 300.5"}));
}

TEST_F(ViewModelTest, navigatorPositionFallsBackToOneOfOneForASingleItemPlaylist)
{
    ReadNowOverlayPresentationState state;
    state.readNowOverlayPlaylistNavigator.itemCount = 1;
    model.setState(state);
    EXPECT_EQ(model.navigatorPositionText(), "1/1");
    EXPECT_EQ(model.navigatorPositionAccessibilityValue(), "1 of 1");
    // With three items and no queue position there is nothing to fall back to, unlike the single
    // item above.
    state.readNowOverlayPlaylistNavigator.itemCount = 3;
    model.setState(state);
    EXPECT_FALSE(model.hasNavigatorPosition());
    EXPECT_EQ(model.navigatorPositionAccessibilityValue(), "Empty");
    // The position's index counts from zero, so 0 of 12 reads as "1/12".
    state.readNowOverlayQueueNavigationPosition = ReadNowOverlayQueueNavigationPosition{0, 12};
    model.setState(state);
    EXPECT_EQ(model.navigatorPositionText(), "1/12");
    EXPECT_EQ(model.navigatorPositionAccessibilityValue(), "1 of 12");
}

TEST_F(ViewModelTest, outlineAndColoursFollowTheThemeAndTheSystemScheme)
{
    ReadNowOverlayPresentationState state;
    state.applyTheme(ReadNowBarTheme::hearth);
    state.barBackgroundOpacity = 0.05;
    state.edgeOutlineRecipe = ReadNowOverlayEdgeOutlineRecipe::forStyle(ReadNowOverlayBarOutlineStyle::quiet);
    model.setState(state);
    EXPECT_EQ(model.colors()->barBackground(), QColor(0x2A1911));
    EXPECT_EQ(model.outlineColor(), QColor(0xF49741));
    EXPECT_NEAR(model.outlineOpacity(), 0.3, 1e-12);
    EXPECT_EQ(model.cardFillOpacity(), 0.1);
    EXPECT_FALSE(model.colors()->isLightSurface());

    state.applyTheme(ReadNowBarTheme::macOSPlain);
    model.setState(state);
    EXPECT_EQ(model.outlineColor(), model.colors()->systemSeparator()) << "platform-native: the separator";
    EXPECT_TRUE(model.colors()->isLightSurface());
    int changes = 0;
    // Connected after the earlier setState calls, so only the scheme switch and the repeated state
    // can be counted.
    QObject::connect(&model, &ReadNowPlayerViewModel::stateChanged, [&] { ++changes; });
    system.setDarkOverride(true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(model.colors()->isLightSurface());
    model.setState(state);
    EXPECT_EQ(changes, 1) << "an equal state notifies nobody";

    // A new desktop palette reaches the colours.
    const QPalette before = QGuiApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Highlight, QColor(0x12AB34));
    QGuiApplication::setPalette(palette);
    // Lets the palette change be delivered before the accent is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.colors()->accent(), QColor(0x12AB34));
    QGuiApplication::setPalette(before);
    QCoreApplication::processEvents();
}

TEST_F(ViewModelTest, detailChipsCarryTheirColourAndHelp)
{
    ReadNowOverlayPresentationState state;
    state.applyTheme(ReadNowBarTheme::ocean);
    state.readNowOverlayDisplayedDetail =
        QStringLiteral("Preparing next \u2022 current 0:03 \u2022 RTF 0.9\u00D7");
    model.setState(state);
    const QVariantList chips = model.detailChips();
    // An ASSERT, since both chips are indexed below. The three bullet-separated parts give two
    // chips: the first is "Preparing next", the second carries the RTF help.
    ASSERT_EQ(chips.size(), 2);
    const QVariantMap preparing = chips[0].toMap();
    EXPECT_EQ(preparing["text"].toString(), "Preparing next");
    const QColor expected = readNowColorWithOpacity(QColor(0x00C7BE), 0.95);
    EXPECT_EQ(preparing["color"].value<QColor>(), expected);
    EXPECT_TRUE(preparing["help"].toString().isEmpty());
    EXPECT_TRUE(chips[1].toMap()["help"].toString().startsWith("RTF means Real-Time Factor."));
}

} // namespace
} // namespace vz
