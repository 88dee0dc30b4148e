// Time to first sound of a long read, end to end: coordinator, speech service, Kokoro adapter and a
// kestrine process with the default payload, on the headless output in real time.
//
//   vz_playback_end_to_end_bench [reads] [steady-seconds]
//
// For a 2,000-word text it prints the synthesis time of the first chunk alone (warm engine), then
// per read the time from enqueue to the first sound: when the first chunk's first audible sample
// reaches the player, and when the speech service's first-audible tap reports it (a full tap buffer
// later), each as a ratio to the first chunk alone, with the parts of the way there; then one read
// to its end of synthesis and steady-seconds of playback: gaps between chunks and the main thread's
// CPU per second of audio (coordinator, speech service and adapter together; the coordinator's own
// share takes a profiler: perf record --call-graph dwarf, then the samples whose innermost project
// frame is the coordinator's).

#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/playback-coordinator/tests/EndToEndRig.h"

#include <QStringList>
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
    rig.coordinator->requestNormalTermination(SessionTerminationReason::stopped, {});
    rig.runUntil(
        [&] {
            return read.ended && !rig.coordinator->activeSessionTask &&
                   !rig.service->interactiveRuntimeLifecycle->hasRegisteredOperations();
        },
        10);
    rig.runUntil([] { return false; }, 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int reads = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const double steadySeconds = argc > 2 ? std::max(0.0, atof(argv[2])) : 30;
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false");
    EndToEndRig rig(AudioOutputHeadless::Pacing::realTime);
    const QString text = longText(2000);
    const auto probe = rig.plan(text);
    std::printf("text: %lld words, %lld chunks; the first has %lld characters\n",
                qlonglong(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()),
                qlonglong(probe.chunks.size()), qlonglong(probe.chunks[0].text.size()));

    // The engine's cold start belongs to the runtime, not to playback: done once, untimed below.
    QElapsedTimer cold;
    cold.start();
    rig.runTask(rig.service->prepareBackend("tindrel", "af_sarah", 1), 60);
    std::printf("engine cold start (service process and model load): %.2f s\n", seconds(cold));

    // One status round trip to the service, after a second of quiet and right after another.
    std::vector<double> afterIdle;
    std::vector<double> backToBack;
    for (int k = 0; k < 5; ++k) {
        rig.runUntil([] { return false; }, 1.0);
        for (int j = 0; j < 2; ++j) {
            QElapsedTimer t;
            t.start();
            rig.runTask(rig.service->residentWorkerCount("tindrel"), 5);
            (j ? backToBack : afterIdle).push_back(seconds(t));
        }
    }
    std::printf("service status round trip: %.2f ms after 1 s idle, %.2f ms back to back (medians)\n",
                median(afterIdle) * 1e3, median(backToBack) * 1e3);

    // The first chunk alone, as the coordinator sends it (with its terminal cue).
    std::vector<double> alone;
    for (int i = 0; i < reads; ++i) {
        rig.runUntil([] { return false; }, 0.2);
        QElapsedTimer t;
        t.start();
        rig.runTask(rig.service->synthesizeChunk(probe.chunks[0].text + ",", 0, "tindrel",
                                                 QString("af_sarah"), QUuid::createUuid(), std::nullopt,
                                                 std::nullopt, std::nullopt),
                    30);
        alone.push_back(seconds(t));
    }
    const double synthesis = median(alone);
    std::printf("first chunk alone: %.1f ms (median of %d)\n", synthesis * 1e3, reads);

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
        for (const auto& [t, e] : read.events)
            if (const auto* d = std::get_if<Events::AdaptiveDiagnosticsUpdated>(&e);
                d && d->snapshot.stage == QLatin1String("Startup gate opened")) {
                gateChunks = d->snapshot.startupGateReadyCount.value_or(0);
                trusted = d->snapshot.predictionsTrusted.value_or(false);
            }
        std::printf("%4d  %-7s  %11lld %7s | %6.1f ms  %5.1f ms | %5.2f %5.2f | %7.1f  %6.1f  %10.1f\n",
                    i + 1, fresh ? "new" : "learned", qlonglong(gateChunks), trusted ? "yes" : "no",
                    playing * 1e3, detected * 1e3, playing / synthesis, detected / synthesis, submitted * 1e3,
                    (ready - submitted) * 1e3, (playing - ready) * 1e3);
        if (!fresh) {
            onPlayer.push_back(playing);
            detectedTimes.push_back(detected);
        }
        rig.runUntil([] { return false; }, 0.3); // a little playback, as a listener would hear
        stop(rig, read);
    }
    std::printf("learned profile, medians: first sound on the player %.1f ms (ratio %.2f), reported by the "
                "tap %.1f ms (ratio %.2f); target ratio <= 1.1\n",
                median(onPlayer) * 1e3, median(onPlayer) / synthesis, median(detectedTimes) * 1e3,
                median(detectedTimes) / synthesis);

    if (steadySeconds > 0) {
        // One read until every chunk is on the player, then steadySeconds of plain playback.
        Timed read;
        auto plan = rig.plan(text);
        const qint64 total = plan.chunks.size();
        const double cpu0 = threadCPUSeconds();
        rig.coordinator->enqueue(plan, true, read.handler());
        rig.runUntil([&] { return read.ended || read.at<Events::ChunkPlaying>(total) >= 0; }, 600);
        const double cpu1 = threadCPUSeconds();
        const double handedOver = read.at<Events::ChunkPlaying>(total);
        QElapsedTimer steady;
        steady.start();
        rig.runUntil([&] { return read.ended; }, steadySeconds);
        const double cpu2 = threadCPUSeconds();
        const double steadyWall = seconds(steady);
        double audio = 0;
        for (const auto& [t, e] : read.events)
            if (const auto* p = std::get_if<Events::ChunkPlaying>(&e))
                audio += p->durationSeconds;
        std::printf("\nlong read: %lld chunks, %.1f s of audio, every chunk on the player after %.2f s\n",
                    qlonglong(total), audio, handedOver);
        std::printf("gaps between chunks (starvations): %d; lagging reports: %d\n",
                    read.count<Events::PlaybackStarved>(), read.count<Events::PlaybackLagging>());
        // Synthesis runs ahead: the chunk work of the whole read happens in its first seconds; then
        // only ticks and buffer completions remain while the audio plays out.
        const double perSecondPlaying = (cpu2 - cpu1) / steadyWall;
        std::printf("main thread CPU: %.3f s until every chunk is on the player, then %.2f ms per second of "
                    "playback\n",
                    cpu1 - cpu0, perSecondPlaying * 1e3);
        std::printf("main thread CPU per audio second over the whole read: %.2f ms\n",
                    ((cpu1 - cpu0) + perSecondPlaying * std::max(0.0, audio - handedOver)) / audio * 1e3);
        stop(rig, read);
    }
    return 0;
}
