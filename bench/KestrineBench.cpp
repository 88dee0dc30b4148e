// Round trips to a real kestrine process: status, and a synthesize reply carrying 10 s of audio
// (the scripted engine; "ipcMs" leaves out the time the service itself spent).
#include "Kestrine/tests/FakeServicePayload.h"
#include "platform/async/QtExecutor.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelXPCClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/core/tests/TreePaths.h"
#include <chrono>
#include <cstdio>

using namespace vz;

namespace {

// Times calls from a TindrelXPCClient to a separate service process that answers with scripted
// audio. Each benchmark builds its own Service and makes one call before its timed loop, which
// keeps the first call's cost out of the figures. The coroutines are driven to their end on the
// calling thread by run and runVoid, which serve the Qt event loop meanwhile.
struct Service {
    QTemporaryDir root;
    std::shared_ptr<TindrelXPCClient> client;

    Service()
    {
        if (!vz::testing::writeFakeServicePayload(root.path()))
            std::fprintf(stderr, "kestrine bench: the payload could not be written\n");
        // Both variables have to be in the environment before the client can start the process,
        // which inherits them.
        qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
                root.path().toUtf8());
        // 20 words of 0.5 s: 240000 samples, 960000 bytes of PCM plus the timeline.
        qputenv(KestrineIdentity::engineScriptVariable().toLatin1().constData(), R"({"secondsPerWord":0.5})");
        client = TindrelXPCClient::create(KestrineIdentity::serviceName(),
                                          vz::test::treePath(KESTRINE_EXECUTABLE));
    }
    // The destructor body runs before the members are destroyed, so the client is shut down while
    // the payload folder still exists.
    ~Service() { client->invalidate(); }
};

template <class T> T run(Task<T> task)
{
    std::optional<T> result;
    // The wrapper writes through a pointer to the local result, which stays valid because run does
    // not return before the handle is done.
    auto wrapper = [](Task<T> task, std::optional<T>* out) -> Task<void> {
        out->emplace(co_await std::move(task));
    };
    static QtExecutor executor;
    auto handle = spawn(executor, wrapper(std::move(task), &result));
    while (!handle.isDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Empty when the task ended without delivering a value.
    if (!result)
        std::abort();
    return std::move(*result);
}

void runVoid(Task<void> task)
{
    // An optional cannot hold void, so the task is given a bool result that run can store.
    auto wrapper = [](Task<void> task) -> Task<bool> {
        co_await std::move(task);
        co_return true;
    };
    run(wrapper(std::move(task)));
}

void statusRoundTrip(benchmark::State& state)
{
    Service service;
    run(service.client->status()); // the process is up
    for (auto _ : state)
        benchmark::DoNotOptimize(run(service.client->status()));
}
BENCHMARK(statusRoundTrip)->Unit(benchmark::kMicrosecond);

void synthesizeTenSecondsReply(benchmark::State& state)
{
    Service service;
    runVoid(service.client->prepare());
    const QString text = QString(QStringLiteral("word ")).repeated(20).trimmed();
    double ipcSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TindrelXPCSynthesisResult result = run(service.client->synthesize(
            QUuid::createUuid(), text, QStringLiteral("af_sarah"), 1.0f, QStringLiteral("en-US")));
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ipcSeconds += total - result.serviceSynthesisSeconds;
        // 240000 samples of 4 bytes make 960000.
        if (result.pcmData.size() != 960000 || !result.wordTiming)
            state.SkipWithError("unexpected reply");
    }
    // ipcSeconds is a sum over the loop; kAvgIterations divides it by the iteration count.
    state.counters["ipcMs"] = benchmark::Counter(ipcSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(synthesizeTenSecondsReply)->Unit(benchmark::kMillisecond);

} // namespace
