/*
 * Loads the mini strip in a test window, feeds it presentation states and checks both directions:
 * what the state makes visible, and which calls come back from clicks, drags and accessibility
 * actions. The recorder keeps each call as a string of its name and arguments, such as
 * "stepSentence -1", so order and values are compared together. The shared fixture starts in the
 * Hearth theme with an empty recorder. Tests that need properties set at load, or the calls made
 * during it, build a ViewFixture of their own.
 */
#include "Vevozozu/player-views/ReadNowPageTextItem.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "platform/unicode/Unicode.h"

#include <QAccessible>
#include <functional>

namespace vz {
namespace {

using testing::playingState;

struct MiniStripViewTest : ::testing::Test {
    void SetUp() override
    {
        view.model.setState(playingState(ReadNowBarTheme::hearth));
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowMiniStripView.qml")));
        // Loading already reports the lane width, which would otherwise stand at the head of the
        // first list compared.
        view.recorder.calls.clear();
    }
    testing::ViewFixture view;
};

TEST_F(MiniStripViewTest, everyControlCallsItsActionsInOrder)
{
    // Each row holds an item's name and the complete list of calls for one click. The stepping
    // buttons wrap their step in interactionBegan and interactionEnded, so a missing or misplaced
    // bracket fails the row.
    const std::pair<const char*, QStringList> clicks[] = {
        {"readNowMiniStripPlayPause", {"togglePause"}},
        {"readNowMiniStripStop", {"stop"}},
        {"readNowMiniStripPreviousSentence", {"interactionBegan", "stepSentence -1", "interactionEnded"}},
        {"readNowMiniStripNextSentence", {"interactionBegan", "stepSentence 1", "interactionEnded"}},
        {"readNowPreviousPlaylistItem", {"interactionBegan", "stepQueue -1", "interactionEnded"}},
        {"readNowNextPlaylistItem", {}}, // the last item: disabled, drawn but inert
        {"readNowPlaylistPosition", {"openPlaylist"}},
        {"readNowMiniStripInformationDisclosure", {"toggleInformation"}},
        {"readNowPlayerCloseButton", {"close"}},
        {"readNowPlayerMinimizeButton", {"minimize"}},
        {"readNowPlayerBiggerButton", {"changePresentation 0 larger_player"}},
        {"readNowPlayerSmallerButton", {"changePresentation 2 smaller_player"}},
    };
    for (const auto& [name, expected] : clicks) {
        QQuickItem* control = view.item(name);
        ASSERT_TRUE(control) << name;
        EXPECT_TRUE(control->isVisible()) << name;
        // Cleared for each control, so a row sees only what its own click caused.
        view.recorder.calls.clear();
        view.click(control);
        EXPECT_EQ(view.recorder.calls, expected) << name;
    }
    // The empty row above shows that the click did nothing; this shows that the button is
    // disabled.
    EXPECT_FALSE(view.item("readNowNextPlaylistItem")->isEnabled());
}

// A screen reader meets each control once, as one button with one Press, not a button inside a button.
TEST_F(MiniStripViewTest, everyButtonIsExposedOnceWithOnePressAction)
{
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(view.window.get());
    ASSERT_TRUE(top);
    QStringList names;
    // The lambda calls itself, which needs a variable with a declared type that it can capture by
    // reference; auto would not do.
    const std::function<void(QAccessibleInterface*, bool)> visit = [&](QAccessibleInterface* node,
                                                                       bool insideButton) {
        const bool button = node->role() == QAccessible::Button;
        if (button) {
            const QString name = node->text(QAccessible::Name);
            names << name;
            EXPECT_FALSE(insideButton) << name.toStdString() << " lies inside another button";
            // A fatal assertion returns from this call of the lambda only: the node's children are
            // skipped, while the walk goes on with its siblings.
            ASSERT_TRUE(node->actionInterface()) << name.toStdString();
            EXPECT_EQ(node->actionInterface()->actionNames().count(QAccessibleActionInterface::pressAction()),
                      1)
                << name.toStdString();
        }
        // A null child is passed over. Once a button has been met, the flag stays true for
        // everything below it, so a button nested several levels deep is found too.
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i))
                visit(child, insideButton || button);
    };
    visit(top, false);
    // Without a lower bound, an empty accessibility tree would pass the checks on each button.
    EXPECT_GE(names.size(), 8);
    for (const QString& name : names)
        EXPECT_EQ(names.count(name), 1) << name.toStdString();

    // Press from a screen reader does what a click does.
    QAccessibleInterface* play =
        QAccessible::queryAccessibleInterface(view.item("readNowMiniStripPlayPause"));
    ASSERT_TRUE(play && play->actionInterface());
    view.recorder.calls.clear();
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view.recorder.calls, QStringList{"togglePause"});
}

TEST_F(MiniStripViewTest, roundButtonsTakeClicksInsideTheirCircleOnly)
{
    QQuickItem* play = view.item("readNowMiniStripPlayPause");
    // The offset from the centre is 11.5 both ways, about 16.3 along the diagonal, while the next
    // click is 7 from it. The circle's edge must lie between the two.
    view.click(play, QPointF(11.5, 11.5)); // the frame's corner, outside the circle
    EXPECT_TRUE(view.recorder.calls.isEmpty());
    view.click(play, QPointF(7, 0));
    EXPECT_EQ(view.recorder.calls, QStringList{"togglePause"});
}

TEST_F(MiniStripViewTest, aDisabledControlShowsNoHoverLightUntilItIsEnabledUnderThePointer)
{
    auto state = playingState(ReadNowBarTheme::hearth);
    state.canTogglePausePlayback = false;
    view.setState(state);
    QQuickItem* play = view.item("readNowMiniStripPlayPause");
    // The pointer moves only this once. When the control is enabled later, no new mouse event
    // arrives that could light it.
    QTest::mouseMove(view.window.get(), view.centre(play));
    view.settle();
    const auto hoverAlpha = [&] {
        // Relies on the hover light being the button's first child item; placing another item
        // before it would make this read the wrong colour.
        return play->childItems().first()->property("color").value<QColor>().alphaF();
    };
    EXPECT_EQ(hoverAlpha(), 0);
    state.canTogglePausePlayback = true;
    view.setState(state);
    EXPECT_GT(hoverAlpha(), 0.1) << "lit at once: the hover state followed the pointer while disabled";
}

TEST_F(MiniStripViewTest, aScrubDragBracketsTheMiniScrubberAroundTheScrub)
{
    QQuickItem* bar = view.item("readNowMiniStripScrubber");
    ASSERT_TRUE(bar);
    const QPoint start = bar->mapToScene(QPointF(1, bar->height() / 2)).toPoint();
    // 40 beyond the bar's right end, so the value has to be held at the total of 124.
    const QPoint end = bar->mapToScene(QPointF(bar->width() + 40, bar->height() / 2)).toPoint();
    QTest::mousePress(view.window.get(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view.window.get(), end);
    QTest::mouseRelease(view.window.get(), Qt::LeftButton, {}, end);
    view.settle();
    QStringList calls = view.recorder.calls;
    // Hover reports depend on how the pointer passes over the bar; without them the opening and
    // closing calls have fixed places in the list.
    calls.removeIf([](const QString& c) { return c.startsWith("scrubberHover"); });
    // Three opening and two closing calls make five, so the slices below cannot overlap. How many
    // changeScrub calls lie between them is left open.
    ASSERT_GE(calls.size(), 5);
    EXPECT_EQ(calls.mid(0, 3), (QStringList{"miniScrubberBegan", "beginScrub", "changeScrub 0"}));
    EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"commitScrub 124", "miniScrubberEnded"}))
        << "a drag beyond the end commits the total";
}

TEST_F(MiniStripViewTest, theStripGrowsForTheDetailsRowAndShowsOneChipPerDetail)
{
    EXPECT_EQ(view.root->height(), 116);
    EXPECT_EQ(view.root->width(), 504);
    EXPECT_FALSE(view.item("readNowMiniStripReadingDetails")->isVisible());
    auto state = playingState(ReadNowBarTheme::hearth);
    state.readNowOverlayMiniStripInformationExpanded = true;
    view.setState(state);
    // The details row adds 30 to the collapsed height of 116.
    EXPECT_EQ(view.root->height(), 146);
    EXPECT_TRUE(view.item("readNowMiniStripReadingDetails")->isVisible());
    QStringList texts;
    for (QQuickItem* chip : view.items("readNowDetailChip"))
        texts << chip->property("text").toString();
    // The list is compared in order, so a missing, extra or swapped chip fails. The last text ends
    // in a multiplication sign, not the letter x.
    EXPECT_EQ(texts, (QStringList{"Chunk 2 of 5", "Preparing next", "RTF: 0.8\u00D7"}));
    EXPECT_EQ(view.item("readNowMiniStripInformationDisclosure")->property("helpText").toString(),
              "Hide Reading Details");
}

TEST_F(MiniStripViewTest, theTextLaneReportsItsWidthAndNarrowsForABookBadge)
{
    // Only reports caused by the new badge may count.
    view.recorder.calls.clear();
    auto state = playingState(ReadNowBarTheme::hearth);
    state.bookReadingBadge =
        ReadNowOverlayBookBadge{QStringLiteral("book.fill"), QStringLiteral("Chapter 3"), true};
    view.setState(state);
    // last() must not be called on an empty list.
    ASSERT_FALSE(view.recorder.calls.isEmpty());
    // Takes what follows the first space, so "laneWidth 466" gives 466. The last report counts, as
    // the layout may pass through other widths first.
    const double narrowed = view.recorder.calls.last().section(' ', 1).toDouble();
    QQuickItem* badge = view.item("readNowMiniStripBookBadge");
    EXPECT_TRUE(badge->isVisible());
    // The badge and a gap of 6 come off the full lane of 466: a badge 60 wide would leave 400.
    EXPECT_NEAR(narrowed, 466 - badge->width() - 6, 0.5);

    // A second view is needed because the fixture's SetUp threw away the calls made during
    // loading. The exact list also shows that the width is reported once, not repeatedly.
    testing::ViewFixture fresh;
    fresh.model.setState(playingState(ReadNowBarTheme::paper));
    ASSERT_TRUE(fresh.load(QStringLiteral("ReadNowMiniStripView.qml")));
    EXPECT_EQ(fresh.recorder.calls, QStringList{"laneWidth 466"});
}

TEST_F(MiniStripViewTest, thePageTextKeepsTwoLinesAndTheHighlightMovesWithoutARelayout)
{
    // The cast gives access to the item's C++ counters for lines and layouts.
    auto* page = qobject_cast<ReadNowPageTextItem*>(view.item("readNowMiniStripPageText"));
    ASSERT_TRUE(page);
    EXPECT_LE(page->lineCount(), 2);
    EXPECT_EQ(page->text(),
              playingState(ReadNowBarTheme::hearth).readNowOverlayDisplayedAttributedText.text());
    const int layouts = page->layoutCount();
    auto state = playingState(ReadNowBarTheme::hearth);
    // The same characters with a new coloured range, so nothing that affects line breaking has
    // changed.
    AttributedText moved(state.readNowOverlayDisplayedAttributedText.text());
    moved.setForegroundColor({10, 5}, TextColor::systemBlue);
    state.readNowOverlayDisplayedAttributedText = moved;
    view.setState(state);
    EXPECT_EQ(page->layoutCount(), layouts) << "a moving word repaints only";

    // One word of 40 letters and then 100 groups of three, far more than two lines hold, with
    // spaces to break at.
    state.readNowOverlayDisplayedAttributedText =
        AttributedText(QString(40, QLatin1Char('w')) + QStringLiteral(" ") +
                       QString(400, QLatin1Char('m')).replace("mmmm", "mmm "));
    view.setState(state);
    EXPECT_EQ(page->lineCount(), 2) << "a third line is cut off";
    EXPECT_LE(page->height(), 42);
}

// A letter with 100,000 marks: the page keeps the text as read, and its layout is given the marks bounded,
// position for position.
TEST_F(MiniStripViewTest, aPageOfHostileMarksIsLaidOutBounded)
{
    auto* page = qobject_cast<ReadNowPageTextItem*>(view.item("readNowMiniStripPageText"));
    ASSERT_TRUE(page);
    const QString hostile =
        QStringLiteral("Read z") + QString(100'000, QChar(0x0301)) + QStringLiteral(" and on.");
    auto state = playingState(ReadNowBarTheme::hearth);
    state.readNowOverlayDisplayedAttributedText = AttributedText(hostile);
    view.setState(state);
    EXPECT_EQ(page->text(), hostile);
    const QString laidOut = page->laidOutText();
    // Equal length keeps each index valid in both strings, so a range given for the text as read
    // still meets the same letters in the text laid out.
    ASSERT_EQ(laidOut.size(), hostile.size());
    qsizetype longest = 0;
    for (const auto& cluster : unicode::graphemeClusters(laidOut))
        longest = std::max(longest, cluster.length);
    // A cluster is the letter and the marks joined to it, each one UTF-16 unit long here. Equality
    // checks both sides: the surplus marks no longer join the letter, and the permitted ones are
    // still there.
    EXPECT_EQ(longest, 1 + unicode::displayedMarksPerLetter);
    EXPECT_TRUE(laidOut.startsWith(QStringLiteral("Read z")));
    EXPECT_TRUE(laidOut.endsWith(QStringLiteral(" and on.")));
    EXPECT_LE(page->lineCount(), 2);
}

TEST_F(MiniStripViewTest, theMenuBarHostHasAnEmptyChromeRowAndFocusRingsFollowTheSelection)
{
    testing::ViewFixture menu;
    menu.model.setState(playingState(ReadNowBarTheme::hearth));
    // The host is passed at load, so this test needs a view of its own beside the fixture's.
    ASSERT_TRUE(menu.load(QStringLiteral("ReadNowMiniStripView.qml"),
                          {{"host", "menuBar"}, {"focusedControl", "informationDisclosure"}}));
    EXPECT_FALSE(menu.item("readNowMiniStripControlCluster")->isVisible());
    menu.click(menu.item("readNowMiniStripControlCluster"));
    // Looks only for calls containing "close", so others, such as the lane width reported at load,
    // do not matter.
    EXPECT_TRUE(menu.recorder.calls.filter("close").isEmpty()) << "the empty band takes no clicks";

    // The disclosure's ring is drawn in the accent; the sentence button's ring is there but clear.
    const auto ringAlpha = [&](const char* control) {
        // QML adds a suffix to the class name it generates for a component, so only the beginning
        // is compared. The border is an object of its own, from which the colour has to be read.
        for (QQuickItem* child : menu.item(control)->childItems())
            if (QString::fromLatin1(child->metaObject()->className()).startsWith("ReadNowFocusRing"))
                return child->property("border")
                    .value<QObject*>()
                    ->property("color")
                    .value<QColor>()
                    .alphaF();
        // Tells a control without any ring from one whose ring is clear, which gives 0.
        return -1.0f;
    };
    EXPECT_NEAR(ringAlpha("readNowMiniStripInformationDisclosure"), 0.9, 0.01);
    EXPECT_EQ(ringAlpha("readNowMiniStripPreviousSentence"), 0);
    // Taken while the ring is on the disclosure; moving the focus to a button within the navigator
    // must leave this size unchanged.
    const QSizeF before = menu.item("readNowMiniStripPlaylistNavigator")->size();
    menu.root->setProperty("focusedControl", "previousPlaylist");
    menu.settle();
    EXPECT_EQ(menu.item("readNowMiniStripPlaylistNavigator")->size(), before)
        << "focus never moves the layout";
}

TEST_F(MiniStripViewTest, fixedThemesPaintTheirCardAndDisabledControlsTheSecondaryColour)
{
    for (ReadNowBarTheme theme :
         {ReadNowBarTheme::hearth, ReadNowBarTheme::paper, ReadNowBarTheme::minimalBlack}) {
        // The same loaded strip goes through all three themes, so this also checks that its
        // colours follow a change of state.
        auto state = playingState(theme);
        state.outerStyle = ReadNowOuterStyle::plain;
        state.readNowOverlayPauseButtonSymbolName = QStringLiteral("play.fill");
        view.setState(state);
        QQuickItem* strip = view.root;
        // In the strip of 504 by 116, this offset from the centre is the point (452, 13).
        const QColor card = view.pixel(strip, QPointF(200, -45)); // the chrome row's empty right side
        // The mask removes the alpha byte, so only the colour channels are compared.
        EXPECT_EQ(card.rgb() & 0xFFFFFF,
                  readNowColor(readNowBarTheme::appearance(theme).barBackground, {}).rgb() & 0xFFFFFF)
            << rawValue(theme).toStdString();
    }
    // Reads the strip as the last pass of the loop left it, with play.fill as its symbol.
    EXPECT_EQ(view.item("readNowMiniStripPlayPause")->property("symbolOffsetX").toDouble(), 1)
        << "play.fill sits 1 pt right";
}

} // namespace
} // namespace vz

namespace vz {
namespace {

TEST(MiniStripPulseTest, anAccentPulseTransitionFlashesTheRingUnlessMotionIsReduced)
{
    for (bool reduceMotion : {false, true}) {
        // Each pass needs a new view, because reduceMotion is given at load.
        testing::ViewFixture view;
        view.model.setState(testing::playingState(ReadNowBarTheme::ocean));
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowMiniStripView.qml"), {{"reduceMotion", reduceMotion}}));
        EXPECT_FALSE(view.item("readNowCardPulseRing")->isVisible()) << "nothing when first shown";
        auto state = testing::playingState(ReadNowBarTheme::ocean);
        state.presentationTransitionID = 1;
        state.presentationTransitionEffect = ReadNowOverlaySizeTransitionEffect::accentPulse;
        view.model.setState(state);
        // Read directly after the state is set, with no wait between, because the flash is short.
        // With reduced motion the ring must not appear at all.
        EXPECT_EQ(view.item("readNowCardPulseRing")->isVisible(), !reduceMotion);
        // 200 ms leaves 80 ms to spare after the ring's 120 ms.
        QTest::qWait(200);
        EXPECT_FALSE(view.item("readNowCardPulseRing")->isVisible()) << "reset after 0.12 s";
        // A new transition ID alone must not flash the ring; the effect has to be accentPulse.
        state.presentationTransitionID = 2;
        state.presentationTransitionEffect = ReadNowOverlaySizeTransitionEffect::standard;
        view.model.setState(state);
        EXPECT_FALSE(view.item("readNowCardPulseRing")->isVisible());
    }
}

} // namespace
} // namespace vz
