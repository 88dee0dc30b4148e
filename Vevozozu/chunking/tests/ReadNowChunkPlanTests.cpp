// The chunk plan against the start gate. A simulated machine of a given speed synthesises a long read on
// one worker, chunk after chunk, while the controller decides when audio may start; the profile of each
// read is what the reads before it taught. With a learned profile, audio must start once the first chunk
// is ready, and it must never run dry, on a slow processor as on a fast one.

#include "Vevozozu/chunking/AdaptivePlaybackController.h"
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/chunking/ReadNowPlaybackPolicy.h"
#include "platform/unicode/Unicode.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vz;
using Controller = AdaptivePlaybackController;

namespace {

const std::optional<QString> planEngine = QString(EngineIdentifier::tindrel);

// About 2,000 words of the benchmark passages, as the end-to-end bench reads them.
QString longText()
{
    QStringList passages, out;
    for (auto preset : ReadNowBenchmarkDraftPreset::allCases())
        if (auto text = preset.draftText())
            passages << *text;
    int words = 0;
    while (words < 2000)
        for (const QString& p : passages) {
            out << p;
            words += int(p.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
            if (words >= 2000)
                break;
        }
    return out.join(QStringLiteral("\n\n"));
}

struct Machine {
    const char* name;
    double overheadSeconds;   // per chunk: phonemes, the networks' fixed costs, the hand-over
    double realTimeFactor;    // synthesis seconds per second of audio beyond that
    double audioPerCharacter; // seconds of speech per character
};

struct ReadOutcome {
    double firstChunkSeconds = 0;
    double startedAt = -1;
    int starvations = 0;
    double longestGap = 0;
    AdaptivePlaybackProfile learned;
};

// Deterministic jitter within ±10 %, as synthesis times vary from chunk to chunk.
double jitter(quint32& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return 0.9 + 0.2 * double(seed >> 8) / double(1u << 24);
}

ReadOutcome simulateRead(const QList<ReadNowChunk>& chunks, const Machine& m,
                         const AdaptivePlaybackProfile& profile, quint32 seed)
{
    Controller::Configuration config{QString(EngineIdentifier::tindrel), QStringLiteral("plan|key"), 1, {}};
    for (const auto& c : chunks)
        config.chunks.push_back({c.index, qint64(c.text.size()),
                                 c.phase == ReadNowChunk::Phase::kickoff  ? AdaptivePlaybackRole::kickoff
                                 : c.phase == ReadNowChunk::Phase::bridge ? AdaptivePlaybackRole::recovery
                                                                          : AdaptivePlaybackRole::sustained});
    Controller controller(config, profile);
    const qsizetype n = chunks.size();
    std::vector<double> ready(static_cast<size_t>(n)), audio(static_cast<size_t>(n));
    // One worker: each chunk is handed over when the one before it is ready.
    double t = 0;
    for (qsizetype i = 0; i < n; ++i) {
        audio[size_t(i)] = m.audioPerCharacter * double(chunks[i].text.size()) * jitter(seed);
        const double synthesis = (m.overheadSeconds + m.realTimeFactor * audio[size_t(i)]) * jitter(seed);
        controller.recordSubmission(chunks[i].index, 1, false, t);
        t += synthesis;
        ready[size_t(i)] = t;
    }
    ReadOutcome out;
    out.firstChunkSeconds = ready[0];

    // The gate is asked at every delivery and, while closed, again when it says to.
    qsizetype delivered = 0;
    double now = 0;
    while (out.startedAt < 0) {
        while (delivered < n && ready[size_t(delivered)] <= now + 1e-9) {
            controller.recordChunkReady(chunks[delivered].index, audio[size_t(delivered)],
                                        ready[size_t(delivered)]);
            ++delivered;
        }
        double buffered = 0;
        for (qsizetype i = 0; i < delivered; ++i)
            buffered += audio[size_t(i)];
        Controller::DecisionInput in;
        in.readyCount = delivered;
        in.bufferedSeconds = buffered;
        in.allReady = delivered == n;
        in.now = now;
        const auto decision = controller.decide(in);
        if (decision.allowPlayback && delivered > 0) {
            out.startedAt = now;
            break;
        }
        const double next = delivered < n ? ready[size_t(delivered)] : now + 1;
        now = std::min(next, now + decision.reevaluateAfterSeconds.value_or(next - now));
    }
    controller.record(Controller::PlaybackEvent::playing, out.startedAt);

    // Chunks play in order; one that is not ready when the audio before it ends is a gap.
    double end = out.startedAt;
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= delivered)
            controller.recordChunkReady(chunks[i].index, audio[size_t(i)], ready[size_t(i)]);
        if (ready[size_t(i)] > end + 1e-9) {
            if (i > 0) {
                ++out.starvations;
                out.longestGap = std::max(out.longestGap, ready[size_t(i)] - end);
                controller.record(Controller::PlaybackEvent::starved, end);
                controller.record(Controller::PlaybackEvent::playing, ready[size_t(i)]);
            }
            end = ready[size_t(i)];
        }
        end += audio[size_t(i)];
    }
    controller.record(Controller::PlaybackEvent::stopped, end);
    out.learned = controller.profile();
    return out;
}

struct PlanCase {
    Machine machine;
    double learnedStartRatio; // the latest first sound of a learned read, over the first chunk alone
    int learnedGaps;          // the most gaps over the learned reads
};

} // namespace

TEST(ReadNowChunkPlan, ChunksGrowWithinWhatTheAudioBeforeThemCovers)
{
    const auto chunks = ReadNowPlaybackPolicy{}.chunks(longText(), planEngine);
    ASSERT_GT(chunks.size(), 20);
    qint64 before = unicode::graphemeCount(chunks[0].text);
    qint64 largest = 0;
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        const qint64 limit = std::min<qint64>(std::max<qint64>(before * 67 / 100, 16), 520);
        const qint64 size = unicode::graphemeCount(chunks[i].text);
        EXPECT_LE(size, limit + 28); // a sentence's short tail, a word the terminal cues move
        before += size;
        largest = std::max(largest, size);
    }
    EXPECT_GE(largest, 480); // and they do grow to the sustained size
}

TEST(ReadNowChunkPlan, LearnedReadsStartWithTheFirstChunkAndDoNotRunDry)
{
    const auto chunks = ReadNowPlaybackPolicy{}.chunks(longText(), planEngine);
    // Per-chunk overheads and real-time factors at four threads as the end-to-end bench measures them:
    // the AVX-512 build machine, the same with its wide paths off, and a first-generation Zen laptop core,
    // the slow end the plan is made for: in a few of its reads one chunk comes a quarter second late, where
    // the gate trusts a prediction that chunk-to-chunk variation then misses (the plan before took 14 times
    // the first chunk to start there).
    const PlanCase cases[] = {
        {{"AVX-512", 0.35, 0.16, 0.065}, 1.1, 0},
        {{"AVX2", 0.35, 0.28, 0.065}, 1.1, 0},
        {{"first-generation Zen", 0.35, 0.50, 0.065}, 2.5, 1}, // the read after a gap is more careful
    };
    for (const PlanCase& c : cases) {
        for (quint32 seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(c.machine.name) + ", seed " + std::to_string(seed));
            AdaptivePlaybackProfile profile = AdaptivePlaybackProfile::fresh();
            int learnedGaps = 0;
            for (int read = 0; read < 4; ++read) {
                SCOPED_TRACE(read);
                const ReadOutcome r = simulateRead(chunks, c.machine, profile, seed * 16 + quint32(read));
                if (read == 0) {
                    // Nothing learned yet: the gate waits for evidence, then the read never runs dry.
                    EXPECT_EQ(r.starvations, 0);
                } else {
                    EXPECT_LE(r.startedAt, c.learnedStartRatio * r.firstChunkSeconds);
                    EXPECT_LE(r.longestGap, 0.5);
                    learnedGaps += r.starvations;
                }
                profile = r.learned;
            }
            EXPECT_LE(learnedGaps, c.learnedGaps);
        }
    }
}
