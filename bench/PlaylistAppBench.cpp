// The Playlist window's costs on a 10,000-item Playlist: opening the window to its first frame, one typed
// search character to the filtered rows, and the undo of a reorder through the SQLite store (1,000 and
// 10,000 items).
// Runs offscreen with software Qt Quick: QT_QPA_PLATFORM=offscreen vz_playlist_app_bench
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/tests/support/StandInPlaylistAppHost.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/playlist/InMemoryPlaylistStore.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "platform/async/ManualExecutor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vz;

// A state whose Playlist holds `count` loaded reads, with its operations.
struct LoadedPlaylist {
    // Fills the store first and only then builds the state over it and loads, so the items arrive
    // by way of loadSavedPlaylist as saved ones do.
    explicit LoadedPlaylist(
        int count, std::shared_ptr<PlaylistStoring> store = std::make_shared<InMemoryPlaylistStore>())
    {
        static const QStringList topics{"rivers", "mountains", "harbours", "letters", "orchards", "engines"};
        for (int i = 0; i < count; ++i) {
            const QUuid id = QUuid::createUuid();
            // The title takes one topic and the text the next: read 4 is titled with orchards and
            // its text is about engines. A topic therefore turns up in two reads of every six.
            // Every third read, from 0, is a web article. The one segment shares the item's id.
            const auto item = *PlaylistItem::make(
                id, i, QStringLiteral("Read %1 about %2").arg(i).arg(topics[i % topics.size()]),
                i % 3 ? ContentSource::clipboard : ContentSource::webArticle, std::nullopt,
                QDateTime::currentDateTimeUtc(),
                {{id, 0,
                  QStringLiteral("The saved text of read %1, about %2.")
                      .arg(i)
                      .arg(topics[(i + 1) % topics.size()]),
                  std::nullopt, 40}});
            (void)store->appendItem(item);
        }
        AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
        environment.services.playlistStore = store;
        state = std::make_unique<AppState>(std::move(environment));
        below = std::make_unique<PlaylistPartsBelow>(*state);
        operations = std::make_unique<PlaylistOperations>(
            playlistOperationsDependencies(*state, *below, std::make_shared<StandInPlaylistAppHost>(*state)));
        // The load is a coroutine that advances as the executor is run. Running it until idle here
        // means the constructor returns with the Playlist already loaded.
        auto load = spawn(executor, operations->loadSavedPlaylist());
        executor.runUntilIdle();
    }
    // Declared first and so destroyed last. The operations are built on the state and on below,
    // and so are declared after both and go before them.
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::unique_ptr<PlaylistPartsBelow> below;
    std::unique_ptr<PlaylistOperations> operations;
};

void windowFirstFrameOf10000Items(benchmark::State& state)
{
    LoadedPlaylist playlist(10'000);
    // Shared by all iterations, so later windows can reuse the QML this engine loaded for the
    // first one.
    QQmlEngine engine;
    installReadNowPlayerViews(engine, nullptr);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The controller is built inside the timed stretch, since opening the window includes it;
        // it is destroyed only after the time has been taken.
        PlaylistWindowController window(engine, *playlist.operations);
        window.window()->resize(820, 600);
        window.window()->show();
        // Forces the frame to be rendered now; show alone would leave that to the event loop,
        // which does not run here.
        const QImage frame = window.window()->grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(windowFirstFrameOf10000Items)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void searchCharacterOn10000Items(benchmark::State& state)
{
    LoadedPlaylist playlist(10'000);
    PlaylistWindowModel model(*playlist.operations, true);
    // Typing "orch" one letter at a time, then back to "o": three steps narrow the search and the
    // fourth widens it. The query differs from the last one every time, so no pass repeats a
    // search already in place.
    const QStringList queries{QStringLiteral("o"), QStringLiteral("or"), QStringLiteral("orc"),
                              QStringLiteral("orch")};
    qsizetype next = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        model.search()->setQuery(queries[next++ % queries.size()]);
        rows = model.rows().rowCount();
    }
    // The count belongs to the last query that ran, while the time is an average over all four.
    state.counters["rows"] = double(rows);
}
BENCHMARK(searchCharacterOn10000Items)->Unit(benchmark::kMillisecond);

// Argument: the number of items, all in the SQLite store.
void undoOfAReorder(benchmark::State& state)
{
    // Declared before the playlist, so the folder is removed only after the objects using the
    // database in it are gone.
    QTemporaryDir folder;
    LoadedPlaylist playlist(int(state.range(0)),
                            std::make_shared<SQLitePlaylistStore>(QUrl::fromLocalFile(
                                QDir(folder.path()).filePath(QStringLiteral("playlist.sqlite")))));
    auto& ops = *playlist.operations;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QUuid> order;
        for (const PlaylistItem& item : playlist.state->playlist().playlistItems())
            order.append(item.id());
        // Moves the first item to the end: a, b, c becomes b, c, a. The undo restores a, b, c, so
        // each iteration begins with the same order.
        order.move(0, order.size() - 1);
        // The reorder has to be finished before the undo is asked for, as it is the edit to be
        // taken back. It runs with the timing paused.
        auto reorder = spawn(playlist.executor, ops.reorderPlaylist(order));
        playlist.executor.runUntilIdle();
        state.ResumeTiming();
        // Timing covers the undo and the executor run that carries it to its end.
        auto undo = spawn(playlist.executor, ops.undoPlaylistEdit());
        playlist.executor.runUntilIdle();
    }
}
BENCHMARK(undoOfAReorder)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Qt Quick Controls picks its style when it is first loaded, so the variable is set before any
    // engine exists.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
