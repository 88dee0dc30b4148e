// Each trace update hands out and rewrites the whole trace, so its cost grows with the session:
// these measure one update (copy and encode) and one machine snapshot at sizes a long read reaches.

#include "Vevozozu/playback-coordinator/DetailedPlaybackTraceRecorder.h"
#include "Vevozozu/playback-coordinator/TraceMachineInformation.h"
#include "shared-identity/EngineIdentifiers.h"

#include <benchmark/benchmark.h>

using namespace vz;

namespace {

std::unique_ptr<DetailedPlaybackTraceRecorder> sessionOf(int chunks, QByteArray* encoded)
{
    ReadNowPlaybackRequest request;
    request.id = QUuid::createUuid();
    request.backendID = QString(EngineIdentifier::tindrel);
    request.capturesDetailedDiagnostics = true;
    auto recorder = DetailedPlaybackTraceRecorder::make(
        request, chunks, [] { return SystemMemoryPressure::normal; },
        [encoded](const ReadNowPlaybackDiagnosticTrace& trace) {
            if (encoded)
                *encoded = trace.encoded().valueOr({});
        },
        {}, [] { return traceMachineInformation(); });
    BackendChunkDiagnostics diagnostics;
    diagnostics.stageSeconds = std::map<QString, double>{{"generation", 0.8}, {"wav_write", 0.01}};
    for (int i = 0; i < chunks; ++i) {
        recorder->recordChunkSubmitted(i, i % 2);
        recorder->recordChunkReady(i, i % 2, diagnostics, 0.9, 3.2);
        recorder->recordChunkScheduled(i);
    }
    return recorder;
}

void traceUpdate(benchmark::State& state)
{
    QByteArray encoded;
    auto recorder = sessionOf(int(state.range(0)), nullptr);
    for (auto _ : state) {
        ReadNowPlaybackDiagnosticTrace copy = recorder->trace();
        encoded = copy.encoded().valueOr({});
        benchmark::DoNotOptimize(encoded);
    }
    state.counters["bytes"] = double(encoded.size());
}
BENCHMARK(traceUpdate)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void machineSnapshot(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(traceMachineInformation());
}
BENCHMARK(machineSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
