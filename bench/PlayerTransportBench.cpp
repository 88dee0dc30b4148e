// One tracking tick of the player while a 2,000-word read plays (40 chunks of 50 words in one Playlist
// item): the audio timeline read, the word resolved from word timing, the Playlist position, the mini
// strip's page and highlight from the cached paginator, and the clock, queue and progress texts. The
// target is 0.2 ms of main-thread time per tick. Offscreen: QT_QPA_PLATFORM=offscreen
// vz_player_transport_bench
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-core/tests/support/HeadlessPlaybackCore.h"
#include "Vevozozu/player-presenter/tests/support/QuietTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Together these fix the read's length: 50 words at 0.3 s make a chunk of 15 s, or 360,000 samples
// at this rate, and 40 chunks make 600 s.
constexpr int chunkCount = 40;
constexpr int wordsPerChunk = 50;
constexpr double sampleRate = 24000;
constexpr double wordSeconds = 0.3;

// Stands in for the audio side: the playback position is whatever the benchmark last wrote into
// the snapshot, so a run needs no sound device and no waiting.
class BenchSpeech final : public vz::IdleSpeechService {
public:
    vz::Task<bool> retireInteractiveRuntime(vz::InteractiveRuntimeRetirementReason,
                                            vz::InteractiveRuntimeEpoch) override
    {
        co_return true;
    }
    vz::Task<bool> isInteractiveRuntimeResident() override { co_return true; }
    std::optional<vz::StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        // Returned by value, as the member stands at the call. A caller sees a new position only
        // by asking again after the loop has written one.
        return snapshot;
    }
    std::shared_ptr<vz::InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return clock;
    }

    // The PlayingRead constructor fills in the chunk ranges and the duration once; after that the
    // loop changes only elapsedSeconds.
    vz::StreamingPlaybackTimelineSnapshot snapshot;
    std::shared_ptr<vz::InteractiveRuntimeEpochClock> clock =
        std::make_shared<vz::InteractiveRuntimeEpochClock>();
};

// Builds the whole player around one item that is already playing. The members' own initialisers
// run before the constructor body, so executor, defaults and speech exist when the environment is
// put together.
struct PlayingRead {
    PlayingRead()
    {
        vz::AppStateEnvironment environment = vz::AppStateEnvironment::inMemory(executor);
        environment.preferences = vz::AppStatePreferenceStores::sharing(defaults, defaults);
        // Set before the environment is moved into AppState. The statistics get the same object
        // below, so what the loop writes reaches both.
        environment.services.ttsService = speech;
        state = std::make_unique<vz::AppState>(std::move(environment));
        statistics = std::make_unique<vz::AppStatePlaybackStatistics>(
            *state, vz::AppStatePlaybackStatistics::Dependencies{speech, nullptr, nullptr, {}});
        flightRecorder = std::make_unique<vz::AppStateFlightRecorder>(
            *state, state->services().developerPlaybackFlightRecorder);
        core = std::make_unique<vz::test::HeadlessPlaybackCore>(*state, executor);
        // Comes last because it takes the state, the core's parts, the statistics and the flight
        // recorder built above. The strip's font comes from the application font, so a
        // QGuiApplication must already exist.
        transport = std::make_unique<vz::ReadNowTransport>(vz::ReadNowTransport::Dependencies::fromServices(
            state->services(), *state, core->parts(), std::make_shared<vz::QuietTransportNeighbors>(),
            std::make_shared<vz::ReadNowTextLayoutMeasurer>(
                vz::ReadNowTextLayoutMeasurer::miniStripFont(QGuiApplication::font())),
            *statistics, *flightRecorder));

        vz::QueueItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("A long read");
        item.backendID = QString(vz::EngineIdentifier::tindrel);
        item.playbackState = vz::PlaybackTimelineState::playing;
        QStringList chunkTexts;
        double start = 0;
        // Character offsets and sample positions start again at zero in each chunk; only the word
        // number and start run on. Chunk 2 holds word100 to word149 and begins at 30 s.
        for (int c = 0; c < chunkCount; ++c) {
            QStringList words;
            std::vector<vz::WordTimingCue> cues;
            qint64 offset = 0;
            for (int w = 0; w < wordsPerChunk; ++w) {
                const QString word = QStringLiteral("word%1").arg(c * wordsPerChunk + w);
                // A word sounds for 80% of its 0.3 s slot and leaves a gap of 0.06 s. Word 1 runs
                // from 0.3 s to 0.54 s, about samples 7,200 to 12,960, and the last word ends at
                // 14.94 s, inside the chunk's 15 s.
                cues.push_back({{offset, word.size()},
                                qint64(w * wordSeconds * sampleRate),
                                qint64((w + 0.8) * wordSeconds * sampleRate)});
                // The extra one is the space that join puts between words. Without it each later
                // cue would slip one more character to the left of its word.
                offset += word.size() + 1;
                words << word;
            }
            const QString text = words.join(QLatin1Char(' '));
            const double seconds = wordsPerChunk * wordSeconds;
            auto timing =
                vz::WordTimingTimeline::create(text.size(), sampleRate, qint64(seconds * sampleRate), cues)
                    .value();
            vz::QueueItemPlaybackChunk chunk;
            chunk.id = c;
            chunk.text = text;
            chunk.estimatedDurationSeconds = seconds;
            chunk.actualDurationSeconds = seconds;
            chunk.retainedWordTiming = timing;
            item.playbackChunks.append(chunk);
            chunkTexts << text;
            // Start and end count from the beginning of the read, so chunk 3 covers 45 s to 60 s,
            // while the timing beside them counts from the chunk's own start. The id is the same c
            // as in the item's chunk.
            speech->snapshot.chunkRanges.push_back(
                {c, start, start + seconds, seconds, seconds, 0, true, timing});
            start += seconds;
            texts.append(text);
            timings.append(timing);
        }
        item.fullText = chunkTexts.join(QLatin1Char(' '));
        item.estimatedDurationSeconds = qint64(start);
        speech->snapshot.durationSeconds = start;
        speech->snapshot.isClockAuthoritative = true;
        state->timeline().setCurrentPlaybackItemID(item.id);
        state->queue().setQueueItems({item});
        state->playback().setIsPlayingAudio(true);
        // The chunk number passed here counts from one, unlike the ids above: index 0 goes in as 1
        // of 40.
        for (int c = 0; c < chunkCount; ++c)
            transport->tracker().beginOverlayPlaybackChunk(texts[c], c + 1, chunkCount, timings[c],
                                                           wordsPerChunk * wordSeconds);
        transport->tracker().stopOverlayTracking(); // the benchmark drives the ticks itself
        duration = start;
    }

    // Destruction runs from the bottom up, so the transport goes before the objects it was built
    // on, and the executor goes last. Keep this order when adding a member.
    vz::ManualExecutor executor;
    std::shared_ptr<vz::InMemoryPreferenceStore> defaults = std::make_shared<vz::InMemoryPreferenceStore>();
    std::shared_ptr<BenchSpeech> speech = std::make_shared<BenchSpeech>();
    std::unique_ptr<vz::AppState> state;
    std::unique_ptr<vz::AppStatePlaybackStatistics> statistics;
    std::unique_ptr<vz::AppStateFlightRecorder> flightRecorder;
    std::unique_ptr<vz::test::HeadlessPlaybackCore> core;
    std::unique_ptr<vz::ReadNowTransport> transport;
    // Filled in step with timings, so that one index finds a chunk's text and its cues.
    QStringList texts;
    QList<vz::WordTimingTimeline> timings;
    double duration = 0;
};

// Each iteration is one 60 ms tick with the labels refreshed (the heavier of the two alternating ticks).
void BM_ProgressTickOfA2000WordRead(benchmark::State& bench)
{
    PlayingRead read;
    double elapsed = 0;
    for (auto _ : bench) {
        // Five ticks pass per word, so most ticks stay on the same word and about one in five
        // moves on. A pass over the 600 s takes about 10,000 ticks and then starts again from
        // zero.
        elapsed += 0.06;
        if (elapsed >= read.duration)
            elapsed = 0;
        // Has to precede the tick, which reads the position from the service; written afterwards,
        // it would show one tick late.
        read.speech->snapshot.elapsedSeconds = elapsed;
        read.transport->tracker().overlayTrackingTick(true);
        benchmark::DoNotOptimize(read.state->player().readNowOverlayDetail());
    }
    // A plain total since the transport was built, not a figure per tick, so it shows whether the
    // cached pages were reused.
    bench.counters["paginations"] = read.transport->paging().paginationCount();
    bench.SetLabel("target <= 0.2 ms per tick");
}
BENCHMARK(BM_ProgressTickOfA2000WordRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Created before any benchmark runs, since PlayingRead asks it for the font.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
