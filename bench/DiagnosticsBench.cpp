// The flight recorder's two costs that a developer feels. Targets: recording 10,000 events of one read
// takes at most 50 ms of the loop thread in all (the CPU column: this thread's time; the recorder writes
// on its own thread), and exporting a 50 MB recorder folder takes at most 2 s.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "platform/async/ManualExecutor.h"
#include "platform/core/Identifiers.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

void recordTenThousandEvents(benchmark::State& bench)
{
    for (auto _ : bench) {
        bench.PauseTiming();
        ManualExecutor loop;
        QTemporaryDir dir;
        auto recorder = std::make_shared<DeveloperPlaybackFlightRecorder>(
            dir.filePath("recorder"), std::make_shared<SystemFileManager>());
        AppStateEnvironment env = AppStateEnvironment::inMemory(loop);
        env.preferences = AppStatePreferenceStores::sharing(std::make_shared<InMemoryPreferenceStore>());
        AppState state(std::move(env));
        AppStateFlightRecorder hooks(state, recorder);
        hooks.setDeveloperPlaybackFlightRecorderEnabled(true);
        const QUuid item = QUuid::createUuid();
        hooks.recordDeveloperPlaybackAttemptStarted(item, ContentSource::typedText, QStringLiteral("engine"));
        loop.runUntil([&] { return hooks.queueTail().isDone(); });
        bench.ResumeTiming();

        for (int i = 0; i < 10'000; ++i)
            hooks.recordDeveloperPlaybackEvent(
                i % 2 ? QStringLiteral("state_playing") : QStringLiteral("chunk_ready"), item);
        loop.runUntil([&] { return hooks.queueTail().isDone(); }, 120);

        bench.PauseTiming();
        loop.runUntil([&] { return false; }, 0.05);
        bench.ResumeTiming();
    }
}
BENCHMARK(recordTenThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

// One launch whose log holds about 50 MB of one read's events, and the trace of that read.
struct FiftyMegabyteFolder {
    QTemporaryDir dir;
    std::unique_ptr<DeveloperPlaybackFlightRecorder> recorder;
    QUuid attempt = QUuid::createUuid();

    FiftyMegabyteFolder()
    {
        QDir().mkpath(dir.filePath("tmp"));
        recorder = std::make_unique<DeveloperPlaybackFlightRecorder>(
            dir.filePath("recorder"), std::make_shared<SystemFileManager>(), std::function<QDateTime()>(),
            dir.filePath("tmp"));
        recorder->startAppSession(false);
        recorder->recordReadRequest(attempt, FlightRecorderEvent::RequestOrigin::clipboard, "engine", {});
        ReadNowPlaybackDiagnosticTrace trace;
        trace.id = newUuid();
        trace.backendID = "engine";
        trace.startedAt = QDateTime::currentDateTimeUtc();
        recorder->recordTrace(trace, attempt);
        QByteArray log;
        log.reserve(52 * 1024 * 1024);
        FlightRecorderStateSnapshot state;
        state.isPlayingAudio = true;
        state.player.presentation = QStringLiteral("miniStrip");
        while (log.size() < 50 * 1024 * 1024) {
            auto event =
                FlightRecorderEvent::make(QStringLiteral("state_playing"), attempt, state, trace.startedAt);
            log += FlightRecorderCoding::encodeEventLine(event);
        }
        QFile file(*recorder->currentSessionPath() + "/interaction-state.jsonl");
        file.open(QIODevice::Append);
        file.write(log);
    }
};

void exportFiftyMegabytes(benchmark::State& bench)
{
    FiftyMegabyteFolder folder;
    bench.counters["folderMB"] =
        double(folder.recorder->storageBytes(folder.dir.filePath("recorder"))) / 1048576.0;
    int n = 0;
    for (auto _ : bench) {
        const QString zip = folder.dir.filePath(QStringLiteral("export-%1.zip").arg(n++));
        const auto result = folder.recorder->exportPackage(zip, {folder.attempt}, {}, false, {});
        if (!result.ok())
            bench.SkipWithError(result.error().toStdString().c_str());
    }
}
BENCHMARK(exportFiftyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
