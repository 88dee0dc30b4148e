/*
 * Puts presentation states into the view model, loads a QML view and compares what is drawn, which
 * items show and which calls the recorder received. Clicks and keys only add names to the recorder
 * and leave the state alone, so a test changes the state itself when it needs another look. The
 * message card is also loaded by itself, with its properties given at load. The closing test needs
 * no window: it compares workspace states built from presentation states, which decide by content
 * whether two of them are equal.
 */
#include "Vevozozu/player-views/tests/ViewFixture.h"

namespace vz {
namespace {

using testing::playingState;

struct HugeReadingViewTest : ::testing::Test {
    void SetUp() override
    {
        // Ocean is dark, so a surface painted in the theme's colour would stand out from the
        // desktop's window colour that the tests expect.
        auto state = playingState(ReadNowBarTheme::ocean);
        state.presentation = ReadNowOverlayIdlePresentation::hugeReading;
        view.model.setState(state);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test looks
        // up items in a view that failed to load.
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowHugeReadingView.qml"), {}, QSize(900, 600)));
        // Calls made while loading are dropped, because the tests compare the whole list.
        view.recorder.calls.clear();
    }
    void showConfirmation()
    {
        // Starts from the current state, so the theme and the idle presentation from SetUp stay
        // and only the flag differs.
        auto state = view.model.state();
        state.isShowingStopConfirmation = true;
        view.setState(state);
    }
    testing::ViewFixture view;
};

TEST_F(HugeReadingViewTest, withoutReadingContentThePlaceholderShowsInTheSystemLook)
{
    EXPECT_TRUE(view.item("readNowHugeReadingPlaceholder")->isVisible());
    EXPECT_EQ(view.item("readNowHugeReadingPlaceholderTitle")->property("text").toString(),
              "Nothing Is Ready To Read");
    EXPECT_FALSE(view.item("readNowStopConfirmation")->isVisible());
    // The surface follows the desktop, not the (dark) Ocean theme.
    const QColor surface = view.pixel(view.item("readNowHugeReadingSurface"), QPointF(-300, -200));
    // rgb() leaves the alpha out, so only red, green and blue are compared.
    EXPECT_EQ(surface.rgb(), QGuiApplication::palette().color(QPalette::Window).rgb());
}

TEST_F(HugeReadingViewTest, theStopConfirmationCancelsOnTheDimmedAreaAndStopsOnItsButton)
{
    showConfirmation();
    QQuickItem* card = view.item("readNowStopConfirmation");
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(view.item("readNowMessageTitle")->property("text").toString(), "Stop Zero Zov?");
    EXPECT_FALSE(view.item("readNowMessageSymbol")->isVisible());
    QQuickItem* cancel = view.item("readNowMessageButton.0");
    QQuickItem* stop = view.item("readNowMessageButton.1");
    // Both pointers are dereferenced below, so a missing button must end the test here.
    ASSERT_TRUE(cancel && stop);
    EXPECT_EQ(cancel->property("text").toString(), "Cancel");
    EXPECT_EQ(stop->property("text").toString(), "Stop Playback");
    // Scene coordinates make the two positions comparable whatever items the buttons lie in.
    EXPECT_LT(cancel->mapToScene({}).x(), stop->mapToScene({}).x()) << "Cancel first, at the trailing edge";

    // Neutral system colours win over the materials: the window colour, not the theme's surface.
    EXPECT_EQ(view.item("readNowMessageCardBackground")->property("color").value<QColor>(),
              QGuiApplication::palette().color(QPalette::Window));
    // The property alone would miss an item opacity or something painted over the card; the
    // grabbed pixel shows the colour that results.
    EXPECT_EQ(view.pixel(card, QPointF(-150, 0)).rgb(),
              QGuiApplication::palette().color(QPalette::Window).rgb());

    // Offsets count from the item's centre. The cancel is only recorded and the confirmation stays
    // up, which is why the stop button can still be clicked next.
    view.click(view.item("readNowHugeReadingDimming"), QPointF(-380, -250));
    view.click(stop);
    view.click(card, QPointF(-100, -20)); // the card itself is no cancel area
    // Three clicks but two calls: a click on the card that fell through to the dimmed area would
    // add a second cancelStop.
    EXPECT_EQ(view.recorder.calls, (QStringList{"cancelStop", "confirmStop"}));
    EXPECT_FALSE(view.item("readNowHugeReadingPlaceholder")->parentItem()->isEnabled())
        << "content is disabled";
}

TEST_F(HugeReadingViewTest, escapeCancelsAndReturnStops)
{
    showConfirmation();
    view.window->requestActivate();
    // Keys sent to the window go to the item with active focus, so the confirmation must hold it
    // before Escape and Return are sent.
    view.item("readNowStopConfirmation")->forceActiveFocus();
    QTest::keyClick(view.window.get(), Qt::Key_Escape);
    QTest::keyClick(view.window.get(), Qt::Key_Return);
    view.settle();
    EXPECT_EQ(view.recorder.calls, (QStringList{"cancelStop", "confirmStop"}));
}

// An alert is opaque in every look, so the text behind it cannot compete with its own.
TEST(MessageViewTest, theCardIsOpaqueWithTheThemesTheSystemsMaterialsOrItsNeutralColours)
{
    // Four themes with three pairs of flags give twelve cards; the pair with both flags set is not
    // among them.
    for (ReadNowBarTheme theme : {ReadNowBarTheme::macOSPlain, ReadNowBarTheme::hearth,
                                  ReadNowBarTheme::ocean, ReadNowBarTheme::orvelsTheme})
        for (const auto& [materials, neutral] : {std::pair{false, false}, {true, false}, {false, true}}) {
            SCOPED_TRACE(rawValue(theme).toStdString() + (materials ? " materials" : "") +
                         (neutral ? " neutral" : ""));
            // Each combination gets its own fixture, since the flags are handed over as properties
            // at load.
            testing::ViewFixture view;
            view.model.setState(testing::playingState(theme));
            ASSERT_TRUE(view.load(QStringLiteral("ReadNowOverlayMessageView.qml"),
                                  {{"title", "Notice"},
                                   {"message", "Something happened."},
                                   {"usesSystemMaterials", materials},
                                   {"usesNeutralSystemColors", neutral},
                                   {"colors", QVariant::fromValue<QObject*>(view.model.colors())}}));
            EXPECT_EQ(view.item("readNowMessageCardBackground")->property("color").value<QColor>().alpha(),
                      255);
        }
}

TEST(MessageViewTest, aMessageWithoutSymbolOrActionsHasNeitherGapNorButtonRow)
{
    testing::ViewFixture view;
    // Neither symbol nor actions are passed. The message becomes 30 one-letter words, 60
    // characters with their spaces.
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowOverlayMessageView.qml"),
                          {{"title", "Notice"},
                           {"message", QString(60, QLatin1Char('w')).replace("ww", "w ")},
                           {"colors", QVariant::fromValue<QObject*>(view.model.colors())}}));
    EXPECT_FALSE(view.item("readNowMessageButtons")->isVisible());
    EXPECT_EQ(view.item("readNowMessageTitle")->mapToScene({}).x(), 18) << "texts start at the padding";
    EXPECT_EQ(view.root->width(), 360);
    const double oneLine = view.root->height();
    // Turning each "www" into "ww " makes 200 short words out of 600 letters, which gives the text
    // places to wrap.
    view.root->setProperty("message", QString(600, QLatin1Char('w')).replace("www", "ww "));
    view.settle();
    EXPECT_GT(view.root->height(), oneLine) << "a long message wraps and grows the card";
    EXPECT_EQ(view.root->width(), 360);
}

} // namespace
} // namespace vz

#include "Vevozozu/player-views/detail/ReadNowHugeReadingWorkspaceState.h"

namespace vz {
namespace {

// Each call makes a new object in which only the ID is set, so two requests with one ID differ as
// pointers and match in content.
std::shared_ptr<const TextInspectionPanelRequest> requestFor(QUuid id)
{
    auto request = std::make_shared<TextInspectionPanelRequest>();
    request->presentationID = id;
    return request;
}

TEST(HugeReadingWorkspaceStateTest, redrawsForNewContentOrConfirmationTextsNotForANewEqualRequest)
{
    const QUuid id = QUuid::createUuid();
    ReadNowOverlayPresentationState state;
    state.readNowOverlayReadingRequest = requestFor(id);
    const ReadNowHugeReadingWorkspaceState first(state);
    state.readNowOverlayReadingRequest = requestFor(id);
    EXPECT_EQ(ReadNowHugeReadingWorkspaceState(state), first) << "another object, the same content";
    state.readNowOverlayReadingRequest = requestFor(QUuid::createUuid());
    EXPECT_NE(ReadNowHugeReadingWorkspaceState(state), first);
    // Goes back to the first ID, so the changed message is the only difference from the first
    // state.
    state.readNowOverlayReadingRequest = requestFor(id);
    state.stopConfirmationMessage = QStringLiteral("changed");
    EXPECT_NE(ReadNowHugeReadingWorkspaceState(state), first);
    state.stopConfirmationMessage.clear();
    // A missing request counts as content too: it differs from the first state and equals a state
    // in which nothing was set.
    state.readNowOverlayReadingRequest.reset();
    EXPECT_NE(ReadNowHugeReadingWorkspaceState(state), first);
    EXPECT_EQ(ReadNowHugeReadingWorkspaceState(state),
              ReadNowHugeReadingWorkspaceState(ReadNowOverlayPresentationState()));
}

} // namespace
} // namespace vz
