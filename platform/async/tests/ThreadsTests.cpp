/*
 * Checks work that leaves the loop thread: jobs on a SerialLane, jobs on the thread pool, and
 * calls made through runInOrder(). A task on the loop awaits a job, a worker runs it, and its
 * result or error is posted back, so the task goes on only when the loop is turned again. Real
 * threads are at work here, so the tests wait with runUntil() or spin on an atomic, and hold a
 * worker at a latch where one order of events must be forced. Jobs report through atomics or under
 * a mutex.
 */
#include "Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <mutex>

using namespace vz;
using namespace vz::testing;

namespace {

// `running` counts the jobs inside their body at this moment and `maxRunning` keeps its highest
// value, so a maximum of 1 means that no two jobs overlapped.
struct LaneProbe {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
};

Task<void> laneJob(SerialLane& lane, LaneProbe& probe, int id, ManualExecutor& ex, Log& log)
{
    const int r = co_await lane.run([&probe, id] {
        const int now = ++probe.running;
        probe.maxRunning = std::max(probe.maxRunning.load(), now);
        // Keeps the job inside its body for a while, so that another one running beside it would
        // have time to show in the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        {
            std::lock_guard lock(probe.mutex);
            probe.order.push_back(id);
        }
        --probe.running;
        // Ten times the id, so that the log proves the job's own result came back: job 3 must give
        // "30 on loop".
        return id * 10;
    });
    log.push_back(std::to_string(r) + (ex.isLoopThread() ? " on loop" : " off loop"));
}

TEST(SerialLane, RunsJobsOneAtATimeInOrderAndResumesOnTheLoop)
{
    ManualExecutor ex;
    SerialLane lane(QStringLiteral("com.vevozozu.test-lane"));
    LaneProbe probe;
    Log log;
    std::vector<TaskHandle<>> tasks;
    for (int i = 1; i <= 4; ++i)
        tasks.push_back(spawn(ex, laneJob(lane, probe, i, ex, log)));
    // The log grows only after a job has answered its task, so at four entries all jobs are
    // through with the probe and its order can be read without the lock.
    ASSERT_TRUE(ex.runUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(probe.order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(probe.maxRunning.load(), 1);
    EXPECT_EQ(log, (Log{"10 on loop", "20 on loop", "30 on loop", "40 on loop"}));
}

// The running job finishes, and its task waits for it, but then hears of the stop: the result is dropped.
TEST(SerialLane, AQueuedJobOfACancelledTaskIsSkippedWhileTheRunningOneFinishes)
{
    ManualExecutor ex;
    SerialLane lane(QStringLiteral("com.vevozozu.test-lane"));
    std::latch gate(1);
    std::atomic<bool> started{false};
    std::atomic<bool> secondRan{false};
    Outcome first, second;
    int firstResult = 0;
    auto a = spawn(ex, recordOutcome(
                           [](SerialLane& lane, std::latch& gate, std::atomic<bool>& started,
                              int& result) -> Task<void> {
                               result = co_await lane.run([&gate, &started] {
                                   started = true;
                                   gate.wait();
                                   return 1;
                               });
                           }(lane, gate, started, firstResult),
                           first));
    auto b = spawn(ex, recordOutcome(
                           [](SerialLane& lane, std::atomic<bool>& ran) -> Task<void> {
                               co_await lane.run([&ran] { ran = true; });
                           }(lane, secondRan),
                           second));
    ex.runUntilIdle();
    // The first job must be running before the cancels. If it were still queued, it would be
    // skipped like the second, and the test would not show what happens to a running one.
    while (!started)
        std::this_thread::yield();
    a.cancel(); // already running: runs to its end, then its task throws
    b.cancel(); // still queued: skipped, and the task hears of it at once
    ex.runUntilIdle();
    EXPECT_TRUE(second.cancelled);
    // The task is cancelled but not done: its job still stands at the gate, using references into
    // this test, and the task does not end before it.
    EXPECT_FALSE(a.isDone());
    gate.count_down();
    ASSERT_TRUE(ex.runUntil([&] { return a.isDone(); }));
    EXPECT_TRUE(first.cancelled);
    // The job returned 1, but the await threw instead of giving it, so the assignment never took
    // place and the 0 stayed.
    EXPECT_EQ(firstResult, 0);
    EXPECT_FALSE(secondRan.load());
}

// A job that ends after the loop it would resume on is gone (a lane its owner stops too late, at a
// program's end): the continuation is dropped, not posted to the executor's remains.
TEST(SerialLane, AJobThatEndsAfterItsExecutorIsGoneResumesNothing)
{
    // The lane, the latch and the flags are declared before the executor, as the job uses them
    // after the executor has gone.
    SerialLane lane(QStringLiteral("com.vevozozu.test-lane"));
    std::latch release(1);
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> resumed{false};
    TaskHandle<> task;
    auto ex = std::make_unique<ManualExecutor>();
    task = spawn(*ex,
                 [](SerialLane& lane, std::latch& release, std::atomic<bool>& started,
                    std::atomic<bool>& ended, std::atomic<bool>& resumed) -> Task<void> {
                     co_await lane.run([&] {
                         started = true;
                         release.wait();
                         ended = true;
                     });
                     resumed = true;
                 }(lane, release, started, ended, resumed));
    ex->runUntilIdle();
    while (!started)
        std::this_thread::yield();
    // The job is inside release.wait() now, so the executor goes with the work under way and the
    // task suspended.
    ex.reset();
    release.count_down();
    while (!ended)
        std::this_thread::yield();
    // `ended` is set from within the job, before the lane deals with its continuation, so seeing
    // it is not enough: the lane is stopped first, and only then is `resumed` read.
    lane.stop();
    EXPECT_FALSE(resumed.load());
}

// Store work keeps the order of its calls on a lane (off the loop thread) and without one (on the loop's
// next turn, as a test's hand-driven loop runs it); never inline, and a call cancelled first is skipped.
TEST(RunInOrder, CallsRunInTheOrderTheyWereMadeOnTheLaneOrOnTheLoop)
{
    for (const bool withLane : {true, false}) {
        SCOPED_TRACE(withLane ? "on a lane" : "on the loop");
        ManualExecutor ex;
        // A null lane is what makes runInOrder() use the loop instead.
        const auto lane = withLane ? std::make_shared<SerialLane>(QStringLiteral("test-stores")) : nullptr;
        LaneProbe probe;
        std::atomic<int> onLoop{0};
        std::vector<TaskHandle<int>> calls;
        for (int i = 1; i <= 6; ++i)
            calls.push_back(spawn(ex, runInOrder(lane, [&probe, &onLoop, &ex, i] {
                                      // Adds 1 for a call on the loop thread and 0 for one off it.
                                      // With one of the six calls cancelled, that makes 5 without
                                      // a lane and 0 with one.
                                      onLoop += ex.isLoopThread();
                                      std::lock_guard lock(probe.mutex);
                                      probe.order.push_back(i);
                                      return i;
                                  })));
        // Index 2 is the call with i = 3. It is cancelled before the loop's first turn, so 3 is
        // missing from the order while the others keep theirs.
        calls[2].cancel();
        EXPECT_TRUE(probe.order.empty()) << "a call is a suspension, never run inline";
        // A cancelled call counts as done too, so this waits for all six handles, not for five
        // results.
        ASSERT_TRUE(ex.runUntil([&] { return std::ranges::all_of(calls, &TaskHandle<int>::isDone); }));
        EXPECT_EQ(probe.order, (std::vector<int>{1, 2, 4, 5, 6}));
        EXPECT_EQ(onLoop.load(), withLane ? 0 : 5);
    }
}

TEST(ThreadPool, ResultsAndErrorsComeBackToTheLoop)
{
    ManualExecutor ex;
    Log log;
    Outcome failed;
    auto ok = spawn(ex, [](ManualExecutor& ex, Log& log) -> Task<void> {
        const auto caller = std::this_thread::get_id();
        // The job returns the id of the thread it ran on. Comparing it with the caller's proves
        // the work left the loop, and isLoopThread() proves the task came back.
        const auto worker = co_await runOnThreadPool([] { return std::this_thread::get_id(); });
        log.push_back(worker != caller && ex.isLoopThread() ? "worked off loop, resumed on loop"
                                                            : "wrong thread");
    }(ex, log));
    auto bad = spawn(ex, recordOutcome(
                             []() -> Task<void> {
                                 co_await runOnThreadPool([] {
                                     // Thrown on the worker, yet caught by recordOutcome() on the
                                     // loop as the same DomainError with its message.
                                     throw DomainError(QStringLiteral("Vevozozu.Test"), 3,
                                                       QStringLiteral("bad data"));
                                 });
                             }(),
                             failed));
    ASSERT_TRUE(ex.runUntil([&] { return ok.isDone() && bad.isDone(); }));
    EXPECT_EQ(log, (Log{"worked off loop, resumed on loop"}));
    EXPECT_EQ(failed.error, "bad data");
}

} // namespace
