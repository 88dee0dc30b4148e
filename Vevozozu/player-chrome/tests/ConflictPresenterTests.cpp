// The conflict presenter on fake panels: which content the panel shows, the queue of notices behind the
// chooser and behind each other, the cue, the placement over the player, dragged positions and screens.

#include "Vevozozu/player-chrome/tests/ChromeFixture.h"

#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"

using namespace vz;
using namespace vz::testing;
using Kind = MenuBarActionFeedback::Kind;

namespace {

class ConflictPresenter : public ChromeTest {
protected:
    QStringList queuedTitles() const
    {
        QStringList titles;
        for (const auto& f : presenter->queuedFeedback())
            titles << f.title;
        return titles;
    }
    // Empty when no notice is active, so comparing with a title also checks that there is one.
    QString activeTitle() const
    {
        return presenter->activeFeedback() ? presenter->activeFeedback()->title : QString();
    }
};

// Covers the life of the queue: the first notice shows at once, later ones wait, and each
// acknowledgement brings up the next until the panel goes away.
TEST_F(ConflictPresenter, NoticesQueueOneAtATimeAndEqualOnesAreDropped)
{
    presenter->present(notice("A"));
    ASSERT_TRUE(panel());
    EXPECT_EQ(cues, 1);
    EXPECT_EQ(panel()->notice, notice("A"));
    EXPECT_TRUE(panel()->visible);

    // Equal to the active one, or to a queued one: nothing changes, no cue.
    presenter->present(notice("B"));
    presenter->present(notice("A"));
    presenter->present(notice("B"));
    EXPECT_EQ(cues, 1);
    EXPECT_EQ(activeTitle(), "A");
    EXPECT_EQ(queuedTitles(), QStringList{"B"});
    // Same title, other kind: a different notice.
    presenter->present(notice("B", Kind::bookReadingSuspension));
    EXPECT_EQ(queuedTitles(), (QStringList{"B", "B"}));

    // Stands for the user's click: it runs the callback the presenter handed over with the notice.
    panel()->onAcknowledge();
    EXPECT_EQ(activeTitle(), "B");
    EXPECT_EQ(panel()->notice, notice("B"));
    EXPECT_EQ(cues, 2);
    // This one brings up the book notice that shares the title B, and the next empties the queue.
    // The cue has then sounded three times, once for each notice shown.
    panel()->onAcknowledge();
    panel()->onAcknowledge();
    EXPECT_FALSE(presenter->activeFeedback());
    EXPECT_FALSE(panel());
    EXPECT_EQ(cues, 3);
}

TEST_F(ConflictPresenter, TheChooserPushesANoticeBackAndItReturnsWhereItWasDragged)
{
    presenter->present(notice("A"));
    // The drag is reported to the presenter, which is how it learns of a position chosen by the
    // user.
    panel()->dragTo(QPointF(100, 500));
    ASSERT_EQ(presenter->userMovedFrame()->topLeft(), QPointF(100, 500));

    presenter->showConflictChooser(*state);
    EXPECT_TRUE(presenter->isShowingConflict());
    EXPECT_FALSE(presenter->activeFeedback());
    EXPECT_EQ(queuedTitles(), QStringList{"A"});
    // The dragged position belonged to the notice, so it is set aside as the interrupted frame and
    // the chooser does not inherit it.
    EXPECT_FALSE(presenter->userMovedFrame());
    EXPECT_EQ(presenter->interruptedFeedbackFrame()->topLeft(), QPointF(100, 500));
    ASSERT_TRUE(panel()->chooser);
    // The limits are the panel heights for no added reads and for three or more, so the chooser
    // can grow between them at a fixed width.
    EXPECT_EQ(panel()->minimum, QSizeF(360, 264));
    EXPECT_EQ(panel()->maximum, QSizeF(360, 408));
    EXPECT_EQ(cues, 2);

    // Notices wait silently behind the chooser.
    presenter->present(notice("B"));
    EXPECT_EQ(cues, 2);
    EXPECT_TRUE(panel()->chooser);

    presenter->hideConflictChooser();
    // A went back into the queue ahead of B, so it returns first, at its old position, and sounds
    // the cue again because it is shown anew.
    EXPECT_EQ(activeTitle(), "A");
    EXPECT_EQ(panel()->currentFrame.topLeft(), QPointF(100, 500));
    EXPECT_EQ(queuedTitles(), QStringList{"B"});
    EXPECT_EQ(cues, 3);

    // Hiding a chooser that is not shown changes nothing.
    const QStringList log = panel()->log;
    presenter->hideConflictChooser();
    EXPECT_EQ(panel()->log, log);
    EXPECT_EQ(activeTitle(), "A");
}

TEST_F(ConflictPresenter, ShowingTheChooserAgainRendersAFreshViewWithTheCueAndKeepsTheDraggedPosition)
{
    state->conflicts().setPendingPlaybackConflictRequest(conflictRequest(QStringLiteral("First read")));
    presenter->showConflictChooser(*state);
    // Holding the shared pointer keeps the first chooser alive, so the comparison below cannot be
    // fooled by a new object at the same address.
    const auto first = panel()->chooser;
    // View state of this one chooser. It must not carry over, which shows that the second call
    // builds a new model and does not reuse the old.
    first->setShowingHelp(true);
    panel()->dragTo(QPointF(40, 60));
    presenter->showConflictChooser(*state);
    EXPECT_NE(panel()->chooser, first);
    EXPECT_FALSE(panel()->chooser->isShowingHelp());
    EXPECT_EQ(cues, 2);
    EXPECT_EQ(panel()->currentFrame.topLeft(), QPointF(40, 88)); // kept, fitted above the bottom reserve
    // Only the content is replaced; the same panel serves both calls.
    EXPECT_EQ(panels.size(), 1u);

    presenter->hideConflictChooser();
    EXPECT_FALSE(panel());
    EXPECT_FALSE(presenter->userMovedFrame());
}

TEST_F(ConflictPresenter, AcknowledgingABookReadingNoticeWithdrawsEveryOneOfItsKind)
{
    // The state holds its own record of the suspension besides the notices in the presenter.
    // Acknowledging has to clear both, or the state would still report a suspension the user has
    // dismissed.
    state->player().setBookReadingSuspensionNotice(BookReadingSuspensionReason{});
    presenter->present(notice("Book 1", Kind::bookReadingSuspension));
    presenter->present(notice("Read"));
    presenter->present(notice("Book 2", Kind::bookReadingSuspension));
    panel()->onAcknowledge();
    EXPECT_FALSE(state->player().bookReadingSuspensionNotice());
    // Book 2 was queued behind Read, yet it goes together with Book 1, so Read is the only one
    // left to show.
    EXPECT_EQ(activeTitle(), "Read");
    EXPECT_TRUE(queuedTitles().isEmpty());

    // Withdrawn from outside while a read-action notice shows: only the queue loses book notices.
    presenter->present(notice("Book 3", Kind::bookReadingSuspension));
    presenter->withdrawBookReadingSuspensionFeedback();
    EXPECT_EQ(activeTitle(), "Read");
    EXPECT_TRUE(queuedTitles().isEmpty());
}

TEST_F(ConflictPresenter, APanelClosedFromOutsideComesBackAtOnceWithoutTheCue)
{
    presenter->showConflictChooser(*state);
    FakeMessagePanel* closed = panel();
    // Plays the window system closing the panel while the chooser is still wanted. The presenter
    // answers within this call with a new panel, already visible, and the cue count stays at the
    // one from the first showing.
    closed->onWillClose();
    ASSERT_TRUE(panel());
    EXPECT_NE(panel(), closed);
    EXPECT_TRUE(panel()->chooser);
    EXPECT_TRUE(panel()->visible);
    EXPECT_EQ(cues, 1);
}

TEST_F(ConflictPresenter, ThemeRefreshRedrawsANoticeAndPinsFixedThemesLight)
{
    presenter->present(notice("A"));
    EXPECT_FALSE(panel()->lightPinned); // the default theme follows the system
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::ocean);
    // The redraw is asked for explicitly after the theme is written. It hands the new theme to the
    // notice and pins the light appearance, and being no new message it plays no cue.
    presenter->refreshAppearance(*state);
    EXPECT_TRUE(panel()->lightPinned);
    EXPECT_EQ(panel()->noticeTheme, ReadNowBarTheme::ocean);
    EXPECT_EQ(cues, 1);
}

// The notice still becomes the active one, but no panel is made for it.
TEST_F(ConflictPresenter, WithoutAStateNothingRenders)
{
    presenter->setAppState(nullptr);
    presenter->present(notice("A"));
    EXPECT_FALSE(panel());
    EXPECT_EQ(activeTitle(), "A");
}

// ----- placement

struct PlacementCase {
    const char* name;
    // In order of preference. The first case fills in both a visible and a last known frame, the
    // second both a last known frame and a mini strip, and the earlier source wins each time.
    std::optional<QRectF> visiblePanel, lastKnown, miniStrip;
    QList<QRectF> screens;
    // Sets the chooser's height and with it the lower edge: around a centre at y 458, two reads
    // give 458 - 370 / 2 = 273 and five give 458 - 408 / 2 = 254.
    int addedReads;
    QRectF expected;
};

class ChooserPlacement : public ChromeTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ChooserPlacement, CentresOnThePlayerInsideItsScreen)
{
    const PlacementCase& c = GetParam();
    frames->visiblePanel = c.visiblePanel;
    frames->lastKnown = c.lastKnown;
    frames->miniStrip = c.miniStrip;
    // All inputs are set before the chooser is shown, since a panel takes its screen when it is
    // made and is placed as it is shown.
    screens = c.screens;
    addAutomaticallyAdded(c.addedReads);
    presenter->showConflictChooser(*state);
    EXPECT_EQ(panel()->currentFrame, c.expected);
}

const QRectF mainScreen(0, 0, 1440, 875);
// Starts where the main screen ends, but reaches up to 1080 and not 875, so a player can lie above
// one screen and still touch the other.
const QRectF rightScreen(1440, 0, 1920, 1080);

// The y axis points up, so the smallest y is the bottom edge. In betweenDisplays the player's
// centre is (1452, 1108), above both screens, and its frame overlaps only the right one. Centring
// would give (1272, 976); fitting 12 inside that screen gives x 1440 + 12 = 1452 and y 1080 - 12 -
// 264 = 804. In shortScreen the height goes from 408 to 300 and then to 300 - 24 = 276. In
// noScreens the player is not followed, which would have given (540, 326).
INSTANTIATE_TEST_SUITE_P(Cases, ChooserPlacement,
                         ::testing::Values(
                             // Player at (468, 400) 504 x 116: centre (720, 458).
                             PlacementCase{"visiblePlayer",
                                           QRectF(468, 400, 504, 116),
                                           QRectF(0, 0, 10, 10),
                                           std::nullopt,
                                           {mainScreen},
                                           0,
                                           QRectF(540, 326, 360, 264)},
                             PlacementCase{"hiddenPlayerLastKnown",
                                           std::nullopt,
                                           QRectF(100, 500, 504, 116),
                                           QRectF(900, 100, 504, 116),
                                           {mainScreen},
                                           0,
                                           QRectF(172, 426, 360, 264)},
                             PlacementCase{"miniStripOnly",
                                           std::nullopt,
                                           std::nullopt,
                                           QRectF(900, 300, 504, 116),
                                           {mainScreen},
                                           0,
                                           QRectF(972, 226, 360, 264)},
                             PlacementCase{"noPlayerMainScreen",
                                           std::nullopt,
                                           std::nullopt,
                                           std::nullopt,
                                           {rightScreen, mainScreen},
                                           0,
                                           QRectF(2220, 408, 360, 264)},
                             PlacementCase{"twoAddedReads",
                                           QRectF(468, 400, 504, 116),
                                           std::nullopt,
                                           std::nullopt,
                                           {mainScreen},
                                           2,
                                           QRectF(540, 273, 360, 370)},
                             PlacementCase{"fiveAddedReads",
                                           QRectF(468, 400, 504, 116),
                                           std::nullopt,
                                           std::nullopt,
                                           {mainScreen},
                                           5,
                                           QRectF(540, 254, 360, 408)},
                             // On a 300-high screen the chooser is at most 300, then fitted into the inset.
                             PlacementCase{"shortScreen",
                                           std::nullopt,
                                           std::nullopt,
                                           std::nullopt,
                                           {QRectF(0, 0, 1440, 300)},
                                           5,
                                           QRectF(540, 12, 360, 276)},
                             // Centre between the displays (in neither): the larger overlap wins.
                             PlacementCase{"betweenDisplays",
                                           QRectF(1200, 1050, 504, 116),
                                           std::nullopt,
                                           std::nullopt,
                                           {mainScreen, rightScreen},
                                           0,
                                           QRectF(1452, 804, 360, 264)},
                             // Centre on the second screen.
                             PlacementCase{"secondScreen",
                                           QRectF(2000, 400, 504, 116),
                                           std::nullopt,
                                           std::nullopt,
                                           {mainScreen, rightScreen},
                                           0,
                                           QRectF(2072, 326, 360, 264)},
                             PlacementCase{"noScreens",
                                           QRectF(468, 400, 504, 116),
                                           std::nullopt,
                                           std::nullopt,
                                           {},
                                           0,
                                           QRectF(280, 280, 360, 264)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConflictPresenter, ANoticeTakesItsMeasuredSizeAndCentresOnThePlayer)
{
    frames->visiblePanel = QRectF(468, 400, 504, 116);
    presenter->present(notice("A"));
    const QSizeF size = panel()->noticeLayout->size;
    EXPECT_EQ(size.width(), 360);
    // Equal limits on both sides: a notice cannot be resized, unlike the chooser.
    EXPECT_EQ(panel()->minimum, size);
    EXPECT_EQ(panel()->maximum, size);
    EXPECT_EQ(panel()->currentFrame.size(), size);
    // Checked to within one point because the height is measured from text and need not be a round
    // number.
    EXPECT_NEAR(panel()->currentFrame.center().x(), 720, 1);
    EXPECT_NEAR(panel()->currentFrame.center().y(), 458, 1);
}

TEST_F(ConflictPresenter, AScreenChangeMovesADraggedPanelBackAndRemembersWhereItWent)
{
    presenter->present(notice("A"));
    // At x 1300 the right edge would be at 1660, beyond the screen's 1440.
    panel()->dragTo(QPointF(1300, 300));
    // Drops the entries from showing the notice, so the log holds only the reaction to the screen
    // change.
    panel()->log.clear();
    presenter->screenParametersDidChange();
    EXPECT_EQ(panel()->log, QStringList{"frame+display"});
    EXPECT_EQ(panel()->currentFrame.x(), 1440 - 12 - 360);
    // The corrected frame replaces the dragged one, so a later redraw goes to the reachable place
    // and not back off the screen.
    EXPECT_EQ(presenter->userMovedFrame(), panel()->currentFrame);

    // Its own moves are not the user's.
    presenter->refreshAppearance(*state);
    EXPECT_EQ(presenter->userMovedFrame(), panel()->currentFrame);
}

TEST_F(ConflictPresenter, ANewNoticeFromIdleForgetsTheLastDraggedPosition)
{
    presenter->present(notice("A"));
    const QRectF placed = panel()->currentFrame;
    panel()->dragTo(QPointF(30, 600));
    panel()->onAcknowledge();
    // Equal to the notice just acknowledged but not dropped, since duplicates are compared only
    // with the active and the queued ones.
    presenter->present(notice("A"));
    EXPECT_EQ(panel()->currentFrame, placed);
}

} // namespace
