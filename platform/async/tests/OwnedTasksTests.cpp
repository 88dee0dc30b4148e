#include "Support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vz;
using namespace vz::testing;

namespace {

// Counts the frames that went: a parameter, so it lives in the task's frame from the call on.
struct FrameProbe {
    int* gone;
    explicit FrameProbe(int* g) : gone(g) {}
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
    ex.advance(1);
    EXPECT_EQ(owner->running(), 2u);
    owner.reset();
    ex.runUntilIdle();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(log, (Log{"a started", "b started"}));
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
    EXPECT_EQ(gone, 1);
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
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(field->isRunning());
    field.reset();
    ex.runUntilIdle();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(log, (Log{"first started", "second started"}));
}

TEST(ManualExecutor, ItsEndRunsTheWorkStillPostedAndDropsTimersNotDue)
{
    int gone = 0;
    Log log;
    {
        ManualExecutor ex;
        OwnedTasks owner(ex);
        owner.spawn(waitsLong(&gone, &log, "a"));
        ex.runUntilIdle();
        ex.postAfter(5, [&] { log.push_back("timer"); });
        owner.cancelAll(); // posts the cancelled task's last turn
        ex.post([&] { log.push_back("posted"); });
    }
    EXPECT_EQ(log, (Log{"a started", "posted"}));
    EXPECT_EQ(gone, 1);
}

} // namespace
