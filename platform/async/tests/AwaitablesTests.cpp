/*
 * Drives the one-shot waits (a waiter list, a re-armable delay, a completion callback) on a
 * ManualExecutor, whose time moves only when a test advances it. Each test spawns small coroutines
 * that write to a Log, runs the executor until they are suspended, triggers the primitive and runs
 * the executor again, since a resumption is posted and not made inside the trigger. Comparing the
 * whole log checks the order of resumptions and that none came twice.
 */
#include "Support.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vz;
using namespace vz::testing;

namespace {

// The list is held by reference and touched again only after a wait returned a value. A wait that
// throws leaves the loop at once, so a test may destroy the list under a waiter.
Task<void> waitOn(WaiterList<int>& list, Log& log, std::string name, int rounds = 1)
{
    for (int i = 0; i < rounds; ++i) {
        const int v = co_await list.wait();
        log.push_back(name + "=" + std::to_string(v));
    }
}

TEST(WaiterList, ResumesEveryWaiterOnceByPostAndRewaitsLandInTheFreshList)
{
    ManualExecutor ex;
    WaiterList<int> list;
    Log log;
    auto a = spawn(ex, waitOn(list, log, "a", 2));
    auto b = spawn(ex, waitOn(list, log, "b"));
    ex.runUntilIdle();
    ASSERT_EQ(list.size(), 2u);
    list.resumeAll(1);
    EXPECT_TRUE(log.empty()) << "resumption is posted";
    EXPECT_EQ(list.size(), 0u);
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"a=1", "b=1"}));
    EXPECT_EQ(list.size(), 1u) << "a waits again, in the fresh list";
    // Only a is left to take the 2: b ended after its single round.
    list.resumeAll(2);
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"a=1", "b=1", "a=2"}));
    EXPECT_TRUE(a.isDone() && b.isDone());
}

TEST(WaiterList, CancellingAWaiterLeavesTheOthersAndADestroyedListCancelsTheRest)
{
    ManualExecutor ex;
    auto list = std::make_unique<WaiterList<int>>();
    Log log;
    Outcome first, second, third;
    auto a = spawn(ex, recordOutcome(waitOn(*list, log, "a"), first));
    auto b = spawn(ex, recordOutcome(waitOn(*list, log, "b"), second));
    auto c = spawn(ex, recordOutcome(waitOn(*list, log, "c"), third));
    ex.runUntilIdle();
    a.cancel();
    ex.runUntilIdle();
    EXPECT_TRUE(first.cancelled);
    EXPECT_EQ(list->size(), 2u);
    list->resumeAll(5);
    list->resumeAll(6); // nobody left: nothing happens
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"b=5", "c=5"}));

    // The assignment clears a's record and hands the same object on, so the flag checked below can
    // only come from d.
    auto d = spawn(ex, recordOutcome(waitOn(*list, log, "d"), first = {}));
    ex.runUntilIdle();
    list.reset();
    ex.runUntilIdle();
    EXPECT_TRUE(first.cancelled);
}

Task<void> waitDelay(WakeableDelay& delay, ManualExecutor& ex, Log& log)
{
    co_await delay.wait();
    // Three characters of the six-decimal text are kept: 0.5 gives "0.500000" and logs "0.5",
    // while 101.5 logs "101".
    log.push_back("woke@" + std::to_string(ex.uptime()).substr(0, 3));
}

TEST(WakeableDelay, FiredBeforeTheDeadlineWakesAtOnceAndOnlyOnce)
{
    ManualExecutor ex;
    WakeableDelay delay(ex);
    Log log;
    delay.arm(2.0);
    auto h = spawn(ex, waitDelay(delay, ex, log));
    // Also gives the task its first turn, so it is already waiting, with 1.5 of the 2.0 seconds
    // left, when the delay is fired.
    ex.advance(0.5);
    EXPECT_TRUE(log.empty());
    delay.fire();
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"woke@0.5"}));
    // Firing early takes the deadline's timer away too; the advance past 2.0 then finds nothing
    // that could wake the task again.
    EXPECT_EQ(ex.pendingTimers(), 0u);
    ex.advance(5);
    EXPECT_EQ(log.size(), 1u);
}

TEST(WakeableDelay, FiredAfterTheDeadlineChangesNothingAndLateWaitsReturnAtOnce)
{
    ManualExecutor ex;
    WakeableDelay delay(ex);
    Log log;
    delay.arm(1.0);
    auto h = spawn(ex, waitDelay(delay, ex, log));
    // Passes the deadline on the way to 1.5. The waiter runs while the clock stands at 1.0, hence
    // the logged time.
    ex.advance(1.5);
    EXPECT_EQ(log, (Log{"woke@1.0"}));
    delay.fire();
    // The delay stays elapsed until it is armed again, so this wait ends without time moving and
    // logs 1.5.
    auto late = spawn(ex, waitDelay(delay, ex, log));
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"woke@1.0", "woke@1.5"}));

    // Re-armed without an interval, it waits until fired.
    delay.arm();
    auto third = spawn(ex, waitDelay(delay, ex, log));
    ex.advance(100);
    EXPECT_EQ(log.size(), 2u);
    delay.fire();
    ex.runUntilIdle();
    EXPECT_EQ(log.back(), "woke@101");
}

TEST(WakeableDelay, CancellingTheWaiterThrows)
{
    ManualExecutor ex;
    WakeableDelay delay(ex);
    Log log;
    Outcome out;
    delay.arm(10);
    auto h = spawn(ex, recordOutcome(waitDelay(delay, ex, log), out));
    ex.advance(1);
    // The wait throws out of waitDelay before its push_back, which is why the log stays empty.
    h.cancel();
    ex.runUntilIdle();
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(log.empty());
}

// Both callbacks are taken by value and live in the frame, but what they capture by reference must
// outlive the task.
Task<void> callOperation(std::function<void(Completion<int>)> start, std::function<void()> onCancel, Log& log)
{
    const int v = co_await withCompletion<int>(std::move(start), std::move(onCancel));
    log.push_back("got " + std::to_string(v));
}

TEST(Completion, AnswersExactlyOnceFromAnyThreadAndNeverInline)
{
    ManualExecutor ex;
    Log log;
    auto h = spawn(ex, callOperation(
                           [&](Completion<int> done) {
                               done.resume(1); // synchronous answer: still resumes by a post
                               log.push_back("started");
                               // The first answer settled the completion, so this one is dropped.
                               // "started" still precedes "got 1" in the log because the
                               // resumption waits for a later turn.
                               done.resume(2);
                           },
                           {}, log));
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"started", "got 1"}));

    log.clear();
    std::thread worker;
    auto h2 = spawn(
        ex, callOperation([&](Completion<int> done) { worker = std::thread([done] { done.resume(7); }); }, {},
                          log));
    // The answer comes from another thread at an unknown moment. runUntilIdle could find the queue
    // empty and return before it was posted.
    EXPECT_TRUE(ex.runUntil([&] { return h2.isDone(); }));
    worker.join();
    EXPECT_EQ(log, (Log{"got 7"}));
}

TEST(Completion, CancellationRunsOnCancelAndDropsTheLateAnswer)
{
    ManualExecutor ex;
    Log log;
    Outcome out;
    // Keeps the completion alive beyond the start callback. Without a kept copy the await would
    // fail as unanswered instead of waiting for the cancel.
    std::optional<Completion<int>> pending;
    auto body = callOperation([&](Completion<int> done) { pending = done; },
                              [&] { log.push_back("cancel sent"); }, log);
    auto h = spawn(ex, recordOutcome(std::move(body), out));
    ex.runUntilIdle();
    h.cancel();
    ex.runUntilIdle();
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(log, (Log{"cancel sent"}));
    // The cancel itself completes it, so the answer of 3 below finds nobody to resume.
    EXPECT_TRUE(pending->isCompleted());
    pending->resume(3);
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"cancel sent"}));
}

TEST(Completion, DroppedWithoutAnswerOrThrowingStartFailsTheAwait)
{
    ManualExecutor ex;
    Log log;
    Outcome dropped, thrown;
    // The callback keeps no copy, so the completion is destroyed unanswered and the await ends
    // with an error instead of hanging.
    auto a = spawn(ex, recordOutcome(callOperation([](Completion<int>) {}, {}, log), dropped));
    auto b = spawn(ex, recordOutcome(callOperation(
                                         [](Completion<int>) {
                                             throw DomainError(QStringLiteral("Vevozozu.Test"), 2,
                                                               QStringLiteral("no socket"));
                                         },
                                         {}, log),
                                     thrown));
    ex.runUntilIdle();
    EXPECT_EQ(dropped.error, "The operation ended without a result.");
    EXPECT_EQ(thrown.error, "no socket");
    EXPECT_TRUE(log.empty());
}

} // namespace
