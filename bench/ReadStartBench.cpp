// Read start: a read of 2,000 words from the call that starts it to its hand-off to the timeline, on the
// main loop: validation, the Playlist save, chunking, the synthesis snapshot with its signatures, the
// support-capture registration and the queue item, without and with the replay cache's manifest and
// write targets. Target: 15 ms.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "Vevozozu/playback-core/tests/support/HeadlessPlaybackCore.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

// The text is built by the static's initialiser on the first call; later calls return the same
// string. That keeps the build out of the timed loop and gives both variants identical input. The
// ten words repeat in order, so word 10 is "reading" again.
QString longRead()
{
    static const QString text = [] {
        const QStringList words = {QStringLiteral("reading"),  QStringLiteral("aloud"),
                                   QStringLiteral("keeps"),    QStringLiteral("the"),
                                   QStringLiteral("listener"), QStringLiteral("close"),
                                   QStringLiteral("to"),       QStringLiteral("every"),
                                   QStringLiteral("line"),     QStringLiteral("of")};
        QStringList out;
        for (int i = 0; i < 2000; ++i) {
            QString word = words[i % words.size()];
            // A full stop follows words 15, 31 and so on, which makes 2000 / 16 = 125 sentences.
            // Word 1999 is the last of a group (1999 % 16 = 15), so the text also ends with a full
            // stop.
            if (i % 16 == 15)
                word += QLatin1Char('.');
            out.append(word);
        }
        return out.join(QLatin1Char(' '));
    }();
    return text;
}

// Adapts startReadNow to a Task<void> that can be spawned. The result goes through out when the
// awaited call completes, so readStart and out must outlive the task. The text is taken by value
// and lives in the coroutine's frame.
Task<void> startRead(ReadStart* readStart, QString text, ReadNowPlaybackAdmission* out)
{
    *out = co_await readStart->startReadNow(text, ContentSource::clipboard, std::nullopt, std::nullopt,
                                            std::nullopt, ReadActionOrigin::currentWindow);
}

void readOf2000Words(benchmark::State& bench, bool withCache)
{
    // The executor and the folder are declared before the state and the core, so they are
    // destroyed after them.
    ManualExecutor executor;
    QTemporaryDir library;
    AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
    env.kokoroVoices = test::kokoroCatalog({{"af_sarah", "Sarah", "en-US"}});
    // The store and the maintenance go into the environment before it is moved into AppState
    // below. Without them the same read runs with the services inMemory supplied.
    if (withCache) {
        auto store = std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(library.path()));
        env.services.playlistAudioCacheStore = store;
        // The cache keeps audio only with a maintenance that finds room for it.
        env.services.playlistAudioCacheMaintenance =
            std::make_shared<PlaylistAudioCacheMaintenance>(store, std::make_shared<test::FixedDiskSpace>());
    }
    AppState state(std::move(env));
    state.engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
    // The backend is selected first, with whatever voice is current. The second call then reads
    // the backend back from the state and sets the voice on it.
    state.services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                   state.voices().selectedVoiceID());
    state.services().voiceSelection->selectBackend(state.voices().selectedBackendID(),
                                                   QStringLiteral("af_sarah"));
    state.diagnostics().setSupportCaptureEnabled(true);
    test::HeadlessPlaybackCore core(state, executor);
    ReadStart& readStart = *core.core().readStart();
    const QString text = longRead();
    for (auto _ : bench) {
        // Starting from rejected means that a task still suspended when the executor runs idle
        // counts as a failure, not as a fast read.
        ReadNowPlaybackAdmission admission = ReadNowPlaybackAdmission::rejected;
        auto handle = spawn(executor, startRead(&readStart, text, &admission));
        executor.runUntilIdle();
        if (admission != ReadNowPlaybackAdmission::admitted) {
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            bench.SkipWithError(state.status().playbackStatus().toUtf8().constData());
            break;
        }
        // Emptying both lists is left out of the time. Without it each read would be added to
        // those before it, and later iterations would measure longer lists.
        bench.PauseTiming();
        state.queue().setQueueItems({});
        state.playlist().setPlaylistItems({});
        bench.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(readOf2000Words, withoutCache, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOf2000Words, withReplayCache, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The playback core's transport lays out the player's strip in the application's font.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable has to be
    // set before it. A value already in the environment wins over the offscreen default.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
