// Time to first sound of a long read, end to end: coordinator, speech service, Kokoro adapter and a
// kestrine process with the default payload, on the headless output in real time.
//
//   vz_playback_end_to_end_bench [reads] [steady-seconds] [--random-networks | --networks=<payload>]
//                                [--listen=seconds] [--teach=chunks] [--long-read=seconds] [--verbose]
//
// --random-networks runs kestrine on a copy of the default payload whose two models are the
// full-size LibTorch networks on random weights, so synthesis costs what it does with the real
// model (VEVOZOZU_KOKORO_THREADS sets their threads); --networks takes the model folders and voices of a
// payload kokoro-payload laid out from the real weights instead. --listen sets how long each timed read plays
// before it is stopped (0.3 s). The first read, on an empty profile, plays until it has synthesised
// --teach chunks (the start gate's minimum for trust; 0: it stops as the timed reads do), as a
// user's first read plays its first sentences. --long-read caps the long read below, --verbose
// prints each read's start-gate figures.
//
// For a 2,000-word text it prints the cold first audio (service start, model load and the first chunk),
// the synthesis time of the first chunk alone (warm engine), then
// per read the time from enqueue to the first sound: when the first chunk's first audible sample
// reaches the player, and when the speech service's first-audible tap reports it (a full tap buffer
// later), each as a ratio to the first chunk alone, with the parts of the way there; then one read
// to its end of synthesis and steady-seconds of playback: gaps between chunks and the main thread's
// CPU per second of audio (coordinator, speech service and adapter together; the coordinator's own
// share takes a profiler: perf record --call-graph dwarf, then the samples whose innermost project
// frame is the coordinator's), and the speech service's resident memory, now and at its peak.

#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/chunking/AdaptivePlaybackTuning.h"
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/playback-coordinator/ChunkEndPunctuation.h"
#include "bench/ProcessorLevel.h"
#ifdef VZ_BENCH_RANDOM_NETWORKS
#include "bench/KokoroRandomPayload.h"
#endif
#include "Vevozozu/playback-coordinator/tests/EndToEndRig.h"
#include "platform/core/ProcessFacts.h"
#include "shared-identity/EngineIdentifiers.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

using namespace vz;
using namespace vz::testing;
namespace Events = ReadNowPlaybackEvents;

namespace {

double threadCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString longText(int words)
{
    QStringList passages;
    for (auto preset : ReadNowBenchmarkDraftPreset::allCases())
        if (auto text = preset.draftText())
            passages << *text;
    QStringList out;
    int count = 0;
    while (count < words)
        for (const QString& p : passages) {
            out << p;
            count += int(p.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
            if (count >= words)
                break;
        }
    return out.join(QStringLiteral("\n\n"));
}

// The speech service's own resident memory, now and at its peak (MB), from its status file: read
// while it runs, so the figure does not depend on how the client ends it. Zeros when not found.
std::pair<double, double> serviceResidentMB()
{
    const auto memory = ProcessFacts().childResidentMemory(QStringLiteral("kestrine"));
    if (!memory)
        return {0, 0};
    return {double(memory->residentBytes) / (1024 * 1024), double(memory->peakResidentBytes) / (1024 * 1024)};
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

struct Timed {
    QElapsedTimer clock;
    std::vector<std::pair<double, ReadNowPlaybackEvent>> events;
    bool audible = false;
    bool ended = false;
    ReadNowPlaybackEventHandler handler()
    {
        clock.start();
        return [this](const ReadNowPlaybackEvent& e) {
            events.emplace_back(seconds(clock), e);
            audible = audible || std::holds_alternative<Events::FirstAudibleOutput>(e);
            ended = ended || std::holds_alternative<Events::SessionCompleted>(e) ||
                    std::holds_alternative<Events::SessionFailed>(e) ||
                    std::holds_alternative<Events::SessionStopped>(e);
        };
    }
    // When the first event of that kind (for that display chunk unless 0) arrived, or -1.
    template <class E> double at(qint64 chunk = 0) const
    {
        for (const auto& [t, e] : events) {
            const auto* x = std::get_if<E>(&e);
            if (!x)
                continue;
            if constexpr (requires { x->index; })
                if (chunk != 0 && x->index != chunk)
                    continue;
            return t;
        }
        return -1;
    }
    template <class E> int count() const
    {
        return int(std::count_if(events.begin(), events.end(),
                                 [](const auto& p) { return std::holds_alternative<E>(p.second); }));
    }
};

// Stops the read and waits until its last synthesis has left the engine, so the next read starts
// on an idle runtime.
void stop(EndToEndRig& rig, Timed& read)
{
    // A stop's outcome reaches its completion, not the read's own events.
    bool stopped = read.ended;
    rig.coordinator->requestNormalTermination(SessionTerminationReason::stopped,
                                              [&stopped](ReadNowStopResult) { stopped = true; });
    if (!rig.runUntil(
            [&] {
                return stopped && !rig.internals().activeSession.task &&
                       !rig.serviceInternals().engines.interactiveRuntimeLifecycle->hasRegisteredOperations();
            },
            120))
        std::fprintf(stderr, "the read did not stop within 120 s\n");
    // The engine finishes a chunk it is running even when it is cancelled: a short synthesis
    // queues behind it, so the next read finds the engine idle.
    rig.runTask(rig.service->synthesizeChunk(QStringLiteral("Idle."), 0, EngineIdentifier::tindrel,
                                             QString("af_sarah"), QUuid::createUuid(), std::nullopt,
                                             std::nullopt, std::nullopt),
                120);
    rig.runUntil([] { return false; }, 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // progress shows through a pipe too
    std::vector<double> numbers;
    bool randomNetworks = false;
    QString realNetworks;
    double longReadCap = 0;
    double listenSeconds = 0.3;
    qint64 teachChunks = AdaptivePlaybackTuning{}.trustMinimumWarmSamples;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--random-networks")
            randomNetworks = true;
        else if (arg.startsWith("--networks="))
            realNetworks = QString::fromLocal8Bit(arg.mid(11));
        else if (arg.startsWith("--listen="))
            listenSeconds = std::max(0.0, arg.mid(9).toDouble());
        else if (arg.startsWith("--teach="))
            teachChunks = std::max<qint64>(0, arg.mid(8).toLongLong());
        else if (arg == "--verbose")
            verbose = true;
        else if (arg.startsWith("--long-read="))
            longReadCap = std::max(0.0, arg.mid(12).toDouble());
        else
            numbers.push_back(arg.toDouble());
    }
    const int reads = numbers.size() > 0 ? std::max(1, int(numbers[0])) : 7;
    const double steadySeconds = numbers.size() > 1 ? std::max(0.0, numbers[1]) : 30;
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false");
    QTemporaryDir networks;
    QString resourceRoot = vz::test::treePath(VZ_TEST_PAYLOAD_ROOT);
    if (randomNetworks || !realNetworks.isEmpty()) {
#ifdef VZ_BENCH_RANDOM_NETWORKS
        QElapsedTimer written;
        written.start();
        QString error;
        const QString payload = resourceRoot + QStringLiteral("/TindrelNativeAssets/model.tindrel-vell");
        if (!(realNetworks.isEmpty()
                  ? bench::writeRandomKokoroPayload(payload, networks.path(), &error)
                  : bench::writeKokoroPayloadWithNetworks(payload, realNetworks, networks.path(), &error))) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        resourceRoot = networks.path();
        if (realNetworks.isEmpty())
            std::printf("payload with the full-size networks on random weights written in %.1f s\n",
                        seconds(written));
        else
            std::printf("payload with the networks and voices of %s copied in %.1f s\n",
                        qUtf8Printable(realNetworks), seconds(written));
#else
        std::fprintf(stderr, "--random-networks and --networks need a build with LibTorch\n");
        return 1;
#endif
    }
    std::printf("load average: %s\n%s, %s threads for the networks\n", loadAverage().constData(),
                processorLevel().constData(),
                qEnvironmentVariableIsSet("VEVOZOZU_KOKORO_THREADS")
                    ? qgetenv("VEVOZOZU_KOKORO_THREADS").constData()
                    : "the physical cores' count of");
    EndToEndRig rig(AudioOutputHeadless::Pacing::realTime, resourceRoot);
    const QString text = longText(2000);
    const auto probe = rig.plan(text);
    std::printf("text: %lld words, %lld chunks; the first has %lld characters: \"%s\"\n",
                qlonglong(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()),
                qlonglong(probe.chunks.size()), qlonglong(probe.chunks[0].text.size()),
                qUtf8Printable(probe.chunks[0].text));

    // The engine's cold start belongs to the runtime, not to playback: done once, untimed below.
    QElapsedTimer cold;
    cold.start();
    rig.runTask(rig.service->prepareBackend(EngineIdentifier::tindrel, "af_sarah", 1), 60);
    const double prepared = seconds(cold);
    std::printf("engine cold start (service process and model load): %.2f s\n", prepared);
    const auto firstSent =
        punctuatedSynthesisProjection(SynthesisTextProjection::identity(probe.chunks[0].text),
                                      QString(EngineIdentifier::tindrel), probe.chunks.size() == 1);
    {
        // The first chunk on the cold engine, right after it is ready, as a read would send it.
        QElapsedTimer t;
        t.start();
        rig.runTask(rig.service->synthesizeChunk(firstSent.outputText(), 0, EngineIdentifier::tindrel,
                                                 QString("af_sarah"), QUuid::createUuid(), std::nullopt,
                                                 std::nullopt, firstSent),
                    60);
        std::printf("cold first audio: %.2f s (prepare %.2f s, then the first chunk %.2f s)\n",
                    prepared + seconds(t), prepared, seconds(t));
    }

    // One status round trip to the service, after a second of quiet and right after another.
    std::vector<double> afterIdle;
    std::vector<double> backToBack;
    for (int k = 0; k < 5; ++k) {
        rig.runUntil([] { return false; }, 1.0);
        for (int j = 0; j < 2; ++j) {
            QElapsedTimer t;
            t.start();
            rig.runTask(rig.service->residentWorkerCount(EngineIdentifier::tindrel), 5);
            (j ? backToBack : afterIdle).push_back(seconds(t));
        }
    }
    std::printf("service status round trip: %.2f ms after 1 s idle, %.2f ms back to back (medians)\n",
                median(afterIdle) * 1e3, median(backToBack) * 1e3);

    // The first chunk alone, as the coordinator sends it (with its terminal cue when it needs one).
    std::vector<double> alone;
    for (int i = -1; i < reads; ++i) { // the first run warms the engine's buffers up, untimed
        rig.runUntil([] { return false; }, 0.2);
        QElapsedTimer t;
        t.start();
        rig.runTask(rig.service->synthesizeChunk(firstSent.outputText(), 0, EngineIdentifier::tindrel,
                                                 QString("af_sarah"), QUuid::createUuid(), std::nullopt,
                                                 std::nullopt, firstSent),
                    30);
        if (i >= 0)
            alone.push_back(seconds(t));
    }
    const double synthesis = median(alone);
    std::printf("first chunk alone: %.1f ms (median of %d; %.1f to %.1f ms)\n", synthesis * 1e3, reads,
                *std::min_element(alone.begin(), alone.end()) * 1e3,
                *std::max_element(alone.begin(), alone.end()) * 1e3);
    if (verbose) {
        std::printf("  in turn:");
        for (double a : alone)
            std::printf(" %.0f", a * 1e3);
        std::printf(" ms\n");
    }

    // Each read: enqueue, first sound, a moment of listening, stop. The first starts from an empty
    // profile; the others find what the earlier reads taught.
    std::printf("\nread  profile  gate: chunks trusted | on player  detected | ratios | prepare  synth0  "
                "gate+start (ms)\n");
    std::vector<double> onPlayer;
    std::vector<double> detectedTimes;
    for (int i = 0; i < reads + 1; ++i) {
        const bool fresh = i == 0;
        if (fresh)
            rig.profiles->resetAll();
        Timed read;
        rig.coordinator->enqueue(rig.plan(text), true, read.handler());
        rig.runUntil([&] { return read.audible || read.ended; }, 30);
        const double detected = read.at<Events::FirstAudibleOutput>();
        const double submitted = read.at<Events::ChunkSynthesizing>(1);
        const double ready = read.at<Events::ChunkReady>(1);
        // The payload's first chunk is audible from its first sample, so its first sound reaches
        // the player with the chunk (the output renders it within one 10 ms quantum).
        const double playing = read.at<Events::ChunkPlaying>(1);
        qint64 gateChunks = 0;
        bool trusted = false;
        ReadNowPredictiveStartupRecord gate;
        qint64 observations = 0;
        for (const auto& [t, e] : read.events)
            if (const auto* d = std::get_if<Events::AdaptiveDiagnosticsUpdated>(&e);
                d && d->snapshot.stage == QLatin1String("Startup gate opened")) {
                gateChunks = d->snapshot.startupGateReadyCount.value_or(0);
                trusted = d->snapshot.predictionsTrusted.value_or(false);
                gate = d->snapshot.startupRecord.value_or(gate);
                observations = d->snapshot.predictiveObservationCount.value_or(0);
            }
        std::printf("%4d  %-7s  %11lld %7s | %6.1f ms  %5.1f ms | %5.2f %5.2f | %7.1f  %6.1f  %10.1f\n",
                    i + 1, fresh ? "new" : "learned", qlonglong(gateChunks), trusted ? "yes" : "no",
                    playing * 1e3, detected * 1e3, playing / synthesis, detected / synthesis, submitted * 1e3,
                    (ready - submitted) * 1e3, (playing - ready) * 1e3);
        if (verbose) {
            std::printf("      gate: %s, reserve %.2f s of %.2f s required, %lld observations\n",
                        qPrintable(gate.reason), gate.availableReserveSeconds, gate.requiredReserveSeconds,
                        qlonglong(observations));
            // Whether the second chunk's synthesis overlapped the first's (a negative figure would).
            if (const double second = read.at<Events::ChunkSynthesizing>(2); second >= 0)
                std::printf("      chunk 2 requested %.1f ms after chunk 1 was ready\n",
                            (second - ready) * 1e3);
        }
        if (verbose)
            for (const auto& entry : rig.profiles->loadEntries()) {
                // What the gate will learn from: each observation with its residual against the
                // prediction made when it was recorded.
                std::printf("      profile: %lld observations\n",
                            qlonglong(entry.profile.observations.size()));
                for (const auto& o : entry.profile.observations)
                    std::printf(
                        "        %-9s %3lld characters, %s, %lld at once: synthesis %.2f s, %.2f s of "
                        "audio, residual %s\n",
                        qPrintable(roleName(o.role)), qlonglong(o.textLength), o.cold ? "cold" : "warm",
                        qlonglong(o.concurrency), o.synthesisSeconds, o.audioSeconds,
                        o.logResidual ? qPrintable(QString::number(*o.logResidual, 'f', 2)) : "-");
            }
        if (!fresh) {
            onPlayer.push_back(playing);
            detectedTimes.push_back(detected);
        }
        rig.runUntil([] { return false; }, listenSeconds); // some playback, as a listener would hear
        if (fresh && teachChunks > 0) {
            rig.runUntil([&] { return read.ended || read.count<Events::ChunkReady>() >= teachChunks; }, 60);
            std::printf("      the first read played until %d chunks were synthesised\n",
                        read.count<Events::ChunkReady>());
        }
        stop(rig, read);
    }
    std::printf("learned profile, medians: first sound on the player %.1f ms (ratio %.2f), reported by the "
                "tap %.1f ms (ratio %.2f); target ratio <= 1.1\n",
                median(onPlayer) * 1e3, median(onPlayer) / synthesis, median(detectedTimes) * 1e3,
                median(detectedTimes) / synthesis);

    if (steadySeconds > 0) {
        // One read until every chunk is on the player (or the cap passes), then steadySeconds of
        // plain playback.
        Timed read;
        auto plan = rig.plan(text);
        const qint64 total = plan.chunks.size();
        const double cpu0 = threadCPUSeconds();
        rig.coordinator->enqueue(plan, true, read.handler());
        rig.runUntil([&] { return read.ended || read.at<Events::ChunkPlaying>(total) >= 0; },
                     longReadCap > 0 ? longReadCap : 3600);
        const double cpu1 = threadCPUSeconds();
        const double handedOver = seconds(read.clock);
        const bool everyChunk = read.at<Events::ChunkPlaying>(total) >= 0;
        QElapsedTimer steady;
        steady.start();
        rig.runUntil([&] { return read.ended; }, steadySeconds);
        const double cpu2 = threadCPUSeconds();
        const double steadyWall = seconds(steady);
        double audio = 0;
        qint64 onPlayer = 0;
        for (const auto& [t, e] : read.events)
            if (const auto* p = std::get_if<Events::ChunkPlaying>(&e)) {
                audio += p->durationSeconds;
                ++onPlayer;
            }
        // The output plays in real time from the first chunk on, so what played is the time since.
        const double played = std::min(audio, seconds(read.clock) - read.at<Events::ChunkPlaying>(1));
        std::printf("\nlong read: %lld of %lld chunks on the player after %.2f s (%.1f s of audio)%s\n",
                    qlonglong(onPlayer), qlonglong(total), handedOver, audio,
                    everyChunk ? "" : ", stopped at the cap");
        if (verbose)
            for (const auto& [t, e] : read.events)
                if (const auto* r = std::get_if<Events::ChunkReady>(&e))
                    std::printf(
                        "  chunk %lld: %lld characters, submitted %.2f s, ready %.2f s (synthesis %.2f s), "
                        "%.2f s of audio, on the player %.2f s\n",
                        qlonglong(r->index), qlonglong(r->text.size()),
                        read.at<Events::ChunkSynthesizing>(r->index), t,
                        r->synthesisDurationSeconds.value_or(0), r->preparedChunk.durationSeconds,
                        read.at<Events::ChunkPlaying>(r->index));
        std::printf("gaps between chunks (starvations): %d; lagging reports: %d\n",
                    read.count<Events::PlaybackStarved>(), read.count<Events::PlaybackLagging>());
        const auto [rss, peak] = serviceResidentMB();
        std::printf("speech service resident memory: %.0f MB now, %.0f MB at its peak\n", rss, peak);
        const double perSecondPlaying = (cpu2 - cpu1) / steadyWall;
        std::printf("main thread CPU: %.3f s while chunks were handed over, then %.2f ms per second of "
                    "playback; %.2f ms per audio second over the %.1f s that played\n",
                    cpu1 - cpu0, perSecondPlaying * 1e3, (cpu2 - cpu0) / played * 1e3, played);
        if (everyChunk)
            // Synthesis runs ahead: the rest of the read is ticks and buffer completions.
            std::printf("main thread CPU per audio second over the whole read: %.2f ms\n",
                        ((cpu1 - cpu0) + perSecondPlaying * std::max(0.0, audio - handedOver)) / audio * 1e3);
        stop(rig, read);
    }
    std::printf("load average: %s\n", loadAverage().constData());
    return 0;
}
