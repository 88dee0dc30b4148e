/*
 * Checks how a WorkGroup hands its children's results to a parent through next(), and how a
 * cancel, join() or the group's destruction ends the children that still run. next() gives a
 * value, throws a child's error, or gives an empty optional when no child is left. Parents are
 * coroutines that fill a group, take from it and log what they get, while the test turns the loop
 * and moves its clock by hand. Completion order thus follows from the delays alone, and a cancel
 * can be placed between two known moments.
 */
#include "Support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vz;
using namespace vz::testing;

namespace {

Task<int> after(double seconds, int value)
{
    co_await sleepFor(seconds);
    co_return value;
}

Task<int> failAfter(double seconds)
{
    co_await sleepFor(seconds);
    throw DomainError(QStringLiteral("Vevozozu.Test"), 9, QStringLiteral("chunk failed"));
}

// Drains a group of children that finish after the given delays (negative: fails) and logs what next() gives.
Task<void> drain(std::vector<double> delays, Log& log)
{
    // Built from the task's own context, the group passes a stop of this task on to its children.
    WorkGroup<int> group(co_await currentContext());
    // The value is the delay cut to an int, so the log shows who finished: 2 sleeps 2 s and gives
    // "2", while -1 sleeps 1 s and throws.
    for (double d : delays)
        group.add(d < 0 ? failAfter(-d) : after(d, int(d)));
    for (;;) {
        // The try stands inside the loop because an error uses up one child only. With delays 2,
        // -1 and 3 the failure comes first, at 1 s, and the later calls still give 2 and 3.
        try {
            auto v = co_await group.next();
            if (!v)
                break;
            log.push_back(std::to_string(*v));
        } catch (const DomainError& e) {
            log.push_back(e.what());
        }
    }
    log.push_back("end");
}

TEST(WorkGroup, NextYieldsInCompletionOrderErrorsIncludedThenNothing)
{
    struct Case {
        std::vector<double> delays;
        Log expected;
    };
    const Case cases[] = {
        {{3, 1, 2}, {"1", "2", "3", "end"}},
        {{2, -1, 3}, {"chunk failed", "2", "3", "end"}},
        {{}, {"end"}},
    };
    for (const auto& c : cases) {
        ManualExecutor ex;
        Log log;
        auto h = spawn(ex, drain(c.delays, log));
        ex.advance(10);
        EXPECT_EQ(log, c.expected);
        EXPECT_TRUE(h.isDone());
        EXPECT_EQ(ex.pendingTimers(), 0u);
    }
}

// Takes `take` results, then waits for one more, and on the way out joins the rest.
Task<void> takeThenWait(int take, Log& log, std::function<void(WorkGroup<int>&)> fill)
{
    WorkGroup<int> group(co_await currentContext());
    fill(group);
    try {
        // One round more than `take`: with 0 the very first next() is the one that waits.
        for (int i = 0; i < take + 1; ++i) {
            auto v = co_await group.next();
            log.push_back(v ? std::to_string(*v) : "none");
        }
    } catch (const CancellationError&) {
        log.push_back("next cancelled");
    }
    // This task may already be cancelled here, yet join() does not throw but waits for the
    // children. Otherwise "joined" would be missing from the log.
    co_await group.join();
    log.push_back("joined");
}

TEST(WorkGroup, CancellationDuringNextIsPromptAndReachesTheChildren)
{
    ManualExecutor ex;
    Log log;
    auto h = spawn(ex, takeThenWait(0, log, [](auto& g) {
                       g.add(after(5, 5));
                       g.add(after(8, 8));
                   }));
    ex.advance(1);
    h.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"next cancelled", "joined"}));
    // The clock has not moved since the cancel, so neither the wait nor join() sat out the
    // children's 5 and 8 s.
    EXPECT_DOUBLE_EQ(ex.uptime(), 1.0);
    EXPECT_EQ(ex.pendingTimers(), 0u);
}

TEST(WorkGroup, ResultsFinishedBeforeACancelAreStillHandedOut)
{
    ManualExecutor ex;
    Log log;
    auto h = spawn(ex, [](Log& log) -> Task<void> {
        WorkGroup<int> group(co_await currentContext());
        group.add(after(1, 1));
        group.add(after(9, 9));
        co_await sleepFor(2); // child 1 finishes meanwhile
        try {
            // Runs from 2 to 7 on the clock, so the cancel at 3 lands in this sleep, with the
            // first child's result already waiting in the group.
            co_await sleepFor(5);
        } catch (const CancellationError&) {
            log.push_back("cancelled");
        }
        try {
            // The task is stopped by now, but a result that is ready goes before the stop. The
            // next call finds none ready and throws.
            auto first = co_await group.next();
            log.push_back(std::to_string(*first));
            co_await group.next();
        } catch (const CancellationError&) {
            log.push_back("next cancelled");
        }
        co_await group.join();
        log.push_back("joined");
    }(log));
    ex.advance(3);
    h.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"cancelled", "1", "next cancelled", "joined"}));
}

// Ends slowly after a cancel: its clean-up waits until the test releases it, then it still yields a value.
Task<int> stubborn(WaiterList<>& release, Log& log)
{
    try {
        co_await sleepFor(100);
    } catch (const CancellationError&) {
        log.push_back("child cancelled");
    }
    // The child has been stopped, so a plain await would throw at once. The shield lets its
    // clean-up wait until the test releases it.
    co_await withoutCancellation([](WaiterList<>& r) -> Task<void> { co_await r.wait(); }(release));
    log.push_back("child finished");
    co_return 42;
}

TEST(WorkGroup, ChildFinishingAfterCancelAllStillReachesNextUnlessJoined)
{
    ManualExecutor ex;
    Log log;
    WaiterList<> release;
    auto h = spawn(ex, [](WaiterList<>& release, Log& log) -> Task<void> {
        WorkGroup<int> group(co_await currentContext());
        group.add(stubborn(release, log));
        // Gives the child its first turn, so that the cancel finds it in its sleep.
        co_await yieldNow();
        group.cancelAll();
        auto v = co_await group.next(); // the parent is not cancelled, so it waits for the late result
        log.push_back("late " + std::to_string(*v));
        log.push_back((co_await group.next()) ? "more" : "none");
    }(release, log));
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"child cancelled"}));
    release.resumeAll();
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"child cancelled", "child finished", "late 42", "none"}));
}

TEST(WorkGroup, JoinWaitsForSlowChildrenWithoutBlockingTheLoopAndDropsTheirResults)
{
    ManualExecutor ex;
    Log log;
    WaiterList<> release;
    auto h = spawn(ex, takeThenWait(0, log, [&](auto& g) { g.add(stubborn(release, log)); }));
    ex.advance(1);
    h.cancel();
    ex.runUntilIdle();
    // Parent and child learn of the stop in the order their stop callbacks run, which is unspecified.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"child cancelled", "next cancelled"}));
    // The parent is held in join() by the child, which waits for its release. The post below shows
    // that the loop still turns meanwhile.
    EXPECT_FALSE(h.isDone());

    bool loopRan = false;
    ex.post([&] { loopRan = true; });
    ex.runUntilIdle();
    EXPECT_TRUE(loopRan);

    release.resumeAll();
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"child cancelled", "next cancelled", "child finished", "joined"}));
    EXPECT_TRUE(h.isDone()) << "the stubborn child's 42 was dropped by join()";
}

TEST(WorkGroup, DestroyedWithoutJoinCancelsItsChildren)
{
    ManualExecutor ex;
    Outcome out;
    auto child = [](Outcome& out) -> Task<int> {
        co_await recordOutcome([]() -> Task<void> { co_await sleepFor(50); }(), out);
        co_return 0;
    };
    {
        // Made on the executor directly, with no parent task whose stop could reach the child:
        // only the group's end can cancel it.
        WorkGroup<int> group(ex);
        group.add(child(out));
        // Brings the child into its 50 s sleep before the group goes out of scope.
        ex.runUntilIdle();
    }
    // The destructor cannot await, so the child gets its cancellation and ends in these turns,
    // after the group has gone. That is why `out` is declared outside the block.
    ex.runUntilIdle();
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(ex.pendingTimers(), 0u);
}

} // namespace
