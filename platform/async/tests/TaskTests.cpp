/*
 * Runs single tasks on a hand-turned loop and checks when they take their turns, how results,
 * errors and stops cross an await, and what a sleep leaves behind. A spawned coroutine does
 * nothing until runUntilIdle() or advance() turns the loop, so a test can cancel, post or delete
 * between turns at a known point. Time is the executor's own clock, which makes sleeps of seconds
 * cost nothing. Logs, flags and the executor are passed into the coroutines by reference, so they
 * must outlive the last turn that touches them.
 */
#include "Support.h"

#include <gtest/gtest.h>

using namespace vz;
using namespace vz::testing;

namespace {

Task<int> immediate(Log& log, std::string name, int value)
{
    log.push_back(name);
    co_return value;
}

Task<void> twoSteps(Log& log, std::string name)
{
    log.push_back(name + "1");
    // The child starts within the parent's turn, which puts childA right behind A1. Only the way
    // back to the parent goes through the queue, and by then B's first turn is ahead of it.
    const int v = co_await immediate(log, "child" + name, 7);
    log.push_back(name + "2:" + std::to_string(v));
}

TEST(Task, AwaitsResumeByPostNeverInline)
{
    ManualExecutor ex;
    Log log;
    auto a = spawn(ex, twoSteps(log, "A"));
    auto b = spawn(ex, twoSteps(log, "B"));
    EXPECT_TRUE(log.empty()) << "spawn starts on the next turn";
    ex.runUntilIdle();
    // Inline resumption would give A1 childA A2:7 B1 ...
    EXPECT_EQ(log, (Log{"A1", "childA", "B1", "childB", "A2:7", "B2:7"}));
    EXPECT_TRUE(a.isDone());
    EXPECT_TRUE(b.isDone());
}

TEST(Task, YieldNowRunsAfterEverythingPostedBefore)
{
    ManualExecutor ex;
    Log log;
    auto task = [](Log& log) -> Task<void> {
        log.push_back("before");
        co_await yieldNow();
        log.push_back("after");
    };
    auto h = spawn(ex, task(log));
    // The queue now holds the task's first turn, then this post. yieldNow() puts its resumption
    // behind both, hence before, posted, after.
    ex.post([&] { log.push_back("posted"); });
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"before", "posted", "after"}));
}

Task<int> failing(int code)
{
    // Failing after a sleep rather than at once lets the watcher be waiting on the handle when the
    // error comes.
    co_await sleepFor(1);
    throw DomainError(QStringLiteral("Vevozozu.Test"), code, QStringLiteral("it broke"));
    co_return 0;
}

TEST(Task, ErrorsAndResultsCrossAwaitsAndHandles)
{
    ManualExecutor ex;
    auto h = spawn(ex, failing(42));
    std::string seen;
    // The handle and the string are parameters, not captures: a coroutine's frame keeps its
    // parameters, while captures stay in the lambda object, which may be gone at the next
    // resumption.
    auto watcher = [](TaskHandle<int> h, std::string& seen) -> Task<void> {
        try {
            co_await h;
        } catch (const DomainError& e) {
            seen = e.domain().toStdString() + "/" + std::to_string(e.code()) + "/" + e.what();
        }
    };
    auto w = spawn(ex, watcher(h, seen));
    ex.advance(1);
    EXPECT_EQ(seen, "Vevozozu.Test/42/it broke");

    Log log;
    // This task never suspends and was spawned before its reader, so it is done when the reader
    // first awaits it. A finished handle must still give its 5.
    auto value = spawn(ex, immediate(log, "v", 5));
    int got = 0;
    auto reader = [](TaskHandle<int> h, int& got) -> Task<void> { got = co_await h; };
    auto r = spawn(ex, reader(value, got));
    ex.runUntilIdle();
    EXPECT_EQ(got, 5);
}

TEST(Task, CancellationDuringSleepIsPromptAndDropsTheTimer)
{
    ManualExecutor ex;
    Outcome out;
    double wokeAt = -1;
    auto sleeper = [](ManualExecutor& ex, double& wokeAt) -> Task<void> {
        try {
            co_await sleepFor(10);
        } catch (const CancellationError&) {
            // The clock at the catch tells a prompt wake (1) from a sleep that ran its course
            // (10). The rethrow lets recordOutcome() see the cancellation too.
            wokeAt = ex.uptime();
            throw;
        }
    };
    auto h = spawn(ex, recordOutcome(sleeper(ex, wokeAt), out));
    ex.advance(1);
    // Shows that the sleep did register a timer; without this the later count of 0 would prove
    // nothing.
    EXPECT_EQ(ex.pendingTimers(), 1u);
    h.cancel();
    ex.runUntilIdle();
    EXPECT_TRUE(out.cancelled);
    EXPECT_DOUBLE_EQ(wokeAt, 1.0);
    EXPECT_EQ(ex.pendingTimers(), 0u);
    EXPECT_TRUE(h.isDone());
}

// A cancel that comes before the task's first turn, from anyone but an owner that went: the body runs
// into its first await, which throws, so its own clean-up (here the catch that records it) runs, and
// those who wait for the task learn it was cancelled.
TEST(Task, CancelledBeforeItsTurnRunsIntoItsFirstAwaitWhichThrows)
{
    ManualExecutor ex;
    Outcome out;
    bool started = false;
    auto body = [](bool& started) -> Task<void> {
        started = true;
        co_await sleepFor(1);
    };
    // The stop comes from a source handed to spawn(), not from the handle's own cancel().
    std::stop_source stop;
    auto h = spawn(ex, recordOutcome(body(started), out), stop);
    std::string seen;
    auto watcher = spawn(ex, [](TaskHandle<> h, std::string& seen) -> Task<void> {
        try {
            co_await h;
            seen = "finished";
        } catch (const CancellationError&) {
            seen = "cancelled";
        }
    }(h, seen));
    stop.request_stop();
    ex.runUntilIdle();
    EXPECT_TRUE(started);
    EXPECT_TRUE(out.cancelled) << "the body's own clean-up ran";
    EXPECT_EQ(seen, "finished") << "the body handled its cancellation and ended normally";
    EXPECT_TRUE(h.isDone());
    // True although recordOutcome() caught the error and the task ended normally: it tells that a
    // stop was asked for, not how the body ended.
    EXPECT_TRUE(h.isCancelled());
    EXPECT_EQ(ex.pendingTimers(), 0u);
}

TEST(Task, CancelledAfterStartThrowsAtItsAwaitAndReachesChildren)
{
    ManualExecutor ex;
    Outcome out;
    bool childSawStop = false;
    auto child = [](bool& saw) -> Task<void> {
        bool stopped = false;
        try {
            co_await yieldNow(); // its resumption is posted when the stop comes, and then throws
        } catch (const CancellationError&) {
            stopped = true;
        }
        // Asking for the token does not throw even in a stopped task, so a body can still look at
        // its state after catching the cancellation.
        saw = stopped && (co_await currentStopToken()).stop_requested();
        // Catching the first error does not clear the stop: this await throws as well, which is
        // what sets out.cancelled, as the clock is not advanced here.
        co_await sleepFor(1);
    };
    std::stop_source stop;
    auto h = spawn(ex, recordOutcome(child(childSawStop), out), stop);
    ex.post([&] { stop.request_stop(); }); // after the task's first turn, before its second
    ex.runUntilIdle();
    EXPECT_TRUE(childSawStop);
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(h.isCancelled());
}

TEST(Task, SleepsWakeInDeadlineOrderWithTheClockAtTheDeadline)
{
    ManualExecutor ex;
    Log log;
    auto sleeper = [](ManualExecutor& ex, Log& log, double s) -> Task<void> {
        co_await sleepFor(s);
        log.push_back(std::to_string(int(s)) + "@" + std::to_string(int(ex.uptime())));
    };
    auto a = spawn(ex, sleeper(ex, log, 3));
    auto b = spawn(ex, sleeper(ex, log, 1));
    auto c = spawn(ex, sleeper(ex, log, 2));
    // The clock halts at each deadline on the way and only then goes on to 2.5, so the sleepers
    // read 1 and 2, not 2.5.
    ex.advance(2.5);
    EXPECT_EQ(log, (Log{"1@1", "2@2"}));
    EXPECT_DOUBLE_EQ(ex.uptime(), 2.5);
    ex.advance(10);
    EXPECT_EQ(log, (Log{"1@1", "2@2", "3@3"}));
    // The wall clock moves with the uptime: 2.5 + 10 = 12.5 s past its start, that is 12 s and 500
    // ms.
    EXPECT_EQ(ex.wallClock(), QDateTime(QDate(2026, 1, 1), QTime(0, 0, 12, 500), Qt::UTC));
}

// Its lifetime hands out weak() tokens that turn false once the owner is destroyed.
struct Owner {
    Lifetime lifetime;
    int ticks = 0;
};

// The raw pointer may dangle after any suspension, so the token is tested after the sleep and
// before the owner is touched.
Task<void> tickLater(Owner* owner, WeakLifetime alive, Log& log)
{
    co_await sleepFor(5);
    if (!alive) {
        log.push_back("owner gone");
        co_return;
    }
    ++owner->ticks;
    log.push_back("ticked");
}

TEST(Task, OwnerDestroyedWhileSleepingEndsTheTaskSilently)
{
    ManualExecutor ex;
    Log log;
    auto* owner = new Owner;
    auto h = spawn(ex, tickLater(owner, owner->lifetime.weak(), log));
    auto kept = std::make_unique<Owner>();
    auto h2 = spawn(ex, tickLater(kept.get(), kept->lifetime.weak(), log));
    ex.advance(1);
    // Deleting the owner does not stop this freely spawned task. It sleeps on to 5 and learns from
    // its token that the owner is gone. Both tasks share that deadline, and the one spawned first
    // wakes first.
    delete owner;
    ex.advance(5);
    EXPECT_EQ(log, (Log{"owner gone", "ticked"}));
    EXPECT_EQ(kept->ticks, 1);
    EXPECT_TRUE(h.isDone());
}

} // namespace

namespace {

TEST(TaskHandle, CancellingTheWaiterStopsTheWaitNotTheAwaitedTask)
{
    ManualExecutor ex;
    auto slow = spawn(ex, []() -> Task<int> {
        co_await sleepFor(5);
        co_return 9;
    }());
    Outcome waiter;
    auto w = spawn(ex, recordOutcome([](TaskHandle<int> h) -> Task<void> { co_await h; }(slow), waiter));
    ex.advance(1);
    w.cancel();
    ex.runUntilIdle();
    EXPECT_TRUE(waiter.cancelled);
    EXPECT_FALSE(slow.isDone());
    // Takes the clock from 1 to 6, past the awaited task's deadline of 5, to show that it ran to
    // its end undisturbed.
    ex.advance(5);
    EXPECT_TRUE(slow.isDone());
    EXPECT_FALSE(slow.isCancelled());
}

} // namespace
