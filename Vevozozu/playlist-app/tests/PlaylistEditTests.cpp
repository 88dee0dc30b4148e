// Removing, clearing and reordering with undo and redo, against the in-memory and the SQLite store.

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playlist-app/tests/PlaylistAppFixture.h"
#include "platform/async/Threads.h"

#include <future>

namespace vz::test {
namespace {

// The edits a script can name, not to be confused with ScriptedPlaylistStore::Op, which names
// store calls. apply() turns each into one Playlist operation.
enum class Op { remove1and3, removeMissing, clear, reorderReversed, undo, redo };

// One edit and everything expected after it. The steps of a script share one Playlist, so each
// starts from the state the previous one left.
struct Step {
    Op op;
    // What the operation itself returns; false stands for an edit that was refused or had nothing
    // to do.
    bool result;
    QList<int> order; // item numbers in memory and in the store afterwards
    // The exact status text, or kept when the step must leave the previous text alone.
    QString status;
    // Expected depth of the undo stack, as redo is that of the redo stack.
    qsizetype undo = 0;
    qsizetype redo = 0;
};

struct Script {
    std::string name;
    QList<Step> steps;
};

// A marker compared by value, never shown as a status. It must stay above scripts: both are
// initialised in the order they appear, and scripts copies it.
const QString kept = QStringLiteral("(kept)");

// Lets GoogleTest print a script by its name when it reports a parameter.
std::ostream& operator<<(std::ostream& out, const Script& script)
{
    return out << script.name;
}

// Takes the store kind from the first half of the parameter and the steps from the second.
// GoogleTest sets the parameter before it constructs the fixture, so the constructor may already
// read it.
class EditScript : public PlaylistAppTest,
                   public ::testing::WithParamInterface<std::tuple<StoreKind, Script>> {
protected:
    EditScript() : PlaylistAppTest(std::get<0>(GetParam())) {}

    // Each edit runs until the loop is idle, so memory, store and stacks have settled when this
    // returns.
    bool apply(Op op)
    {
        switch (op) {
        case Op::remove1and3:
            return run(ops().removePlaylistItems({item(1), item(3)}));
        case Op::removeMissing:
            // seed() gives ids from uuid(100) on, so uuid(9) matches no item.
            return run(ops().removePlaylistItems({uuid(9)}));
        case Op::clear:
            return run(ops().clearPlaylist());
        case Op::reorderReversed: {
            // Reverses whatever order memory has at the time, so the result depends on the steps
            // before: 0 1 2 3 4 becomes 4 3 2 1 0.
            QList<QUuid> reversed = memoryOrder();
            std::reverse(reversed.begin(), reversed.end());
            return run(ops().reorderPlaylist(reversed));
        }
        case Op::undo:
            return run(ops().undoPlaylistEdit());
        case Op::redo:
            return run(ops().redoPlaylistEdit());
        }
        return false;
    }
};

// Turns the item numbers of a step into seeded ids: {0, 2, 4} becomes uuid(100), uuid(102),
// uuid(104).
QList<QUuid> items(const QList<int>& numbers)
{
    QList<QUuid> ids;
    for (int n : numbers)
        ids.append(item(n));
    return ids;
}

// Checks after each step, refused ones included, that memory and store agree and that the edit
// flag is down again. A fault that a later step would cover up is thus caught where it arises.
TEST_P(EditScript, keepsMemoryTheStoreAndBothStacksInStep)
{
    seed(5);
    int number = 0;
    for (const Step& step : std::get<1>(GetParam()).steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++number);
        // Read before the edit, as a step marked kept is compared with it.
        const QString before = app().status().interactionStatus();
        EXPECT_EQ(apply(step.op), step.result);
        EXPECT_EQ(memoryOrder(), items(step.order));
        EXPECT_EQ(storedOrder(), items(step.order));
        EXPECT_EQ(app().status().interactionStatus(), step.status == kept ? before : step.status);
        EXPECT_EQ(playlist().playlistEditUndoStack().size(), step.undo);
        EXPECT_EQ(playlist().playlistEditRedoStack().size(), step.redo);
        EXPECT_FALSE(playlist().isApplyingPlaylistEdit());
        // The orders must be renumbered without gaps: once items 1 and 3 are gone, items 0, 2 and
        // 4 have the orders 0, 1 and 2.
        for (qsizetype i = 0; i < playlist().playlistItems().size(); ++i)
            EXPECT_EQ(playlist().playlistItems()[i].order(), i);
    }
}

// Undo and redo move an entry between the stacks, so the depths go from 1, 0 to 0, 1 and back. A
// redo with an empty redo stack, or a clear of an empty Playlist, returns false and leaves text
// and depths alone. A new edit after an undo drops the redo entry, giving 1, 0, whereas removing
// an unknown id is no edit and keeps it, at 0, 1.
const QList<Script> scripts{
    {"removeUndoRedo",
     {{Op::remove1and3, true, {0, 2, 4}, QStringLiteral("Removed 2 items from the Playlist."), 1, 0},
      {Op::undo, true, {0, 1, 2, 3, 4}, QStringLiteral("Restored 2 items to the Playlist."), 0, 1},
      {Op::redo, true, {0, 2, 4}, QStringLiteral("Removed 2 items from the Playlist."), 1, 0},
      {Op::redo, false, {0, 2, 4}, kept, 1, 0}}},
    {"reorderUndoRedo",
     {{Op::reorderReversed, true, {4, 3, 2, 1, 0}, QStringLiteral("Reordered the Playlist."), 1, 0},
      {Op::undo, true, {0, 1, 2, 3, 4}, QStringLiteral("Undid the Playlist reorder."), 0, 1},
      {Op::redo, true, {4, 3, 2, 1, 0}, QStringLiteral("Redid the Playlist reorder."), 1, 0}}},
    {"clearUndo",
     {{Op::clear, true, {}, QStringLiteral("Cleared the Playlist and its saved replay audio."), 1, 0},
      {Op::clear, false, {}, kept, 1, 0},
      {Op::undo, true, {0, 1, 2, 3, 4}, QStringLiteral("Restored 5 items to the Playlist."), 0, 1},
      {Op::redo, true, {}, QStringLiteral("Cleared the Playlist and its saved replay audio."), 1, 0}}},
    {"aNewEditAfterUndoEmptiesRedo",
     {{Op::remove1and3, true, {0, 2, 4}, QStringLiteral("Removed 2 items from the Playlist."), 1, 0},
      {Op::undo, true, {0, 1, 2, 3, 4}, QStringLiteral("Restored 2 items to the Playlist."), 0, 1},
      {Op::reorderReversed, true, {4, 3, 2, 1, 0}, QStringLiteral("Reordered the Playlist."), 1, 0}}},
    {"removingNothingChangesNothing",
     {{Op::remove1and3, true, {0, 2, 4}, QStringLiteral("Removed 2 items from the Playlist."), 1, 0},
      {Op::undo, true, {0, 1, 2, 3, 4}, QStringLiteral("Restored 2 items to the Playlist."), 0, 1},
      {Op::removeMissing, false, {0, 1, 2, 3, 4}, kept, 0, 1}}},
};

// Runs each script against both stores: 2 kinds times 5 scripts make 10 tests.
INSTANTIATE_TEST_SUITE_P(Stores, EditScript,
                         ::testing::Combine(::testing::Values(StoreKind::inMemory, StoreKind::sqlite),
                                            ::testing::ValuesIn(scripts)),
                         [](const auto& info) {
                             // Gives names such as SQLite_clearUndo. They have to be unique within
                             // the suite, so two scripts must not share a name.
                             return std::string(std::get<0>(info.param) == StoreKind::inMemory ? "InMemory_"
                                                                                               : "SQLite_") +
                                    std::get<1>(info.param).name;
                         });

// The single cases below use the default, the in-memory store.
class PlaylistEdits : public PlaylistAppTest {};

// Makes 21 edits, one more than the history holds, so the oldest entry has to go.
TEST_F(PlaylistEdits, theUndoHistoryKeepsTheNewestTwentySteps)
{
    seed(3);
    for (int i = 0; i < 21; ++i) {
        QList<QUuid> rotated = memoryOrder();
        // Moves the first item to the end, 0 1 2 becoming 1 2 0. The order thus differs from the
        // current one each time; an unchanged order would be refused and fail the assertion.
        rotated.append(rotated.takeFirst());
        ASSERT_TRUE(run(ops().reorderPlaylist(rotated)));
    }
    EXPECT_EQ(playlist().playlistEditUndoStack().size(), 20);
    // The newest entry is at the back of the stack and names the next undo. With nothing to redo,
    // the title is the plain word.
    EXPECT_EQ(ops().playlistUndoActionTitle(), playlist().playlistEditUndoStack().back().undoActionTitle());
    EXPECT_EQ(ops().playlistRedoActionTitle(), QStringLiteral("Redo"));
}

struct FailureCase {
    std::string name;
    // The store call that fails, which need not be the one the first edit makes: undoing a removal
    // calls restore.
    ScriptedPlaylistStore::Op failing;
    bool undoes; // the failure hits an undo of a first, successful edit
    QString status;
};

class StoreFailure : public PlaylistAppTest, public ::testing::WithParamInterface<FailureCase> {};

// The store is asked before memory changes for good, so a refused store call must leave items,
// cursor and stacks equal to their copies and show only in the status text.
TEST_P(StoreFailure, leavesMemoryAndBothStacksAsTheyWere)
{
    seed(3);
    // Records a location in item 1, the item the removal takes out, so the cursor comparison below
    // covers a cursor that a successful removal would affect.
    ops().recordPlaylistLocation(segment(1), 0, 0, std::nullopt, false);
    // The failing call decides the edit: reorder for the two reorder cases, removal for remove and
    // for restore.
    const bool reorder = GetParam().failing == ScriptedPlaylistStore::Op::reorder;
    const auto edit = [&] {
        return reorder ? run(ops().reorderPlaylist({item(2), item(1), item(0)}))
                       : run(ops().removePlaylistItems({item(1)}));
    };
    if (GetParam().undoes)
        ASSERT_TRUE(edit());
    // Copied after the first edit, if there is one: a failed undo has to leave the edited state,
    // not the seeded one.
    const auto items = playlist().playlistItems();
    const auto cursor = playlist().currentPlaylistLocation();
    const auto undo = playlist().playlistEditUndoStack();
    // Set only now because undoing a reorder goes through the same store call as the reorder, and
    // the first edit has to succeed.
    store().failing.insert(GetParam().failing);
    EXPECT_FALSE(GetParam().undoes ? run(ops().undoPlaylistEdit()) : edit());
    EXPECT_EQ(playlist().playlistItems(), items);
    EXPECT_EQ(playlist().currentPlaylistLocation(), cursor);
    EXPECT_EQ(playlist().playlistEditUndoStack(), undo);
    // A failed undo must not move its entry over to the redo stack.
    EXPECT_TRUE(playlist().playlistEditRedoStack().isEmpty());
    EXPECT_EQ(app().status().interactionStatus(), GetParam().status);
    EXPECT_FALSE(playlist().isApplyingPlaylistEdit());
    store().failing.clear();
    // storedOrder() reads the inner store, so this shows that the failure left no half-made change
    // there either.
    EXPECT_EQ(storedOrder(), memoryOrder());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFailure,
    ::testing::Values(
        FailureCase{"remove", ScriptedPlaylistStore::Op::remove, false,
                    QStringLiteral("Could not remove the selected Playlist items: disk I/O error")},
        FailureCase{"reorder", ScriptedPlaylistStore::Op::reorder, false,
                    QStringLiteral("Could not reorder the Playlist: disk I/O error")},
        FailureCase{"undoOfARemoval", ScriptedPlaylistStore::Op::restore, true,
                    QStringLiteral("Could not undo the Playlist removal: disk I/O error")},
        FailureCase{"undoOfAReorder", ScriptedPlaylistStore::Op::reorder, true,
                    QStringLiteral("Could not undo the Playlist reorder: disk I/O error")}),
    caseName);

// With three items seeded, the four orders are in turn the current one, one that lacks item 2, one
// with item 1 twice, and one of the right length with an unknown id. Each is refused with no
// status text and no undo entry.
TEST_F(PlaylistEdits, invalidOrdersAreRefusedWithoutAWord)
{
    seed(3);
    const QString before = app().status().interactionStatus();
    for (const QList<QUuid>& order :
         {QList<QUuid>{item(0), item(1), item(2)}, QList<QUuid>{item(1), item(0)},
          QList<QUuid>{item(1), item(1), item(0)}, QList<QUuid>{item(2), item(1), uuid(9)}})
        EXPECT_FALSE(run(ops().reorderPlaylist(order)));
    EXPECT_EQ(app().status().interactionStatus(), before);
    EXPECT_TRUE(playlist().playlistEditUndoStack().isEmpty());
}

// Both tasks are spawned before the loop runs, so the second edit arrives while the first is
// suspended in its store call. One undo entry and the order 1, 2 show that only the removal was
// applied.
TEST_F(PlaylistEdits, aSecondEditWhileOneIsAppliedIsRefused)
{
    seed(3);
    auto first = spawn(executor, ops().removePlaylistItems({item(0)}));
    auto second = spawn(executor, ops().reorderPlaylist({item(2), item(1), item(0)}));
    executor.runUntilIdle();
    EXPECT_EQ(memoryOrder(), (QList<QUuid>{item(1), item(2)}));
    EXPECT_EQ(playlist().playlistEditUndoStack().size(), 1);
}

// Items 1 and 2 go while 1 plays, so the first survivor after it is item 3: playback stops once,
// and cursor and selection move to the start of item 3, in the store as well.
TEST_F(PlaylistEdits, removingThePlayingItemStopsAndMovesTheCursorToItsSuccessor)
{
    seed(4);
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false));
    ASSERT_TRUE(app().queue().queueTransportMetrics().hasActiveTimelinePlayback);
    EXPECT_EQ(playlist().selectedPlaylistItemID(), item(1));
    ASSERT_TRUE(run(ops().removePlaylistItems({item(1), item(2)})));
    EXPECT_EQ(host().stops, 1);
    EXPECT_EQ(playlist().currentPlaylistLocation(),
              (PlaylistPlaybackLocation{item(3), segment(3), 0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(playlist().selectedPlaylistItemID(), item(3));
    EXPECT_EQ(store().inner().loadSnapshot().value().currentLocation, playlist().currentPlaylistLocation());
    // At the end of the Playlist the predecessor takes over.
    ASSERT_TRUE(run(ops().removePlaylistItems({item(3)})));
    // Item 3 was the last one and only item 0 is left, so the cursor goes backwards.
    EXPECT_EQ(playlist().currentPlaylistLocation()->itemID, item(0));
}

// Playing item 1 queues it and what follows, not item 0. Removing item 3 takes its segment out of
// the queue while the current item goes on without a stop.
TEST_F(PlaylistEdits, removingOtherItemsKeepsPlayingAndDropsOnlyTheirQueueItems)
{
    seed(4);
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false));
    ASSERT_TRUE(run(ops().removePlaylistItems({item(3)})));
    EXPECT_EQ(host().stops, 0);
    QList<QUuid> queue;
    for (const QueueItem& q : app().queue().queueItems())
        queue.append(q.id);
    EXPECT_EQ(queue, (QList<QUuid>{segment(1), segment(2)}));
    EXPECT_EQ(app().timeline().currentPlaybackItemID(), segment(1));
}

// When the host declines the stop, the removal reports failure. Memory is compared with the store
// rather than with a fixed order, as their agreement is what counts here.
TEST_F(PlaylistEdits, aDeclinedStopLeavesMemoryAsTheStoreHasIt)
{
    seed(3);
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false));
    host().acceptsStops = false;
    EXPECT_FALSE(run(ops().removePlaylistItems({item(1)})));
    EXPECT_EQ(memoryOrder(), storedOrder());
    EXPECT_TRUE(playlist().playlistEditUndoStack().isEmpty());
}

// The add is spawned first, so its save is under way when the clear begins. The clear then takes 3
// items, the 2 seeded and the late one, and a single undo entry covers them all.
TEST_F(PlaylistEdits, aClearWaitsForTheReadBeingSavedAndRemovesItToo)
{
    seed(2);
    ReadNowPlaybackRequest request;
    request.id = uuid(7);
    auto adding = spawn(
        executor, ops().addReadToPlaylist(request, QStringLiteral("Late read"), std::nullopt, std::nullopt));
    auto clearing = spawn(executor, ops().clearPlaylist());
    executor.runUntilIdle();
    ASSERT_TRUE(adding.isDone() && clearing.isDone());
    EXPECT_TRUE(playlist().playlistItems().isEmpty());
    EXPECT_TRUE(storedOrder().isEmpty());
    // std::get throws unless the newest entry is a clear, so this line checks the kind of edit as
    // well.
    const auto& undone =
        std::get<PlaylistEditHistoryEntry::Clear>(playlist().playlistEditUndoStack().back().edit);
    EXPECT_EQ(undone.payload.removedItems.size(), 3);
    EXPECT_FALSE(ops().isClearingPlaylist());
    // Having to wait for the add must not announce the clear a second time.
    EXPECT_EQ(emitted().bookReadingStop.count(), 1);
}

TEST_F(PlaylistEdits, AReadCancelledWhileItsWordsAreCountedHoldsNoClearBack)
{
    seed(2);
    // Operations of their own over a stores' lane a job of the test's holds.
    const auto lane = std::make_shared<SerialLane>(QStringLiteral("stores"));
    // Holds the lane shut until set_value(). The future is shared so that the coroutine and the
    // job can each have a copy.
    std::promise<void> released;
    auto held =
        spawn(executor, [](std::shared_ptr<SerialLane> l, std::shared_future<void> gate) -> Task<void> {
            // Blocks the lane's own thread, not the loop, so everything queued on the lane later
            // has to wait behind it.
            co_await runInOrder(l, [gate] { gate.wait(); });
        }(lane, released.get_future().share()));
    // Declared before the operations that use it, so it outlives them.
    PlaylistPartsBelow below(app());
    auto dependencies =
        playlistOperationsDependencies(app(), below, std::make_shared<StandInPlaylistAppHost>(app()));
    dependencies.storeLane = lane;
    PlaylistOperations operations(std::move(dependencies));
    ReadNowPlaybackRequest request;
    request.id = uuid(7);
    auto adding = spawn(executor, operations.addReadToPlaylist(request, QStringLiteral("Late read"),
                                                               std::nullopt, std::nullopt));
    executor.runUntilIdle();
    ASSERT_FALSE(adding.isDone()) << "its words wait on the lane";
    // Cancelled while its work is still queued and before the clear starts: the clear must not
    // count this read among those it waits for.
    adding.cancel();
    auto clearing = spawn(executor, operations.clearPlaylist());
    // Has to come before the wait below, since the clear's own store call needs the lane too.
    released.set_value();
    // The lane works on another thread, so an idle loop does not mean the work is done; this waits
    // for the condition, for up to 5 seconds.
    ASSERT_TRUE(executor.runUntil([&] { return adding.isDone() && clearing.isDone(); }, 5.0))
        << "the clear waits for no read";
    EXPECT_TRUE(playlist().playlistItems().isEmpty());
}

// Item 1 plays its second segment when the order becomes 3, 1, 0, 2. Its own segments stay in the
// queue as past and playing, followed by items 0 and 2, which now come after it; item 3 has moved
// ahead of it and is not queued.
TEST_F(PlaylistEdits, reorderingWhileTheSecondItemPlaysQueuesTheNewOrderAfterIt)
{
    seed(4, 2);
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true,
                                       ReadNowPlaybackLocation{segment(1, 1), 0, std::nullopt}, false));
    ASSERT_TRUE(run(ops().reorderPlaylist({item(3), item(1), item(0), item(2)})));
    QList<std::pair<QUuid, PlaybackTimelineState>> queue;
    for (const QueueItem& q : app().queue().queueItems())
        queue.append({q.id, q.playbackState});
    const QList<std::pair<QUuid, PlaybackTimelineState>> expected{
        {segment(1, 0), PlaybackTimelineState::past},   {segment(1, 1), PlaybackTimelineState::playing},
        {segment(0, 0), PlaybackTimelineState::upNext}, {segment(0, 1), PlaybackTimelineState::upNext},
        {segment(2, 0), PlaybackTimelineState::upNext}, {segment(2, 1), PlaybackTimelineState::upNext}};
    EXPECT_EQ(queue, expected);
    // Lower bounds, because starting playback may count here as well as the reorder.
    EXPECT_GE(lookahead().starts, 1);
    EXPECT_GE(emitted().playerQueueState.count(), 1);
}

// The flag is set by hand to stand for a cleanup that failed. While it is up the clear cannot be
// undone; clearing the audio cache successfully takes it down and frees the undo.
TEST_F(PlaylistEdits, anUndoOfAClearWaitsForAFailedCleanupToBeRetried)
{
    seed(2);
    ASSERT_TRUE(run(ops().clearPlaylist()));
    playlist().setPlaylistCacheCleanupNeedsRetry(true);
    EXPECT_FALSE(ops().canUndoPlaylistEdit());
    EXPECT_TRUE(ops().clearPlaylistAudioCache());
    EXPECT_TRUE(ops().canUndoPlaylistEdit());
}

TEST_F(PlaylistEdits, undoSelectsTheRestoredRowsAndRedoDeselectsThem)
{
    seed(3);
    ASSERT_TRUE(run(ops().removePlaylistItems({item(0), item(2)})));
    ASSERT_TRUE(run(ops().undoPlaylistEdit()));
    // Makes sure there is a change to look at before it is dereferenced below.
    ASSERT_TRUE(playlist().playlistHistorySelectionChange());
    EXPECT_EQ(playlist().playlistHistorySelectionChange()->action,
              PlaylistHistorySelectionChange::Action::restore);
    // Compared as sets, so the order in which the rows came back does not matter.
    EXPECT_EQ(playlist().playlistHistorySelectionChange()->itemIDs, (QSet<QUuid>{item(0), item(2)}));
    ASSERT_TRUE(run(ops().redoPlaylistEdit()));
    EXPECT_EQ(playlist().playlistHistorySelectionChange()->action,
              PlaylistHistorySelectionChange::Action::remove);
}

} // namespace
} // namespace vz::test
