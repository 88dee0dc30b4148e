// A 2 MB read in the application as it is put together for a desktop: the composition root with its
// Playlist, replay-audio cache and History on disk in a temporary home, the queue timeline, the playback
// coordinator and the speech service over a kestrine process with the default payload, the output a
// headless one at the pace of the wall clock. Without the Kokoro weights the payload's test model speaks
// tones: synthesis then runs far ahead of playback, which is what this measures. The read starts as a
// read of the clipboard does.
//
//   vz_long_read_bench [seconds] [--megabytes=2] [--verbose]
//
// For `seconds` of playback (150 unless given) it prints, once a second, the resident memory of this
// process (the application's side; the speech process is apart), the seconds of audio on the player
// ahead of what is heard, the chunk heard, the main thread's longest stall in that second (a 5 ms timer
// on the main loop that fires late by that much) and its processor time. At the end: the idle figure
// (engine warm, nothing playing), the peak, the growth over the second half, the longest stall, and each
// stall over 50 ms with what the thread did meanwhile (computing, or waiting for a processor on a loaded
// machine). Targets: memory flat within 300 MB of the idle figure, no stall over 50 ms.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "bench/LiveAppRig.h"
#include "bench/LoadAverage.h"
#include "platform/async/Async.h"
#include "platform/async/QtExecutor.h"

#include <QGuiApplication>

#include <cstdio>

using namespace vz;
using namespace vz::bench;

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double seconds = 150;
    double megabytes = 2;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--megabytes="))
            megabytes = std::max(0.01, arg.mid(12).toDouble());
        else if (arg == "--verbose")
            verbose = true;
        else
            seconds = std::max(1.0, arg.toDouble());
    }
    if (!verbose && !qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
    int qtArgc = 1;
    char name[] = "vz_long_read_bench";
    char* qtArgv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, qtArgv); // the state measures texts with the application's font
    speakWithTheTestPayload();

    QTemporaryDir home;
    QtExecutor loop;
    LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
    AppState& state = *live.state;
    std::printf("load average %s\n", loadAverage().constData());

    const auto playing = [&] { return state.playback().isPlayingAudio(); };

    // The engine is warm and the loop quiet before the idle figure is taken.
    if (!readUntilItSounds(loop, live, QStringLiteral("Warming up the engine before the long read.")) ||
        !serveUntil([&] { return !playing(); }, 60)) {
        std::fprintf(stderr, "the warm-up read did not play: %s\n",
                     qPrintable(state.status().playbackStatus()));
        return 1;
    }
    serveFor(2);
    const double idle = residentMB();

    const QString text = textOfSize(qsizetype(megabytes * 1024 * 1024));
    const auto sounded = readUntilItSounds(loop, live, text);
    if (!sounded)
        return 1;
    const double startSeconds = *sounded;
    const auto& items = state.queue().queueItems();
    const qsizetype total = items.isEmpty() ? 0 : items.front().playbackChunks.size();
    std::printf("%.2f MB read of %lld chunks: first sound after %.1f s; idle %.0f MB\n", megabytes,
                qlonglong(total), startSeconds, idle);
    std::printf("   s   RSS MB  +idle MB  audio-ahead s   heard  worst-stall-ms  main-CPU %%\n");

    StallMeter stalls;
    std::vector<double> rss;
    double mostAhead = 0;
    double cpu = threadCPUSeconds();
    for (int s = 1; s <= int(seconds); ++s) {
        serveFor(1);
        const double now = residentMB();
        rss.push_back(now);
        const double cpuNow = threadCPUSeconds();
        // What the player holds ahead of what is heard, and the chunk heard, from the speech service's
        // timeline.
        double ahead = 0;
        qint64 heard = 0;
        if (const auto timeline = state.services().ttsService->streamingPlaybackTimelineSnapshot()) {
            ahead = std::max(timeline->durationSeconds - timeline->elapsedSeconds, 0.0);
            for (const auto& range : timeline->chunkRanges)
                if (range.startSeconds <= timeline->elapsedSeconds)
                    heard = range.chunkIndex + 1;
        }
        mostAhead = std::max(mostAhead, ahead);
        std::printf("%4d  %7.0f  %8.0f  %13.0f  %6lld  %14.1f  %9.0f\n", s, now, now - idle, ahead,
                    qlonglong(heard), stalls.takeWorst(), (cpuNow - cpu) * 100);
        cpu = cpuNow;
    }
    const double peak = *std::max_element(rss.begin(), rss.end());
    const std::size_t half = rss.size() / 2;
    const double growth = rss.size() > 2 ? (rss.back() - rss[half]) / double(rss.size() - 1 - half) : 0;
    std::printf(
        "idle %.0f MB, peak %.0f MB (+%.0f MB, target +300 MB), growth over the second half %.2f MB/s\n",
        idle, peak, peak - idle, growth);
    std::printf("most audio scheduled ahead of what is heard: %.0f s\n", mostAhead);
    std::printf("longest main-thread stall %.1f ms (target 50 ms), %zu stalls over 50 ms\n", stalls.worst(),
                stalls.stalls().size());
    for (const auto& stall : stalls.stalls())
        std::printf(
            "  at %.1f s: %.0f ms late, the thread computing %.0f ms and waiting for a processor %.0f ms\n",
            stall.atSeconds, stall.lateMs, stall.computingMs, stall.waitingMs);
    // The read stops before the state goes.
    live.state->services().readNowPlaybackCoordinator->interruptActiveSession();
    serveFor(1);
    return 0;
}
