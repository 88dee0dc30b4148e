// Round trips to a real kestrine process: status, and a synthesize reply carrying 10 s of audio
// (the scripted engine; "ipcMs" leaves out the time the service itself spent).
#include "platform/async/QtExecutor.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelXPCClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vz;

namespace {

void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

struct Service {
    QTemporaryDir root;
    std::shared_ptr<TindrelXPCClient> client;

    Service()
    {
        const QString p = root.path() + QStringLiteral("/TindrelNativeAssets/model.tindrel-vell");
        write(p + QStringLiteral("/kokoro_frontend.mlmodelc/model.mil"), "m");
        write(p + QStringLiteral("/kokoro_backend.mlmodelc/model.mil"), "m");
        write(p + QStringLiteral("/voices/af_sarah.bin"), "v");
        write(
            p + QStringLiteral("/voice-catalog.json"),
            R"({"schemaVersion":1,"runtimeVersion":"0.11.2","voices":[{"voiceID":"af_sarah","assetRelativePath":"voices/af_sarah.bin"}]})");
        write(p + QStringLiteral("/vocab_index.json"), R"({"a":1})");
        for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"})
            write(p + QLatin1Char('/') + QLatin1String(name), R"({"a":"b"})");
        for (const char* name : {"drovine.safetensors", "drovine_config.json", "phoneme_trigram.tsv",
                                 "reranker.safetensors", "tech_overrides.tsv"})
            write(p + QLatin1Char('/') + QLatin1String(name), "x");
        qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
                root.path().toUtf8());
        // 20 words of 0.5 s: 240000 samples, 960000 bytes of PCM plus the timeline.
        qputenv(KestrineIdentity::engineScriptVariable().toLatin1().constData(), R"({"secondsPerWord":0.5})");
        client =
            TindrelXPCClient::create(KestrineIdentity::serviceName(), QStringLiteral(KESTRINE_EXECUTABLE));
    }
    ~Service() { client->invalidate(); }
};

template <class T> T run(Task<T> task)
{
    std::optional<T> result;
    auto wrapper = [](Task<T> task, std::optional<T>* out) -> Task<void> {
        out->emplace(co_await std::move(task));
    };
    static QtExecutor executor;
    auto handle = spawn(executor, wrapper(std::move(task), &result));
    while (!handle.isDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!result)
        std::abort();
    return std::move(*result);
}

void runVoid(Task<void> task)
{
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
        if (result.pcmData.size() != 960000 || !result.wordTiming)
            state.SkipWithError("unexpected reply");
    }
    state.counters["ipcMs"] = benchmark::Counter(ipcSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(synthesizeTenSecondsReply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
