// The Playlist window: its model headless, the view offscreen through its object tree, and one
// screenshot under Xvfb.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/playlist-app/tests/PlaylistAppFixture.h"
#include "Vevozozu/playlist-app/views/PlaylistSidePane.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/shell/InterfaceIdentifiers.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace vz::test {
namespace {

// Run by each suite's set-up, yet the application is made once, by the first call. The graphics
// API and the controls style are set ahead of it because Qt Quick reads them when the first window
// and the first control are made; set later they would have no effect.
void ensureApplication()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so these
    // are static rather than locals of the first call.
    static int argc = 1;
    static char name[] = "playlist-views-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its theme clean-up.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    QFont font(QStringLiteral("DejaVu Sans"));
    QApplication::setFont(font);
}

// Base of the headless tests and of the view tests below. A test seeds the store, loads the
// Playlist and then drives the model; work the model starts finishes when the test runs the
// executor, which lets a test look at the state in between.
class PlaylistWindow : public PlaylistAppTest {
protected:
    static void SetUpTestSuite() { ensureApplication(); }

    // Items titled after their number; every third one a web article, the others clipboard reads.
    void seedTitled(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Odd numbers get "rivers" and even ones "mountains", so a search for "rivers" among
            // six items finds 1, 3 and 5. The reading text has its own wording, "of read 4", which
            // no title contains, and the estimated duration is 30 seconds plus the number.
            const auto made = *PlaylistItem::make(
                item(i), i,
                QStringLiteral("Read number %1 about %2").arg(i).arg(i % 2 ? "rivers" : "mountains"),
                i % 3 == 0 ? ContentSource::webArticle : ContentSource::clipboard, std::nullopt,
                QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                {{segment(i), 0, QStringLiteral("The text of read %1.").arg(i), std::nullopt, 30.0 + i}});
            EXPECT_TRUE(store().inner().appendItem(made).ok());
        }
        // The items went straight into the inner store, so the app's Playlist does not hold them
        // until this load has run.
        run(ops().loadSavedPlaylist());
    }
    // Made on first use, so a test can seed and load before the window's model exists, or put a
    // model with other arguments into m_model first.
    PlaylistWindowModel& model()
    {
        if (!m_model)
            m_model = std::make_unique<PlaylistWindowModel>(ops(), true);
        return *m_model;
    }
    QList<QUuid> displayed()
    {
        QList<QUuid> ids;
        for (const auto& it : model().displayedItems())
            ids.append(it.id());
        return ids;
    }

    // Holds a reference to the operations. As a member of the derived fixture it is destroyed
    // before anything the base fixture owns.
    std::unique_ptr<PlaylistWindowModel> m_model;
};

TEST_F(PlaylistWindow, aSearchFiltersRowsKeepsTheirNumbersAndStopsReordering)
{
    seedTitled(6);
    // Selects a row so that the check after the query can show that the selection was dropped.
    model().clickRow(0, 0);
    model().search()->setQuery(QStringLiteral("RIVERS"));
    EXPECT_EQ(displayed(), (QList<QUuid>{item(1), item(3), item(5)}));
    // Displayed row 1 is item(3), fourth in the whole Playlist, so its number is 4 and not 2.
    EXPECT_EQ(model().rowNumber(1), 4);
    EXPECT_TRUE(model().selectedRowIDs().isEmpty());
    EXPECT_FALSE(model().rowsMovable());
    // Blanks alone are no query: all six rows show. The field still holds text, though, so its
    // clear button stays.
    model().search()->setQuery(QStringLiteral("   "));
    EXPECT_FALSE(model().search()->active());
    EXPECT_TRUE(model().search()->showsClear());
    EXPECT_EQ(model().displayedItems().size(), 6);
    // The return value says whether Escape was used. The first press has the blanks to clear; the
    // second finds an empty field and reports false, which leaves the key to others.
    EXPECT_TRUE(model().search()->escapePressed());
    EXPECT_FALSE(model().search()->escapePressed());
    model().search()->setQuery(QStringLiteral("nothing like this"));
    EXPECT_TRUE(model().showsNoMatches());
}

// Reading texts past the folded budget are read back and searched off the window's thread: the rows the
// titles decide show at once, the rest once their texts are searched; a query typed meanwhile supersedes
// the search under way, whose late answer is dropped.
TEST_F(PlaylistWindow, textsPastTheFoldedBudgetAreSearchedOffTheWindowsThread)
{
    seedTitled(6);
    // A folded budget of 0 puts every reading text over it, so any query the titles do not answer
    // has to read from the store. Set before the first call of model(), which would otherwise make
    // one with the default budget.
    m_model = std::make_unique<PlaylistWindowModel>(ops(), true, nullptr, 0);
    model().search()->setQuery(QStringLiteral("rivers"));
    // Checked without running the executor: title matches must not wait for the texts.
    EXPECT_EQ(displayed(), (QList<QUuid>{item(1), item(3), item(5)}));

    // Found in the text "The text of read 4." and in no title, so the rows are empty until the
    // stored texts have been searched.
    model().search()->setQuery(QStringLiteral("of read 4"));
    EXPECT_TRUE(displayed().isEmpty());
    EXPECT_FALSE(model().showsNoMatches()); // still searching
    EXPECT_TRUE(executor.runUntil([&] { return displayed() == QList<QUuid>{item(4)}; }));

    // The first rows to show are the later query's: the earlier one's answer never shows.
    model().search()->setQuery(QStringLiteral("of read 2"));
    // Nothing runs between the two queries, so the search for "of read 2" is still under way when
    // this one replaces it. If its answer were accepted, item(2) would be the first row to show.
    model().search()->setQuery(QStringLiteral("of read 3"));
    EXPECT_TRUE(executor.runUntil([&] { return !displayed().isEmpty(); }));
    EXPECT_EQ(displayed(), QList<QUuid>{item(3)});
    // Lets any answer still outstanding arrive, to show that it does not replace the rows of the
    // newer query.
    executor.runUntilIdle();
    EXPECT_EQ(displayed(), QList<QUuid>{item(3)});

    model().search()->setQuery(QStringLiteral("nothing like this"));
    // Empty rows alone do not mean no matches. The message may appear only once the stored texts
    // have been searched too, which the next line waits for.
    EXPECT_FALSE(model().showsNoMatches());
    EXPECT_TRUE(executor.runUntil([&] { return model().showsNoMatches(); }));
}

// One item title and the confirmation title expected for it; the name labels the case in the
// test's name.
struct TitleCase {
    std::string name;
    QString itemTitle;
    QString confirmation;
};

class RemovalTitle : public PlaylistWindow, public ::testing::WithParamInterface<TitleCase> {};

// The request is made and its wording read, but never confirmed, so the item stays in the
// Playlist.
TEST_P(RemovalTitle, namesTheItemCutAt60Characters)
{
    const auto made =
        *PlaylistItem::make(item(0), 0, GetParam().itemTitle, ContentSource::clipboard, std::nullopt,
                            QDateTime::currentDateTimeUtc(), {{segment(0), 0, QStringLiteral("x"), {}, 1}});
    ASSERT_TRUE(store().inner().appendItem(made).ok());
    run(ops().loadSavedPlaylist());
    model().requestRemoval({item(0)});
    EXPECT_EQ(model().removal()->title(), GetParam().confirmation);
    EXPECT_EQ(model().removal()->message(), QStringLiteral("This removes it from your Playlist."));
}

// Both sides of the limit: 60 characters are shown whole, while 61 become the first 59 and an
// ellipsis, which is 60 again. Cutting at 60 and then adding the ellipsis would fail the second
// case.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalTitle,
                         ::testing::Values(TitleCase{"sixty", QString(60, u'a'),
                                                     QStringLiteral("Remove \u201C") + QString(60, u'a') +
                                                         QStringLiteral("\u201D from Playlist?")},
                                           TitleCase{"sixtyOne", QString(61, u'a'),
                                                     QStringLiteral("Remove \u201C") + QString(59, u'a') +
                                                         QStringLiteral("\u2026\u201D from Playlist?")}),
                         caseName);

TEST_F(PlaylistWindow, removalsAskFirstAndNameOnlyTheDisplayedRows)
{
    seedTitled(4);
    model().search()->setQuery(QStringLiteral("rivers"));
    // The query leaves items 1 and 3 displayed, so of the three asked for two are counted. An item
    // hidden by the search must not be removed by a confirmation that does not show it.
    model().requestRemoval({item(0), item(1), item(3)});
    EXPECT_EQ(model().removal()->title(), QStringLiteral("Remove 2 items from Playlist?"));
    model().removal()->cancel();
    // Item 0 is hidden by the query, so nothing is left of this request and no confirmation opens.
    model().requestRemoval({item(0)});
    EXPECT_FALSE(model().removal()->pending());
    // The search goes first, so that all four items are displayed when the clear is requested.
    model().search()->clear();
    model().requestClear();
    EXPECT_EQ(model().removal()->title(), QStringLiteral("Clear all 4 Playlist items?"));
    EXPECT_EQ(model().removal()->confirmTitle(), QStringLiteral("Clear Playlist"));
    model().confirmRemoval();
    // The confirmation is closed as soon as it is confirmed, before the executor has carried out
    // the removal.
    EXPECT_FALSE(model().removal()->pending());
    executor.runUntilIdle();
    EXPECT_TRUE(playlist().playlistItems().isEmpty());
    EXPECT_TRUE(model().isEmpty());
}

// Rows 1, 3 and 4 are selected and row 3 is dragged to the end (destination 6, the row count). The
// others close up as 0, 2, 5 and the selection follows as 1, 3, 4. The context menu follows the
// same rule: on a selected row it speaks for all three, on another row for that one.
TEST_F(PlaylistWindow, draggingASelectedRowMovesTheWholeSelectionInItsOrder)
{
    seedTitled(6);
    model().clickRow(1, 0);
    model().clickRow(3, Qt::ControlModifier);
    model().clickRow(4, Qt::ControlModifier);
    EXPECT_EQ(model().contextMenuTitle(3), QStringLiteral("Remove 3 Items from Playlist"));
    EXPECT_EQ(model().contextMenuTitle(0), QStringLiteral("Remove from Playlist"));
    model().moveRow(3, 6);
    // The dragged order shows at once, before the store has answered.
    const QList<QUuid> expected{item(0), item(2), item(5), item(1), item(3), item(4)};
    EXPECT_EQ(displayed(), expected);
    // While the dragged order waits for the store a second move is refused, since it would start
    // from an order that is not yet saved.
    EXPECT_FALSE(model().rowsMovable());
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), expected);
    // Once the store has answered, the pending order is dropped and the rows come from the
    // Playlist itself again.
    EXPECT_FALSE(model().rowMoves().pendingOrder());
    // Dropping a row where it stands changes nothing.
    model().moveRow(2, 3);
    executor.runUntilIdle();
    EXPECT_EQ(playlist().playlistEditUndoStack().size(), 1);
}

// Move Up and Move Down in a row's menu, Alt+Up and Alt+Down in the table: one place for the row, or for
// the selection it belongs to, kept in its order; nothing past either end, nor while searching or while
// the last move is still being saved.
TEST_F(PlaylistWindow, aRowOrItsSelectionMovesOnePlaceUpOrDown)
{
    seedTitled(5);
    // Row 0 cannot go up and row 4, the last of five, cannot go down. Row 5 is one past the end
    // and must be refused rather than looked up.
    EXPECT_FALSE(model().canMoveRowBy(0, -1));
    EXPECT_FALSE(model().canMoveRowBy(4, 1));
    EXPECT_FALSE(model().canMoveRowBy(5, 1)) << "no such row";
    EXPECT_TRUE(model().canMoveRowBy(0, 1));
    model().moveRowBy(0, 1);
    EXPECT_FALSE(model().canMoveRowBy(2, 1)) << "while the move is being saved";
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(1), item(0), item(2), item(3), item(4)}));

    // Rows 2 and 3 hold items 2 and 3 here. Moving the pair up makes item(0), the row above it,
    // jump below both.
    model().clickRow(2, 0);
    model().clickRow(3, Qt::ControlModifier);
    model().moveSelectionBy(-1);
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(1), item(2), item(3), item(0), item(4)}));
    EXPECT_EQ(model().selectedRowIDs(), (QSet<QUuid>{item(2), item(3)})) << "the moved rows stay selected";

    // From the menu of a selected row, the whole selection moves.
    model().moveRowBy(2, 1);
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(1), item(0), item(2), item(3), item(4)}));
    // Asked of the pair's lower row, with item(4) still below it: there is one place left to go.
    EXPECT_TRUE(model().canMoveRowBy(3, 1));
    model().moveSelectionBy(1);
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(1), item(0), item(4), item(2), item(3)}));
    EXPECT_FALSE(model().canMoveRowBy(4, 1)) << "the selection is at the end";
    model().moveSelectionBy(1);
    executor.runUntilIdle();
    // Four moves changed the order: one of a single row and three of the selection. The last call
    // found the selection at the end and must leave no undo entry.
    EXPECT_EQ(playlist().playlistEditUndoStack().size(), 4);

    model().search()->setQuery(QStringLiteral("rivers"));
    ASSERT_FALSE(model().displayedItems().isEmpty());
    EXPECT_FALSE(model().canMoveRowBy(0, 1));
    // The search is cleared so that the refusals below come from the edit flag alone; a query
    // would block the moves by itself.
    model().search()->clear();

    // Nor while another edit (a removal, an undo) is being applied: the rows stay where they are.
    const QList<QUuid> before = memoryOrder();
    // The flag is set by hand, with no edit behind it, so the refusal can be seen on its own.
    // Neither the menu's move nor a drag may leave a pending order behind.
    playlist().setIsApplyingPlaylistEdit(true);
    EXPECT_FALSE(model().canMoveRowBy(0, 1));
    model().moveRowBy(0, 1);
    model().moveRow(0, 3);
    EXPECT_FALSE(model().rowMoves().pendingOrder());
    EXPECT_EQ(displayed(), before);
    playlist().setIsApplyingPlaylistEdit(false);
    // Run after the flag is lifted, to show that the refused moves were not kept back and applied
    // later.
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), before);
    EXPECT_TRUE(model().canMoveRowBy(0, 1));
}

// The removal happens before the window's model exists, so the restored rows can be selected
// without the model having seen them go. Redo takes the same rows away again, and the selection
// must not keep ids that are no longer displayed.
TEST_F(PlaylistWindow, undoSelectsTheRestoredRows)
{
    seedTitled(4);
    ASSERT_TRUE(run(ops().removePlaylistItems({item(1), item(2)})));
    model();
    model().undo();
    executor.runUntilIdle();
    EXPECT_EQ(model().selectedRowIDs(), (QSet<QUuid>{item(1), item(2)}));
    model().redo();
    executor.runUntilIdle();
    EXPECT_TRUE(model().selectedRowIDs().isEmpty());
}

TEST_F(PlaylistWindow, thePlayControlFollowsTheCurrentItem)
{
    seedTitled(3);
    auto& rows = model().rows();
    // Reads the roles the way the view does, through data(), at the time of the call, so each
    // check sees the state after the step before it.
    const auto role = [&](int row, int r) { return rows.data(rows.index(row), r); };
    EXPECT_EQ(role(1, PlaylistRowsModel::playHelpRole).toString(), QStringLiteral("Play From Here"));
    // Recording a place in segment(1) makes item(1) the current one without starting it, so its
    // control changes from "Play From Here" to "Resume Reading".
    ops().recordPlaylistLocation(segment(1), 0, 0, std::nullopt, false);
    EXPECT_EQ(role(1, PlaylistRowsModel::playHelpRole).toString(), QStringLiteral("Resume Reading"));
    EXPECT_TRUE(role(1, PlaylistRowsModel::playTintedRole).toBool());
    model().pressPlayControl(1);
    EXPECT_EQ(role(1, PlaylistRowsModel::playSymbolRole).toString(), QStringLiteral("pause.fill"));
    EXPECT_EQ(role(1, PlaylistRowsModel::playAccessibilityLabelRole).toString(),
              QStringLiteral("Pause Read number 1 about rivers"));
    model().pressPlayControl(1);
    // Of the two presses just one went out as a play/pause request. The other found the item
    // current but not reading, and afterwards its control offered to pause.
    EXPECT_EQ(emitted().playPause.count(), 1);
    EXPECT_EQ(role(1, PlaylistRowsModel::playHelpRole).toString(), QStringLiteral("Resume Reading"));
    // While an explicit stop is pending the controls of all rows are off, not only the current
    // row's.
    app().playback().setIsExplicitPlaybackStopPending(true);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(role(row, PlaylistRowsModel::playEnabledRole).toBool());
    // The estimate of item(0) is 30 seconds; the "~" marks a duration that is not exact.
    EXPECT_EQ(role(0, PlaylistRowsModel::durationTextRole).toString(), QStringLiteral("~30 sec"));
}

TEST_F(PlaylistWindow, inTheSidePaneItClosesThePaneAndRevealsTheCurrentRowOncePerReveal)
{
    seedTitled(3);
    ops().recordPlaylistLocation(segment(2), 0, 0, std::nullopt, false);
    // Declared before the model, so it is destroyed after it: the pane's close and reveal actions
    // work on this session. The model gets no parent, which leaves the unique_ptr as its one
    // owner.
    HugeReadingSession session;
    std::unique_ptr<PlaylistWindowModel> pane(makePlaylistSidePaneModel(ops(), session, nullptr));
    EXPECT_FALSE(pane->standalone());
    QSignalSpy scrolls(pane.get(), &PlaylistWindowModel::scrollRequested);
    pane->viewShown();
    EXPECT_EQ(scrolls.count(), 0) << "no reveal asked for";

    // Asked for while the window grows to the large view: the row comes into view once it has.
    session.beginPlaylistOpen();
    // The open has begun but is not complete, so the reveal is not due. Showing the view now must
    // neither scroll nor use the reveal up.
    pane->viewShown();
    EXPECT_EQ(scrolls.count(), 0);
    session.completePlaylistOpen();
    // Completing the open scrolls at once, with no further viewShown(), to row 2, where the
    // current item stands.
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.first().first().toInt(), 2);
    pane->viewShown();
    session.requestFocus(); // another change of the session
    EXPECT_EQ(scrolls.count(), 1) << "once per reveal";

    // A view that comes on screen after the reveal was raised takes it then.
    session.closeSidePane();
    // Closing and showing the pane raises a new reveal, which is taken straight away. The
    // viewShown() after it finds nothing left, so the count stays at 2.
    session.showSidePane(HugeReadingSidePane::playlist);
    EXPECT_EQ(scrolls.count(), 2);
    pane->viewShown();
    EXPECT_EQ(scrolls.count(), 2);

    EXPECT_TRUE(pane->hasCloseAction());
    pane->close();
    EXPECT_EQ(session.selectedSidePane(), std::nullopt);
    EXPECT_FALSE(model().hasCloseAction()) << "the standalone window has no close button";
}

// The view offscreen.
class PlaylistView : public PlaylistWindow {
protected:
    // Brings up the standalone window. The player's views are installed in the engine before the
    // controller loads its QML. Tests that need rows seed them first; a test may also open on
    // nothing and change the Playlist afterwards.
    void open()
    {
        installReadNowPlayerViews(engine, nullptr);
        controller = std::make_unique<PlaylistWindowController>(engine, ops());
        ASSERT_TRUE(controller->window()->rootObject()) << "the QML content loaded";
        controller->present();
        settle();
    }
    QQuickItem* find(const QString& name)
    {
        return vz::testing::findItem(controller->window()->contentItem(), name);
    }
    QQuickItem* list() { return find(InterfaceIdentifiers::playlistList()); }
    // Null when the item has no delegate, which is how a test sees that a row is filtered out. A
    // test that clicks a row must have it on screen.
    QQuickItem* rowItem(int i) { return find(InterfaceIdentifiers::playlistRowIdentifier(item(i))); }
    // The executor's work can post Qt events and Qt events can start work on the executor, so one
    // pass of each is not enough. Five rounds with 10 ms waits also give timers and bindings about
    // 50 ms to catch up.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            executor.runUntilIdle();
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // Scene coordinates are those of the window's content, which is what the mouse functions of
    // QTest expect.
    QPoint centre(QQuickItem* target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    // The ToolTip attached to an item, which the item owns.
    static QObject* toolTipOf(QQuickItem* target)
    {
        for (QObject* child : target->children())
            if (QByteArray(child->metaObject()->className()).contains("ToolTipAttached"))
                return child;
        return nullptr;
    }
    // A dialog that is not found also counts as not visible, so the tests assert that it is
    // visible first and only then check that it closed.
    bool dialogVisible()
    {
        QObject* dialog =
            controller->window()->rootObject()->findChild<QObject*>(QStringLiteral("playlistRemovalDialog"));
        return dialog && dialog->property("visible").toBool();
    }

    // Declared before the controller so that it outlives the window, whose QML objects belong to
    // this engine.
    QQmlEngine engine;
    std::unique_ptr<PlaylistWindowController> controller;
};

// Loads a store with nothing in it. The search field and the list still exist in the object tree,
// so their visibility is checked and not their absence.
TEST_F(PlaylistView, anEmptyPlaylistShowsOnlyItsEmptyState)
{
    run(ops().loadSavedPlaylist());
    open();
    ASSERT_TRUE(find(QStringLiteral("playlistEmptyState")));
    EXPECT_TRUE(find(QStringLiteral("playlistEmptyState"))->isVisible());
    EXPECT_FALSE(find(InterfaceIdentifiers::playlistSearchField())->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(find(QStringLiteral("playlistTitle"))->property("font").value<QFont>().pixelSize(), 34);
}

TEST_F(PlaylistView, typingASearchFiltersTheRows)
{
    seedTitled(6);
    open();
    EXPECT_EQ(list()->property("count").toInt(), 6);
    QQuickItem* search = find(InterfaceIdentifiers::playlistSearchField());
    ASSERT_TRUE(search);
    // Key events go to the item with the focus; without this the letters would reach the list.
    search->forceActiveFocus();
    for (char c : std::string("rivers"))
        QTest::keyClick(controller->window(), c);
    settle();
    EXPECT_EQ(list()->property("count").toInt(), 3);
    EXPECT_TRUE(find(QStringLiteral("playlistReorderHint"))->isVisible());
    // The row of item(0) must have no delegate at all, not merely a hidden one.
    EXPECT_TRUE(rowItem(1) && !rowItem(0));
    QTest::keyClick(controller->window(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(list()->property("count").toInt(), 6);
}

// Ctrl+Z undoes the Playlist's last edit wherever the window's focus is; the search field first undoes
// its own typing.
TEST_F(PlaylistView, controlZUndoesTheLastEditFromTheListAndFromTheSearchField)
{
    seedTitled(4);
    // Two separate removals give two undo entries. The presses below take them back in reverse:
    // item(2) returns first, then item(1).
    ASSERT_TRUE(run(ops().removePlaylistItems({item(1)})));
    ASSERT_TRUE(run(ops().removePlaylistItems({item(2)})));
    open();
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(controller->window(), Qt::Key_Z, modifiers);
        settle();
    };
    // The list has the focus from the start, with no click, so the first Ctrl+Z is one pressed in
    // the list.
    ASSERT_TRUE(list()->hasActiveFocus());
    press(Qt::ControlModifier);
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(2), item(3)}));

    QQuickItem* search = find(InterfaceIdentifiers::playlistSearchField());
    search->forceActiveFocus();
    press(Qt::ControlModifier); // nothing typed yet: the Playlist's edit
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(1), item(2), item(3)}));

    list()->forceActiveFocus();
    // Redo repeats the edit undone last, the removal of item(1), which gives 0, 2, 3.
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(2), item(3)}));

    search->forceActiveFocus();
    QTest::keyClick(controller->window(), Qt::Key_R);
    settle();
    ASSERT_EQ(search->property("text").toString(), "r");
    press(Qt::ControlModifier); // the typing first
    EXPECT_EQ(search->property("text").toString(), "");
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(2), item(3)}));
}

// Return and Enter press the focused button of the removal confirmation, which opens on Remove; Tab
// reaches Cancel, and Escape cancels. Afterwards the table has the focus again and Ctrl+Z undoes there.
TEST_F(PlaylistView, theRemovalConfirmationTakesReturnOnItsFocusedButtonAndCtrlZUndoesItInTheTable)
{
    struct Case {
        const char* name;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool removes;
    };
    // The last two cases cancel: Tab moves from Remove to Cancel before Return, and Escape closes
    // the dialog. The cases share one window, so each has to leave the three items as it found
    // them.
    const Case cases[] = {
        {"Return", {{Qt::Key_Return, Qt::NoModifier}}, true},
        {"Enter", {{Qt::Key_Enter, Qt::KeypadModifier}}, true},
        {"Tab then Return", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, false},
        {"Escape", {{Qt::Key_Escape, Qt::NoModifier}}, false},
    };
    seedTitled(3);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre(rowItem(1)));
        settle();
        QTest::keyClick(controller->window(), Qt::Key_Delete);
        settle();
        ASSERT_TRUE(dialogVisible());
        for (const auto& [key, modifiers] : c.keys) {
            QTest::keyClick(controller->window(), key, modifiers);
            settle();
        }
        EXPECT_FALSE(dialogVisible());
        EXPECT_FALSE(controller->model().removal()->pending());
        EXPECT_EQ(memoryOrder(),
                  c.removes ? (QList<QUuid>{item(0), item(2)}) : (QList<QUuid>{item(0), item(1), item(2)}));
        EXPECT_TRUE(list()->hasActiveFocus()) << "the table has the focus again";
        // After a removal this brings the item back, ready for the next case. After a cancel the
        // removals of earlier cases are already undone, so the order stays as it is.
        QTest::keyClick(controller->window(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(1), item(2)}));
    }
}

// A row keeps the duration it shows while nothing about its item changes: a change elsewhere in the
// Playlist makes all rows anew, and the exact duration of saved audio stays without its "~".
TEST_F(PlaylistView, aRowKeepsItsExactDurationWhenAnotherItemIsRemoved)
{
    auto cache = std::make_shared<FakePlaylistAudioCache>();
    configureServices = [cache](AppStateServices& services) { services.playlistAudioCacheStore = cache; };
    seedTitled(3);
    for (const PlaylistItem& it : playlist().playlistItems()) {
        const QueueItem q = ops().makePlaylistQueueItem(it, it.segments().front()).value();
        // The chunk lengths add up to 83 seconds however many chunks the item is split into: one
        // of 83, or two of 41.5. The row should then read "1:23". The entry is stored under the id
        // of the queue item made for the segment.
        cache->saved.insert(q.id, FakePlaylistAudioCache::complete(QList<double>(
                                      q.playbackChunks.size(), 83.0 / q.playbackChunks.size())));
    }
    open();
    // Gives an empty string when the row has no delegate or does not hold exactly one duration
    // text, so such a case fails the comparison instead of crashing.
    const auto duration = [&](int i) {
        QQuickItem* row = rowItem(i);
        const QList<QQuickItem*> found =
            row ? vz::testing::findItems(row, QStringLiteral("playlistRowDuration")) : QList<QQuickItem*>{};
        return found.size() == 1 ? found.first()->property("text").toString() : QString();
    };
    // The exact duration is worked out some time after the row comes on screen, so this settles
    // and looks again for up to ten seconds.
    const auto settled = [&](int i, const QString& text) {
        return QTest::qWaitFor(
            [&] {
                settle();
                return duration(i) == text;
            },
            10'000);
    };
    ASSERT_TRUE(settled(0, QStringLiteral("1:23"))) << duration(0).toStdString();
    QList<bool> known;
    // Looks at every change of the durations and not only at the end result: a value dropped and
    // worked out again would read "1:23" at the end as well.
    const auto watch = QObject::connect(&playlist(), &Playlist::playlistVisibleDurationByItemIDChanged, [&] {
        known << playlist().playlistVisibleDurationByItemID().contains(item(0));
    });
    ASSERT_TRUE(run(ops().removePlaylistItems({item(2)})));
    settle();
    // The lambda writes to a local list, so the connection must end before the test returns.
    QObject::disconnect(watch);
    EXPECT_FALSE(known.contains(false)) << "the exact duration was dropped and worked out again";
    EXPECT_EQ(duration(0), QStringLiteral("1:23"));
    EXPECT_EQ(duration(1), QStringLiteral("1:23"));
}

TEST_F(PlaylistView, aDoubleClickPlaysTheRow)
{
    seedTitled(3);
    open();
    ASSERT_TRUE(rowItem(2));
    // The title found is the one in row 0; two row heights further down is the title of row 2. The
    // first click of the double click also selects that row, which the last check relies on.
    QTest::mouseDClick(controller->window(), Qt::LeftButton, {},
                       centre(find(QStringLiteral("playlistRowTitle"))) +
                           QPoint(0, int(2 * rowItem(2)->height())));
    settle();
    ASSERT_EQ(host().starts.size(), 1);
    EXPECT_EQ(host().starts.front().itemID, segment(2));
    EXPECT_EQ(controller->model().selectedRowIDs(), (QSet<QUuid>{item(2)}));
}

TEST_F(PlaylistView, hoveringTheTitleOrSourceCellShowsItsWholeText)
{
    seedTitled(2);
    open();
    ASSERT_TRUE(rowItem(0));
    const QString source = rowItem(0)->property("sourceLabel").toString();
    ASSERT_FALSE(source.isEmpty());
    for (const auto& [cell, text] :
         {std::pair{"playlistRowTitle", QStringLiteral("Read number 0 about mountains")},
          std::pair{"playlistRowSource", source}}) {
        SCOPED_TRACE(cell);
        // Every row uses the same object names for its cells, so the search is confined to one row
        // and must find exactly one.
        const QList<QQuickItem*> found = vz::testing::findItems(rowItem(0), QString::fromLatin1(cell));
        ASSERT_EQ(found.size(), 1);
        QQuickItem* target = found.first();
        QObject* tip = toolTipOf(target);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->property("text").toString(), text);
        EXPECT_FALSE(tip->property("visible").toBool());
        QTest::mouseMove(controller->window(), centre(target));
        settle();
        EXPECT_TRUE(tip->property("visible").toBool());
        // Moving the pointer to the window's title takes it off the cell. The tooltip has to go
        // before the next cell is tried.
        QTest::mouseMove(controller->window(), centre(find(QStringLiteral("playlistTitle"))));
        settle();
        EXPECT_FALSE(tip->property("visible").toBool());
    }
}

TEST_F(PlaylistView, deleteAsksThenRemovesTheSelectedRow)
{
    seedTitled(3);
    open();
    QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre(rowItem(1)));
    settle();
    EXPECT_EQ(controller->model().selectedRowIDs(), (QSet<QUuid>{item(1)}));
    QTest::keyClick(controller->window(), Qt::Key_Delete);
    settle();
    ASSERT_TRUE(dialogVisible());
    EXPECT_EQ(controller->model().removal()->title(),
              QStringLiteral("Remove \u201CRead number 1 about rivers\u201D from Playlist?"));
    QObject* confirm =
        controller->window()->rootObject()->findChild<QObject*>(QStringLiteral("playlistRemovalConfirm"));
    ASSERT_TRUE(confirm);
    // Raises the button's clicked signal directly, so the test covers what the button does without
    // depending on where the dialog places it.
    QMetaObject::invokeMethod(confirm, "clicked");
    settle();
    EXPECT_FALSE(dialogVisible());
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(2)}));
    EXPECT_EQ(list()->property("count").toInt(), 2);
}

// The press is at the middle of row 0, half a row down. The release is two and a half rows and 4
// px lower, so 4 px into row 3, and the row lands before it: 1, 2, 0, 3. The moves in between go
// half a row at a time, because a drag starts only after the pointer has travelled some distance.
TEST_F(PlaylistView, draggingARowDownReordersThePlaylist)
{
    seedTitled(4);
    open();
    const QPoint from = centre(rowItem(0));
    const int rowHeight = int(rowItem(0)->height());
    QTest::mousePress(controller->window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(controller->window(), from + QPoint(0, step * rowHeight / 2));
    QTest::mouseRelease(controller->window(), Qt::LeftButton, {},
                        from + QPoint(0, 2 * rowHeight + rowHeight / 2 + 4));
    settle();
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(1), item(2), item(0), item(3)}));
}

TEST_F(PlaylistView, tenThousandItemsMakeDelegatesOnlyForTheRowsOnScreen)
{
    for (int i = 0; i < 10'000; ++i)
        ASSERT_TRUE(store()
                        .inner()
                        .appendItem(playlistItem(uuid(20'000 + i), {uuid(40'000 + i)},
                                                 QStringLiteral("Read %1").arg(i)))
                        .ok());
    // The in-memory store keeps the orders it is given, so the loaded Playlist is in insertion order.
    run(ops().loadSavedPlaylist());
    open();
    EXPECT_EQ(list()->property("count").toInt(), 10'000);
    // The children of the list's content item stand for its delegates. The limit of 100 is loose
    // on purpose: it leaves room for rows kept ready beyond the edges, but not for a delegate per
    // item.
    const int delegates = int(list()->property("contentItem").value<QQuickItem*>()->childItems().size());
    EXPECT_LT(delegates, 100);
}

// The shown texts that are cut short or run past the right edge; an item's own title may end in an
// ellipsis, but keeps a readable width.
QStringList playlistTextsThatDoNotFit(QQuickItem* from, qreal viewWidth)
{
    QStringList cut;
    if (!from->isVisible())
        return cut;
    const QVariant truncated = from->property("truncated");
    if (truncated.isValid() && from->property("text").isValid()) {
        const QString text = from->property("text").toString();
        const qreal right = from->mapToScene(QPointF(from->width(), 0)).x();
        const bool itemTitle = from->objectName() == QStringLiteral("playlistRowTitle");
        if (!text.isEmpty() &&
            (right > viewWidth + 0.5 || (itemTitle ? from->width() < 120 : truncated.toBool())))
            cut << text;
    }
    for (QQuickItem* child : from->childItems())
        cut << playlistTextsThatDoNotFit(child, viewWidth);
    return cut;
}

// The large view's side pane is at least 720 wide: the pane form of the view in it, with its close
// button.
TEST_F(PlaylistView, PaneScreenshotShowsTheHeaderAndTheColumnsWholeInTheLargeViewsPane)
{
    seedTitled(6);
    installReadNowPlayerViews(engine, nullptr);
    installPlaylistViews(engine);
    HugeReadingSession session;
    std::unique_ptr<PlaylistWindowModel> paneModel(makePlaylistSidePaneModel(ops(), session, nullptr));
    QQuickView pane(&engine, nullptr);
    pane.setResizeMode(QQuickView::SizeRootObjectToView);
    // Set before the source, because initial properties are applied while the root object is being
    // created.
    pane.setInitialProperties({{QStringLiteral("playlist"), QVariant::fromValue<QObject*>(paneModel.get())}});
    pane.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlaylistApp/qml/PlaylistWindowView.qml")));
    ASSERT_TRUE(pane.rootObject());
    pane.resize(720, 560);
    pane.show();
    settle();
    EXPECT_EQ(playlistTextsThatDoNotFit(pane.contentItem(), 720), QStringList());
    const QList<QQuickItem*> close =
        vz::testing::findItems(pane.contentItem(), QStringLiteral("playlistCloseButton"));
    ASSERT_EQ(close.size(), 1);
    EXPECT_TRUE(close.first()->isVisible());
    for (QQuickItem* source :
         vz::testing::findItems(pane.contentItem(), QStringLiteral("playlistRowFoldedSource")))
        EXPECT_FALSE(source->isVisible()) << "at 720 the source keeps a column of its own";
    // The picture needs a real X server; the layout checks above run on other platforms too.
    if (QGuiApplication::platformName() == "xcb") {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        settle();
        ASSERT_TRUE(pane.grabWindow().save(vz::test::treePath(PLAYLIST_SCREENSHOT_DIR "/playlist-pane.png")));
    }
}

// The large view's Playlist pane, where the popover's Playlist row leads, reorders as the window does: a
// drag on a row moves it although the list scrolls, Alt+Down moves the selection, and a row's menu has
// Move Up and Move Down. The menu goes to build/screenshots/playlist-pane-move-menu.png.
TEST_F(PlaylistView, ThePaneReordersByDragKeyAndMenuScreenshot)
{
    seedTitled(30);
    installReadNowPlayerViews(engine, nullptr);
    installPlaylistViews(engine);
    HugeReadingSession session;
    std::unique_ptr<PlaylistWindowModel> paneModel(makePlaylistSidePaneModel(ops(), session, nullptr));
    QQuickView pane(&engine, nullptr);
    pane.setResizeMode(QQuickView::SizeRootObjectToView);
    pane.setInitialProperties({{QStringLiteral("playlist"), QVariant::fromValue<QObject*>(paneModel.get())}});
    pane.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlaylistApp/qml/PlaylistWindowView.qml")));
    ASSERT_TRUE(pane.rootObject());
    pane.resize(720, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    settle();
    // These look in the pane. The fixture's own helpers of the same purpose go through the
    // controller's window, which this test never opens.
    const auto find = [&](const QString& name) { return vz::testing::findItem(pane.contentItem(), name); };
    const auto row = [&](int i) { return find(InterfaceIdentifiers::playlistRowIdentifier(item(i))); };
    QQuickItem* rows = find(InterfaceIdentifiers::playlistList());
    ASSERT_TRUE(rows && row(0));
    // With a list too short to scroll, the check that contentY stays 0 after the drag would prove
    // nothing.
    ASSERT_GT(rows->property("contentHeight").toReal(), rows->height()) << "the list scrolls";

    const QPoint from = centre(row(0));
    const int rowHeight = int(row(0)->height());
    // As a hand moves: a few pixels at a time, 16 ms apart; on an X server through the server itself.
    const int distance = 2 * rowHeight + rowHeight / 2 + 4;
    if (QGuiApplication::platformName() == "xcb") {
        vz::testing::XTestKeyboard pointer(qEnvironmentVariable("DISPLAY"));
        ASSERT_TRUE(pointer.isConnected());
        // The X server takes screen positions, so the point in the pane is converted first.
        const QPoint start = pane.mapToGlobal(from);
        pointer.moveTo(start.x(), start.y());
        QTest::qWait(50);
        pointer.press();
        for (int y = 3; y <= distance; y += 3) {
            QTest::qWait(16);
            pointer.moveTo(start.x(), start.y() + y);
        }
        QTest::qWait(16);
        pointer.release();
        QTest::qWait(100);
    } else {
        QTest::mousePress(&pane, Qt::LeftButton, {}, from);
        for (int y = 3; y <= distance; y += 3)
            QTest::mouseMove(&pane, from + QPoint(0, y), 16);
        QTest::mouseRelease(&pane, Qt::LeftButton, {}, from + QPoint(0, distance), 16);
    }
    settle();
    EXPECT_EQ(memoryOrder().mid(0, 3), (QList<QUuid>{item(1), item(2), item(0)}));
    EXPECT_EQ(rows->property("contentY").toReal(), 0) << "the drag moved the row, not the list";

    // Row 5 selected by a click, then Alt+Down.
    QTest::mouseClick(&pane, Qt::LeftButton, {}, centre(row(5)));
    settle();
    QTest::keyClick(&pane, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(memoryOrder().mid(3, 4), (QList<QUuid>{item(3), item(4), item(6), item(5)}));

    // The first row's menu: it cannot go up, it can go down.
    QTest::mouseClick(&pane, Qt::RightButton, {}, centre(row(1)));
    settle();
    QQuickItem* up = find(QStringLiteral("playlistContextMoveUp"));
    QQuickItem* down = find(QStringLiteral("playlistContextMoveDown"));
    ASSERT_TRUE(up && down);
    // The menu opens over several frames. Until the entry has a height, its centre is not yet the
    // point to click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return down->isVisible() && down->height() > 0; }, 2000));
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(down->property("text").toString(), QStringLiteral("Move Down"));
    if (QGuiApplication::platformName() == "xcb")
        ASSERT_TRUE(pane.grabWindow().save(
            vz::test::treePath(PLAYLIST_SCREENSHOT_DIR "/playlist-pane-move-menu.png")));
    // Item(1) changes places with item(2) below it, which gives 2, 1, 0.
    QTest::mouseClick(&pane, Qt::LeftButton, {}, centre(down));
    settle();
    EXPECT_EQ(memoryOrder().mid(0, 3), (QList<QUuid>{item(2), item(1), item(0)}));
}

// While new reads are not being saved the window says so under its description, and why.
TEST_F(PlaylistView, WhileNewReadsAreNotSavedTheHeaderSaysSoAndWhy)
{
    open();
    QQuickItem* notice = find(QStringLiteral("playlistNotSavingNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());
    const QString text = QStringLiteral(
        "New reads are not being saved: the Playlist file could not be opened (the file is damaged).");
    // Set while the window is open, so the notice has to appear through the change signal and not
    // only when the view is built. The last check makes sure that the long sentence is shown whole
    // at the window's own width.
    playlist().setPlaylistNotSavingNotice(text);
    settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(find(QStringLiteral("playlistNotSavingNoticeText"))->property("text").toString(), text);
    EXPECT_EQ(playlistTextsThatDoNotFit(controller->window()->contentItem(), controller->window()->width()),
              QStringList());
}

// The run's Playlist after a file that did not open: empty, with the notice.
TEST_F(PlaylistView, NotSavingScreenshot)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "screenshots are taken on the X server";
    // Set before the window opens, unlike in the test above: the view has to show a notice that
    // was already there when it was made.
    playlist().setPlaylistNotSavingNotice(
        QStringLiteral("New reads are not being saved: the Playlist file could not be opened (the file was "
                       "written by a newer version of Vevozozu, schema version 3; this version reads up to "
                       "1)."));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    settle();
    ASSERT_TRUE(controller->window()->grabWindow().save(
        vz::test::treePath(PLAYLIST_SCREENSHOT_DIR "/playlist-window-not-saving.png")));
}

TEST_F(PlaylistView, Screenshot)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "screenshots are taken on the X server";
    seedTitled(20);
    // Makes item(3) current, so the picture has its tinted play control next to the selected row
    // clicked below.
    ops().recordPlaylistLocation(segment(3), 0, 0, std::nullopt, false);
    open();
    QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre(rowItem(5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    // The pointer rests on a source cell, so the picture shows its tooltip too.
    const QList<QQuickItem*> sources =
        vz::testing::findItems(rowItem(2), QStringLiteral("playlistRowSource"));
    ASSERT_EQ(sources.size(), 1);
    QTest::mouseMove(controller->window(), centre(sources.first()));
    settle();
    // Gives the tooltip time to appear under the resting pointer.
    QTest::qWait(800);
    settle();
    ASSERT_TRUE(controller->window()->grabWindow().save(
        vz::test::treePath(PLAYLIST_SCREENSHOT_DIR "/playlist-window.png")));
    // The removal confirmation of the selected row, opened on Remove.
    QTest::keyClick(controller->window(), Qt::Key_Delete);
    settle();
    // Lets the dialog finish opening before the picture is taken. The test ends with it open and
    // nothing removed.
    QTest::qWait(300);
    settle();
    ASSERT_TRUE(dialogVisible());
    ASSERT_TRUE(controller->window()->grabWindow().save(
        vz::test::treePath(PLAYLIST_SCREENSHOT_DIR "/playlist-removal-confirmation.png")));
}

} // namespace
} // namespace vz::test
