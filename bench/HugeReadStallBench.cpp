// The main loop's longest stall around a read of a text of millions of characters, in the application as
// the composition root puts it together over a kestrine process with the test payload (as
// vz_long_read_bench): a read started as a read of the clipboard is, from its start until `seconds` after
// its first sound; then the next run over the same home, from its start on the Playlist that read left
// (the idle reading view built, its saved audio hydrated) for `seconds`. For each it prints the longest
// stall (a 5 ms timer on the main loop that fires late by that much) and every stall over 50 ms with what
// the thread did meanwhile. Target: no stall over 50 ms.
//
//   vz_huge_read_stall_bench [seconds] [--characters=2600000]

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "bench/LiveAppRig.h"
#include "bench/LoadAverage.h"
#include "platform/async/QtExecutor.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

using namespace vz;
using namespace vz::bench;

namespace {

void report(const char* what, const StallMeter& stalls)
{
    std::printf("%s: longest main-loop stall %.1f ms (target 50 ms), %zu stalls over 50 ms\n", what,
                stalls.worst(), stalls.stalls().size());
    for (const auto& stall : stalls.stalls())
        std::printf(
            "  at %.1f s: %.0f ms late, the thread computing %.0f ms and waiting for a processor %.0f ms\n",
            stall.atSeconds, stall.lateMs, stall.computingMs, stall.waitingMs);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double seconds = 20;
    qsizetype characters = 2'600'000;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--characters="))
            characters = std::max<qsizetype>(1000, arg.mid(13).toLongLong());
        else
            seconds = std::max(1.0, arg.toDouble());
    }
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "vz_huge_read_stall_bench";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv); // the mini strip measures its pages with the application's font
    speakWithTheTestPayload();
    std::printf("load average %s\n", loadAverage().constData());

    QTemporaryDir home;
    QtExecutor loop;
    {
        LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
        // No read before it: the next run's Playlist holds this read alone, so its idle reading view is
        // this read's.
        serveFor(2);

        const QString text = textOfSize(characters);
        StallMeter stalls;
        const auto sounded = readUntilItSounds(loop, live, text);
        if (!sounded)
            return 1;
        std::printf("a read of %lld characters: first sound after %.2f s\n", qlonglong(text.size()),
                    *sounded);
        serveFor(seconds);
        report("the read", stalls);
        std::printf("the Playlist holds %lld items\n",
                    qlonglong(live.state->playlist().playlistItems().size()));
        live.state->services().readNowPlaybackCoordinator->interruptActiveSession();
        serveFor(2); // the Playlist's cursor is written
    }

    StallMeter stalls;
    LiveAppState next = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
    // As the application's start does: the saved Playlist is loaded, and the idle reading view of its
    // current item follows.
    spawn(loop, next.playlist->operations().loadSavedPlaylist());
    serveFor(seconds);
    std::printf("the next run: %lld Playlist items; %s\n",
                qlonglong(next.state->playlist().playlistItems().size()),
                qPrintable(next.state->status().interactionStatus()));
    report("the next run's start", stalls);
    return 0;
}
