/*
 * Drives the lookahead through schedule, start and cancel calls on a queue laid out by each test,
 * and reads the outcome from the shared state: the running task, the recorded lookahead item and
 * the items' preparation states. The tests cover when a task may start, when a paused lookahead
 * resumes, and what cancelling leaves behind. They also follow an item's preparation state as the
 * lookahead item moves on, is restored or is removed from the queue.
 */
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/lookahead/tests/LookaheadFixture.h"

#include <QSignalSpy>

namespace vz::test {
namespace {

using S = PlaybackTimelineState;
using Prep = QueueItemPreparationState;

// Counts overlay updates, so that a test can compare them with the number of queueChanged signals.
class CountingPresenter final : public ReadNowOverlayPresenting {
public:
    int updates = 0;
    void update(AppState&) override { ++updates; }
};

TEST_F(LookaheadTest, EligibleOnlyWhileTheCurrentItemIsPreparedAndAnotherItemWaits)
{
    struct Case {
        const char* name;
        // Runs after the eligible queue is laid out and spoils one condition. The first row
        // changes nothing and shows that the starting point is eligible.
        std::function<void(LookaheadTest&)> arrange;
        bool eligible;
    };
    const Case cases[] = {
        {"the current item's chunks all prepared, one waiting", [](LookaheadTest&) {}, true},
        {"a stop pending",
         [](LookaheadTest& t) { t.state->playback().setIsExplicitPlaybackStopPending(true); }, false},
        {"no current item",
         [](LookaheadTest& t) { t.state->timeline().setCurrentPlaybackItemID(std::nullopt); }, false},
        {"the current item not yet prepared",
         [](LookaheadTest& t) { t.lookahead->withdrawQueueLookaheadAllowance(); }, false},
        {"another item marked prepared",
         [](LookaheadTest& t) { t.lookahead->allowQueueLookaheadAfter(QUuid::createUuid()); }, false},
        {"nothing waits",
         [](LookaheadTest& t) {
             t.playing({t.item(2, 2, S::playing), t.item(2, 0, S::past)});
         },
         false},
        {"the first waiting item is the current one",
         [](LookaheadTest& t) {
             // The second item waits as well, but the current item is itself still upNext and
             // comes first, so there is nothing to look ahead to yet.
             t.playing({t.item(2, 2, S::upNext), t.item(2, 0)});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh state. GoogleTest also calls SetUp before the body and TearDown
        // after it, so the fixture has to bear two of either in a row.
        SetUp();
        playing({item(2, 2, S::playing), item(3, 0)});
        c.arrange(*this);
        EXPECT_EQ(lookahead->isQueueLookaheadEligible(), c.eligible);
        // Scheduling must agree with the query. No id means no restriction to a particular item,
        // so eligibility alone decides here.
        lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
        EXPECT_EQ(running(), c.eligible);
        TearDown();
    }
}

TEST_F(LookaheadTest, AScheduleStartsOneTaskAndOnlyForTheCurrentItem)
{
    playing({item(2, 2, S::playing), item(3, 0)});
    // An id other than the current item's makes the call do nothing, even though the queue is
    // eligible.
    lookahead->scheduleQueueLookaheadIfNeeded(QUuid::createUuid());
    EXPECT_FALSE(running());
    lookahead->scheduleQueueLookaheadIfNeeded(queued(0).id);
    ASSERT_TRUE(running());
    // The handle of the first task is kept to show that a second schedule leaves it running
    // instead of replacing it.
    const auto first = work().queueLookaheadTask();
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    EXPECT_FALSE(first.isCancelled());
    executor.runUntilIdle();
    EXPECT_EQ(speech->syntheses.size(), 1); // one task, one chunk in flight
}

TEST_F(LookaheadTest, APausedLookaheadResumesOnlyBelowFortyFiveSecondsAhead)
{
    // 50 s prepared ahead of the start: the current item's two chunks and the next item's three.
    playing({item(2, 2, S::playing), item(3, 3), item(2, 0)});
    lookahead->waitForBufferToDrain();
    // The argument is the total time listened, not an addition: 50 - 5.0 leaves exactly 45.0 s,
    // which is not below the limit, while 50 - 5.1 leaves 44.9 s.
    listenedFor(5.0); // 45.0 s ahead
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    EXPECT_FALSE(running());
    listenedFor(5.1); // 44.9 s
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    EXPECT_TRUE(running());
    EXPECT_TRUE(lookahead->isWaitingForResume()); // only the loop and the dispatcher clear it
}

TEST_F(LookaheadTest, CancellingKeepsThePreparedChunksWithTheItem)
{
    struct Case {
        int prepared;
        Prep settled;
    };
    // The item settles by its chunks: with none prepared it returns to idle, while two of four are
    // enough for preparedAhead.
    for (const Case c : {Case{0, Prep::idle}, Case{2, Prep::preparedAhead}}) {
        SCOPED_TRACE(c.prepared);
        SetUp();
        playing({item(2, 2, S::playing), item(4, c.prepared)});
        lookahead->setQueueLookaheadItemID(queued(1).id);
        EXPECT_EQ(queued(1).preparationState, Prep::preparingNext);
        lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
        // Taken before the cancel, because the state gives up its task and the cancellation can
        // then be seen only through this handle.
        const auto task = work().queueLookaheadTask();
        lookahead->cancelQueueLookahead();
        EXPECT_TRUE(task.isCancelled());
        EXPECT_FALSE(running());
        EXPECT_FALSE(work().queueLookaheadItemID());
        EXPECT_EQ(queued(1).preparationState, c.settled);
        EXPECT_EQ(preparedChunks(1), c.prepared);
        TearDown();
    }
    // Without a lookahead item only the task goes.
    SetUp();
    playing({item(2, 2, S::playing), item(4, 0)});
    // The whole queue is compared, so a cancel without a lookahead item may not touch any item's
    // preparation state.
    const auto before = state->queue().queueItems();
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    lookahead->cancelQueueLookahead();
    EXPECT_FALSE(running());
    EXPECT_EQ(state->queue().queueItems(), before);
}

TEST_F(LookaheadTest, StartingAfterAQueueChangeRefreshesOrCancelsTheLookaheadItem)
{
    playing({item(2, 2, S::playing), item(3, 0), item(3, 0)});
    lookahead->setQueueLookaheadItemID(queued(1).id);
    lookahead->startQueueLookahead();
    EXPECT_EQ(queued(1).preparationState, Prep::preparingNext);
    EXPECT_TRUE(running());

    // The Playlist put one prepared chunk in place (a restore), then removed the item.
    auto items = state->queue().queueItems();
    // One retained chunk of three is enough: the next start works the state out again from the
    // chunks and moves the item from preparingNext to preparedAhead.
    items[1].playbackChunks[0].retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/restored.wav"));
    state->queue().setQueueItems(items);
    lookahead->startQueueLookahead();
    EXPECT_EQ(queued(1).preparationState, Prep::preparedAhead);

    items = state->queue().queueItems();
    // The recorded id now matches no item. Starting then acts as a cancel and does not move on to
    // the item that took its place, though that one is still waiting.
    items.removeAt(1);
    state->queue().setQueueItems(items);
    const auto task = work().queueLookaheadTask();
    lookahead->startQueueLookahead();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_FALSE(work().queueLookaheadItemID());
    EXPECT_FALSE(running());
}

TEST_F(LookaheadTest, TheLookaheadItemMovesWithItsPreparationStates)
{
    auto presenter = std::make_shared<CountingPresenter>();
    AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
    // The presenter has to be in the environment before rebuild takes it, and the spy is attached
    // afterwards, to the lookahead that the rest of the test uses.
    env.services.readNowOverlayPresenter = presenter;
    rebuild(std::move(env));
    QSignalSpy queueChanges(lookahead.get(), &QueueLookahead::queueChanged);
    playing({item(2, 2, S::playing), item(2, 1), item(2, 0), item(2, 0, S::past)});

    lookahead->setQueueLookaheadItemID(queued(1).id);
    EXPECT_EQ(queued(1).preparationState, Prep::preparingNext);
    lookahead->setQueueLookaheadItemID(queued(2).id);
    // The item left behind settles by its own chunks: this one has one prepared and becomes
    // preparedAhead, while the next has none and goes back to idle further down.
    EXPECT_EQ(queued(1).preparationState, Prep::preparedAhead);
    EXPECT_EQ(queued(2).preparationState, Prep::preparingNext);
    const int published = presenter->updates;
    // Every published change shows up in both places, one signal for one overlay update.
    EXPECT_EQ(queueChanges.count(), published);
    lookahead->setQueueLookaheadItemID(queued(2).id);
    EXPECT_EQ(presenter->updates, published); // the same item again changes nothing
    lookahead->setQueueLookaheadItemID(std::nullopt);
    EXPECT_EQ(queued(2).preparationState, Prep::idle);
    // Only waiting items are rewritten.
    lookahead->setQueueLookaheadItemID(queued(3).id);
    // The item is past, so its state stays idle, yet its id is still recorded as the lookahead
    // item.
    EXPECT_EQ(queued(3).preparationState, Prep::idle);
    EXPECT_EQ(work().queueLookaheadItemID(), queued(3).id);

    // Settling goes by the given id, which here is not the recorded lookahead item's.
    lookahead->settleQueueLookaheadPreparationState(queued(1).id);
    EXPECT_EQ(queued(1).preparationState, Prep::preparedAhead);
}

} // namespace
} // namespace vz::test
