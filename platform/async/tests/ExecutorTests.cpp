/*
 * Checks the executors' own rules: the order in which posted work and timers run, what moves the
 * manual clock, and that a QtExecutor reads the clocks it is given.
 */
#include "Support.h"
#include "platform/async/QtExecutor.h"

#include <gtest/gtest.h>

using namespace vz;
using namespace vz::testing;

namespace {

TEST(ManualExecutor, TimersFireInDeadlineOrderTiesAsSetAndNewOnesInsideTheWindow)
{
    ManualExecutor ex;
    Log log;
    auto mark = [&](std::string name) {
        // Logs tenths of a second as a whole number, so a callback run at 1.5 appears as "@15".
        return [&log, &ex, name] { log.push_back(name + "@" + std::to_string(int(ex.uptime() * 10))); };
    };
    ex.postAfter(2, mark("b"));
    ex.postAfter(1, mark("a1"));
    ex.postAfter(1, mark("a2"));
    ex.postAfter(0.5, [&] {
        mark("first")();
        ex.postAfter(1, mark("nested")); // due at 1.5, still inside the window
        ex.post(mark("posted"));         // runs before the next timer
    });
    const TimerId dropped = ex.postAfter(1.2, mark("dropped"));
    ex.cancel(dropped);
    ex.cancel(dropped); // twice: ignored
    // The window ends at 1.8, so b, due at 2, remains as the one pending timer.
    ex.advance(1.8);
    EXPECT_EQ(log, (Log{"first@5", "posted@5", "a1@10", "a2@10", "nested@15"}));
    EXPECT_EQ(ex.pendingTimers(), 1u);
    EXPECT_DOUBLE_EQ(ex.uptime(), 1.8);
}

TEST(ManualExecutor, RunUntilIdleRunsDueTimersButDoesNotMoveTime)
{
    ManualExecutor ex;
    int ran = 0;
    ex.postAfter(0, [&] { ++ran; });
    ex.postAfter(0.001, [&] { ++ran; });
    ex.post([&] { ++ran; });
    // Counts the post and the timer due at 0; the one due at 0.001 would need the clock to move.
    EXPECT_EQ(ex.runUntilIdle(), 2);
    EXPECT_EQ(ran, 2);
    EXPECT_DOUBLE_EQ(ex.uptime(), 0.0);
}

TEST(Executor, ClocksAreInjectable)
{
    ManualExecutor manual;
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    manual.setWallClock(noon);
    manual.advance(90);
    EXPECT_EQ(manual.wallClock(), noon.addSecs(90));
    EXPECT_DOUBLE_EQ(manual.uptime(), 90.0);

    QtExecutor qt({[] { return 42.0; }, [noon] { return noon; }});
    EXPECT_DOUBLE_EQ(qt.uptime(), 42.0);
    EXPECT_EQ(qt.wallClock(), noon);
}

} // namespace
