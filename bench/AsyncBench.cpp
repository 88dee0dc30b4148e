// Cost of the async runtime's hops: one post+resume, and a sleep cancelled before it fires.

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/QtExecutor.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

Task<void> hops(std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        co_await yieldNow();
}

Task<void> leaf()
{
    co_return;
}

Task<void> childAwaits(std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        co_await leaf();
}

Task<void> cancelledSleeps(std::int64_t n, Executor& ex)
{
    for (std::int64_t i = 0; i < n; ++i) {
        std::stop_source stop;
        auto sleeper = spawn(
            ex, []() -> Task<void> { co_await sleepFor(60); }(), stop);
        co_await yieldNow(); // the sleeper starts and arms its timer
        stop.request_stop();
        co_await yieldNow(); // its cancellation resumes it
    }
}

void postResumeManual(benchmark::State& state)
{
    ManualExecutor ex;
    for (auto _ : state) {
        auto h = spawn(ex, hops(1000));
        ex.runUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(postResumeManual)->Unit(benchmark::kMicrosecond);

void childAwaitManual(benchmark::State& state)
{
    ManualExecutor ex;
    for (auto _ : state) {
        auto h = spawn(ex, childAwaits(1000));
        ex.runUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(childAwaitManual)->Unit(benchmark::kMicrosecond);

void cancelledSleepManual(benchmark::State& state)
{
    ManualExecutor ex;
    for (auto _ : state) {
        auto h = spawn(ex, cancelledSleeps(1000, ex));
        ex.runUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(cancelledSleepManual)->Unit(benchmark::kMicrosecond);

void runOnQt(benchmark::State& state, Task<void> (*make)(std::int64_t, Executor&))
{
    QtExecutor ex;
    for (auto _ : state) {
        auto h = spawn(ex, make(1000, ex));
        while (!h.isDone())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void postResumeQt(benchmark::State& state)
{
    runOnQt(state, [](std::int64_t n, Executor&) { return hops(n); });
}
BENCHMARK(postResumeQt)->Unit(benchmark::kMicrosecond);

void cancelledSleepQt(benchmark::State& state)
{
    runOnQt(state, [](std::int64_t n, Executor& ex) { return cancelledSleeps(n, ex); });
}
BENCHMARK(cancelledSleepQt)->Unit(benchmark::kMicrosecond);

} // namespace
