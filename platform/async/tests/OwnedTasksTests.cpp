/*
 * Checks who may end a task and what becomes of its frame, for OwnedTasks, OwnedTask, WorkGroup
 * and the executor's own end. The tasks log when they start and when they wake from a long sleep,
 * and a probe in the frame counts its destruction, so a test can tell a body that never ran from
 * one that was cancelled while asleep. A cancel takes effect on later turns, so the tests run the
 * executor before they look.
 */
#include "Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vz;
using namespace vz::testing;

namespace {

// Counts the frames that went: a parameter, so it lives in the task's frame from the call on.
struct FrameProbe {
    // Null means nothing to count: either the test does not ask, or the probe was moved from.
    int* gone;
    explicit FrameProbe(int* g) : gone(g) {}
    // The parameter is moved into the coroutine's frame. Emptying the source keeps the temporaries
    // on the way from counting, so one frame adds exactly one.
    FrameProbe(FrameProbe&& other) noexcept : gone(std::exchange(other.gone, nullptr)) {}
    ~FrameProbe()
    {
        if (gone)
            ++*gone;
    }
};

Task<void> waitsLongIn(FrameProbe probe, Log* log, std::string name)
{
    log->push_back(name + " started");
    co_await sleepFor(100);
    log->push_back(name + " woke");
}

// Not a coroutine itself: the probe is made and moved into the frame at the call, so it also
// counts a task that never gets a turn.
Task<void> waitsLong(int* gone, Log* log, std::string name)
{
    return waitsLongIn(FrameProbe(gone), log, std::move(name));
}

TEST(OwnedTasks, TheOwnersEndCancelsItsTasksAndTheirFramesGoOnTheNextTurns)
{
    ManualExecutor ex;
    int gone = 0;
    Log log;
    auto owner = std::make_unique<OwnedTasks>(ex);
    owner->spawn(waitsLong(&gone, &log, "a"));
    owner->spawn(waitsLong(&gone, &log, "b"));
    // Gives both tasks their first turn and leaves them inside the 100 second sleep.
    ex.advance(1);
    EXPECT_EQ(owner->running(), 2u);
    owner.reset();
    ex.runUntilIdle();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(log, (Log{"a started", "b started"}));
    // The cancelled sleeps take their timers with them.
    EXPECT_EQ(ex.pendingTimers(), 0u);
}

TEST(OwnedTasks, ATaskWhoseOwnerWentBeforeItsTurnNeverStarts)
{
    ManualExecutor ex;
    int gone = 0;
    Log log;
    {
        OwnedTasks owner(ex);
        owner.spawn(waitsLong(&gone, &log, "a"));
    }
    ex.runUntilIdle();
    EXPECT_TRUE(log.empty());
    // The frame is destroyed although its body never ran.
    EXPECT_EQ(gone, 1);
}

// Returns a value because WorkGroup does not accept void children.
Task<int> recordsItsStart(Log* log, std::string name)
{
    log->push_back(name + " started");
    co_await sleepFor(100);
    log->push_back(name + " woke");
    co_return 0;
}

// Who cancels a task before its first turn decides whether its body runs: an owner that has gone never
// lets it start (the body would start on freed memory); any other cancel lets it run into its first
// await, which throws, so its own clean-up runs. The task is "a" in every case.
TEST(OwnedTasks, ACancelBeforeTheFirstTurnSkipsTheBodyOnlyWhenTheOwnerWent)
{
    struct Case {
        const char* name;
        // Cancels "a" before it has had a turn. Some cases leave the draining to the loop below,
        // which runs the executor once more for each.
        std::function<void(ManualExecutor&, Log&)> cancelInOneTurn;
        bool starts;
    };
    const Case cases[] = {
        {"a peer cancels the handle while the owner lives",
         [](ManualExecutor& ex, Log& log) {
             OwnedTasks owner(ex);
             owner.spawn(waitsLong(nullptr, &log, "a")).cancel();
             ex.runUntilIdle();
         },
         true},
        {"the owner cancels all and stays",
         [](ManualExecutor& ex, Log& log) {
             OwnedTasks owner(ex);
             owner.spawn(waitsLong(nullptr, &log, "a"));
             owner.cancelAll();
             ex.runUntilIdle();
         },
         true},
        {"a peer cancels, then the owner goes in the same turn",
         [](ManualExecutor& ex, Log& log) {
             auto owner = std::make_unique<OwnedTasks>(ex);
             owner->spawn(waitsLong(nullptr, &log, "a")).cancel();
             // The owner's end still counts after an earlier cancel: the task was due to start
             // with its stop requested, and now does not start at all.
             owner.reset();
         },
         false},
        {"a field replaces its task and stays",
         [](ManualExecutor& ex, Log& log) {
             OwnedTask<> field(spawn(ex, waitsLong(nullptr, &log, "a")));
             // Replacing cancels "a" but the field lives on, so "a" still gets its turn and stops
             // at its first await.
             field = spawn(ex, waitsLong(nullptr, &log, "b"));
             field.cancel();
             ex.runUntilIdle();
         },
         true},
        {"a field replaces its task, then goes in the same turn",
         [](ManualExecutor& ex, Log& log) {
             auto field = std::make_unique<OwnedTask<>>(spawn(ex, waitsLong(nullptr, &log, "a")));
             *field = spawn(ex, waitsLong(nullptr, &log, "b"));
             // The field's end also covers "a", which it had already given up for "b".
             field.reset();
         },
         false},
        {"a work group's children are cancelled while the group lives",
         [](ManualExecutor& ex, Log& log) {
             // The log is a parameter and not a capture: parameters are copied into the frame,
             // while captures stay in the closure, which the frame does not keep alive.
             auto parent = [](Log* log) -> Task<void> {
                 WorkGroup<int> group(co_await currentContext());
                 group.add(recordsItsStart(log, "a"));
                 // join() requests the stop in the same turn as add(), so the child takes its
                 // first turn already cancelled, logs its start and throws at the sleep.
                 co_await group.join();
             };
             auto h = spawn(ex, parent(&log));
             ex.runUntilIdle();
         },
         true},
        {"a work group goes before its children's turn",
         [](ManualExecutor& ex, Log& log) {
             auto parent = [](Log* log) -> Task<void> {
                 {
                     WorkGroup<int> group(co_await currentContext());
                     // Nothing is awaited between this and the end of the scope, so the group's
                     // destructor marks its owner as gone before the child's posted turn comes.
                     group.add(recordsItsStart(log, "a"));
                 }
                 // Keeps the parent alive for another turn, so it is the group's end and not the
                 // parent's that holds the child back.
                 co_await yieldNow();
             };
             auto h = spawn(ex, parent(&log));
             ex.runUntilIdle();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualExecutor ex;
        Log log;
        c.cancelInOneTurn(ex, log);
        ex.runUntilIdle();
        const bool started = std::ranges::find(log, std::string("a started")) != log.end();
        EXPECT_EQ(started, c.starts);
        EXPECT_EQ(std::ranges::find(log, std::string("a woke")), log.end()) << "a cancelled task never wakes";
        EXPECT_EQ(ex.pendingTimers(), 0u);
    }
}

TEST(OwnedTasks, EndedTasksAreLetGoAndTasksStartedElsewhereCanBeAdopted)
{
    ManualExecutor ex;
    int gone = 0;
    Log log;
    OwnedTasks owner(ex);
    for (int i = 0; i < 3; ++i)
        owner.spawn([](Log* log) -> Task<void> {
            log->push_back("quick");
            co_return;
        }(&log));
    ex.runUntilIdle();
    EXPECT_EQ(owner.running(), 0u);
    const TaskHandle<> elsewhere = spawn(ex, waitsLong(&gone, &log, "adopted"));
    // Spawned without an owner, the task would not be reached by cancelAll(); adopting it puts it
    // under this owner, while the handle still reports how it ended.
    owner.adopt(elsewhere);
    ex.runUntilIdle();
    owner.cancelAll();
    ex.runUntilIdle();
    EXPECT_TRUE(elsewhere.isDone());
    EXPECT_TRUE(elsewhere.isCancelled());
    EXPECT_EQ(gone, 1);
}

TEST(OwnedTask, ReplacingOrDroppingTheFieldEndsTheTaskItHeld)
{
    ManualExecutor ex;
    int gone = 0;
    Log log;
    auto field = std::make_unique<OwnedTask<>>(spawn(ex, waitsLong(&gone, &log, "first")));
    ex.runUntilIdle();
    *field = spawn(ex, waitsLong(&gone, &log, "second"));
    ex.runUntilIdle();
    // Only the first frame has gone; the second task is still asleep in the field.
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(field->isRunning());
    field.reset();
    ex.runUntilIdle();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(log, (Log{"first started", "second started"}));
}

// What is still posted at the loop's end refers to what the test has torn down by then: it is destroyed
// without running, timers too. A test drains the loop itself for its cancelled tasks to unwind.
TEST(ManualExecutor, ItsEndDropsTheWorkStillPostedAndTheTimersWithoutRunningThem)
{
    int gone = 0;
    Log log;
    auto held = std::make_shared<int>(0);
    // Watches the two closures posted below. Once held is reset they are the last owners of the
    // int, so it expires only when both have been destroyed.
    const std::weak_ptr<int> heldByTheWork = held;
    {
        ManualExecutor ex;
        // Declared after the executor, so it is destroyed first, while the executor it was given
        // still exists.
        OwnedTasks owner(ex);
        owner.spawn(waitsLong(&gone, &log, "a"));
        ex.runUntilIdle();
        owner.cancelAll(); // posts the cancelled task's last turn
        ex.runUntilIdle();
        EXPECT_EQ(gone, 1);
        ex.postAfter(5, [&log, held] { log.push_back("timer"); });
        ex.post([&log, held] { log.push_back("posted"); });
        held.reset();
    }
    EXPECT_EQ(log, (Log{"a started"}));
    EXPECT_TRUE(heldByTheWork.expired()) << "the dropped work is destroyed, not kept";
}

} // namespace
