#include "Support.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/QtExecutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace vz;
using namespace vz::testing;

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "vz_async_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// The same session shape the ManualExecutor tests use: a group of sleeping children, one cancelled
// sleeper, CPU work on the pool and a completion answered from another thread.
Task<void> session(Log& log, TaskHandle<> sleeper, std::thread& answerer)
{
    WorkGroup<int> group(co_await currentContext());
    group.add([]() -> Task<int> {
        co_await sleepFor(0.03);
        co_return 3;
    }());
    group.add([]() -> Task<int> {
        co_await sleepFor(0.01);
        co_return 1;
    }());
    sleeper.cancel();
    const int pooled = co_await runOnThreadPool([] { return 20; });
    const int answered = co_await withCompletion<int>(
        [&](Completion<int> done) { answerer = std::thread([done] { done.resume(300); }); });
    while (auto v = co_await group.next())
        log.push_back(std::to_string(*v));
    co_await group.join();
    Executor& ex = *(co_await currentExecutor());
    log.push_back(std::to_string(pooled + answered) + (ex.isLoopThread() ? " on loop" : " off loop"));
}

TEST(QtExecutor, RunsASessionOnTheEventLoop)
{
    app();
    QtExecutor ex;
    Log log;
    Outcome sleeperOutcome;
    std::thread answerer;
    auto sleeper = spawn(ex, recordOutcome([]() -> Task<void> { co_await sleepFor(60); }(), sleeperOutcome));
    auto h = spawn(ex, session(log, sleeper, answerer));
    QElapsedTimer clock;
    clock.start();
    while (!(h.isDone() && sleeper.isDone()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (answerer.joinable())
        answerer.join();
    EXPECT_TRUE(sleeperOutcome.cancelled);
    EXPECT_EQ(log, (Log{"1", "3", "320 on loop"}));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(QtExecutor, PostsFromOtherThreadsKeepTheirOrderAndTimersCanBeCancelled)
{
    app();
    QtExecutor ex;
    std::vector<int> seen;
    bool cancelledFired = false;
    const TimerId doomed = ex.postAfter(0.01, [&] { cancelledFired = true; });
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            ex.post([&seen, i] { seen.push_back(i); });
        ex.cancel(doomed);
    });
    poster.join();
    bool late = false;
    ex.postAfter(0.03, [&] { late = true; });
    QElapsedTimer clock;
    clock.start();
    while (!late && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(cancelledFired);
    EXPECT_TRUE(ex.isLoopThread());
}

// Holds the pool's worker until the executor is going, and a little past it.
int outlastTheExecutor(std::atomic<bool>& started, std::atomic<bool>& ending)
{
    started = true;
    while (!ending)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 7;
}

Task<void> awaitPoolWork(std::atomic<bool>& started, std::atomic<bool>& ending, int& answer)
{
    auto job = runOnThreadPool([&] { return outlastTheExecutor(started, ending); });
    answer = co_await job;
}

// The application's executor goes before the application, which waits for the shared pool only then: work
// still running on the pool as the executor goes must answer a task that resumes, not a freed loop.
TEST(QtExecutor, AtItsEndLetsThePoolsWorkFinishAndResumesItsTask)
{
    app();
    std::atomic<bool> started{false}, ending{false};
    int answer = 0;
    {
        QtExecutor ex;
        auto task = spawn(ex, awaitPoolWork(started, ending, answer));
        QElapsedTimer clock;
        clock.start();
        while (!started && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        EXPECT_TRUE(started);
        ending = true;
    }
    EXPECT_EQ(answer, 7);
}

} // namespace

// A thread that outlives the executor (an audio callback) posts through its gate: what got in runs at the
// Qt executor's end (the hand-driven one of the tests drops it there, unrun), and nothing reaches either
// once it has begun to go.
TEST(PostGate, PostsFromAThreadThatOutlivesTheExecutorRunOrAreDroppedNeverLost)
{
    app();
    using Make = std::function<std::unique_ptr<Executor>()>;
    struct Kind {
        const char* name;
        Make make;
        bool runsWhatGotIn;
    };
    const Kind kinds[] = {
        {"manual", [] { return std::make_unique<ManualExecutor>(); }, false},
        {"Qt", [] { return std::make_unique<QtExecutor>(); }, true},
    };
    for (const auto& [name, make, runsWhatGotIn] : kinds) {
        SCOPED_TRACE(name);
        std::unique_ptr<Executor> executor = make();
        const std::shared_ptr<PostGate> gate = executor->postGate();
        auto ran = std::make_shared<std::atomic<int>>(0);
        std::atomic<int> accepted{0};
        std::atomic<bool> refused{false};
        std::thread poster([gate, ran, &accepted, &refused] {
            while (!refused) {
                if (gate->post([ran] { ++*ran; }))
                    ++accepted;
                else
                    refused = true;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        while (accepted < 20)
            std::this_thread::yield();
        executor.reset();
        poster.join();
        EXPECT_EQ(ran->load(), runsWhatGotIn ? accepted.load() : 0);
        EXPECT_EQ(ran.use_count(), 1) << "what got in and was not run is destroyed, not kept";
        bool dropped = true;
        EXPECT_FALSE(gate->post([&dropped] { dropped = false; }));
        EXPECT_TRUE(dropped);
    }
}
