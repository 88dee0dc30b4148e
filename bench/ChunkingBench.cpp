// Chunking a large text and taking a playback decision with a full profile.

#include "Vevozozu/chunking/AdaptivePlaybackController.h"
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/chunking/ReadNowChunker.h"
#include "shared-identity/EngineIdentifiers.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vz;

namespace {

QString megabyteOfText()
{
    const QString passage = *ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::extraLong).draftText();
    QString text;
    while (text.size() < 1'000'000)
        text += passage + QStringLiteral("\n\n");
    return text;
}

void chunkMegabyte(benchmark::State& state, std::optional<QString> backend, bool accented)
{
    QString text = megabyteOfText();
    if (accented)
        text.replace(u'e', QStringLiteral("e\u0301")); // forces the grapheme iterator
    const ReadNowPlaybackPolicy policy;
    qsizetype chunks = 0;
    for (auto _ : state) {
        auto out = policy.chunks(text, backend);
        chunks = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
    state.counters["chunks"] = double(chunks);
}

void BM_ChunkMegabyteTindrel(benchmark::State& s)
{
    chunkMegabyte(s, QString(EngineIdentifier::tindrel), false);
}
void BM_ChunkMegabyteOther(benchmark::State& s)
{
    chunkMegabyte(s, std::nullopt, false);
}
void BM_ChunkMegabyteCombiningMarks(benchmark::State& s)
{
    chunkMegabyte(s, QString(EngineIdentifier::tindrel), true);
}

// A text of emoji only, at two sizes: no space or sentence end to break at, each one two UTF-16 units.
void BM_ChunkEmoji(benchmark::State& state)
{
    QString text;
    for (qint64 i = 0; i < state.range(0); ++i)
        text += QString::fromUtf8("\xF0\x9F\x98\x80");
    const ReadNowPlaybackPolicy policy;
    for (auto _ : state)
        benchmark::DoNotOptimize(policy.chunks(text, QString(EngineIdentifier::tindrel)));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

AdaptivePlaybackProfile fullProfile()
{
    AdaptivePlaybackProfile p;
    for (int i = 0; i < 120; ++i) {
        const qint64 length = 80 + (i * 37) % 440;
        const auto role = i % 7 == 0   ? AdaptivePlaybackRole::kickoff
                          : i % 5 == 0 ? AdaptivePlaybackRole::recovery
                                       : AdaptivePlaybackRole::sustained;
        const qint64 concurrency = 1 + i % 2;
        const double synthesis =
            (0.3 + 0.009 * double(length)) * (concurrency == 2 ? 1.4 : 1.0) * (1 + 0.05 * std::sin(i));
        p.add({length, role, synthesis, 0.065 * double(length), concurrency, i % 11 == 0,
               0.05 * std::sin(i * 1.7)});
    }
    return p;
}

// A read of `chunks` chunks with a full profile, some audio ready and work in flight.
void decide(benchmark::State& state, bool invalidateEachTime)
{
    const int chunks = int(state.range(0));
    AdaptivePlaybackController::Configuration c{
        QString(EngineIdentifier::tindrel), QStringLiteral("tindrel|k"), 3, {}};
    for (int i = 0; i < chunks; ++i)
        c.chunks.push_back({i, i == 0 ? 30 : 180 + (i * 53) % 340,
                            i == 0   ? AdaptivePlaybackRole::kickoff
                            : i == 1 ? AdaptivePlaybackRole::recovery
                                     : AdaptivePlaybackRole::sustained});
    AdaptivePlaybackController controller(c, fullProfile().sanitized());
    for (int i = 0; i < 4; ++i) {
        controller.recordSubmission(i, 2, i == 0, double(i));
        controller.recordChunkReady(i, 8, double(i) + 3);
    }
    controller.recordSubmission(4, 2, false, 6);
    controller.recordSubmission(5, 2, false, 6.5);
    AdaptivePlaybackController::DecisionInput in;
    in.nextIndex = 2;
    in.readyCount = 2;
    in.bufferedSeconds = 16;
    in.scheduledSeconds = 5;
    in.clockAuthoritative = true;
    in.playing = true;
    in.activeWorkers = 2;
    double now = 7;
    (void)controller.decide(in);
    for (auto _ : state) {
        in.now = (now += 0.1);
        if (invalidateEachTime) {
            state.PauseTiming();
            AdaptivePlaybackController fresh = controller;
            state.ResumeTiming();
            fresh.recordRetainedChunk(6, 5); // new ready audio: the model is fitted again
            benchmark::DoNotOptimize(fresh.decide(in));
        } else {
            benchmark::DoNotOptimize(controller.decide(in));
        }
    }
}

void BM_DecideCached(benchmark::State& s)
{
    decide(s, false);
}
void BM_DecideAfterNewAudio(benchmark::State& s)
{
    decide(s, true);
}

} // namespace

BENCHMARK(BM_ChunkMegabyteTindrel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkMegabyteOther)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkMegabyteCombiningMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkEmoji)->Arg(4'000)->Arg(16'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecideCached)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideAfterNewAudio)->Arg(40)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
