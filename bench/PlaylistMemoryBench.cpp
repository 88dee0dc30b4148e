// The memory a Playlist of large articles costs: 31 articles of 16 MiB (the largest the browser inbox
// takes), read into a SQLite Playlist one after another as the inbox import saves each read, then the
// Playlist opened from that file as a new run opens it. Each case reports the peak resident memory
// while it ran (VmHWM, reset before it) and what stays resident afterwards (VmRSS), both as growth over
// the figure before the case, in MiB, for 4 articles and for 31. A third case plays the first article of
// the opened Playlist, which queues every later one; a fourth then builds the large reading view's
// projection of the live queue; a fifth plays every article of the opened Playlist one after another on
// the queue timeline. Targets: all bounded whatever the count of articles (the figures for 4
// and 31 alike).
//
//   vz_playlist_memory_bench [--benchmark_filter=...]

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/tests/support/StandInPlaylistAppHost.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"
#include "Vevozozu/text-inspection/TextInspectionProjection.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/async/ManualExecutor.h"
#include "platform/core/ProcessFacts.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vz;

constexpr qsizetype articleBytes = 16 * 1024 * 1024;

double mib(std::optional<quint64> bytes)
{
    return double(bytes.value_or(0)) / (1024 * 1024);
}

// Prose of `bytes` ASCII characters, different for each article so that no two share a page.
QString article(int index, qsizetype bytes)
{
    static const QStringList words =
        QStringLiteral("the river ran past the old mill where the miller kept his accounts in a ledger bound "
                       "with cord and every evening he read aloud from the books his daughter brought home")
            .split(u' ');
    QString out;
    out.reserve(bytes);
    for (qsizetype i = 0; out.size() < bytes; ++i) {
        out += words[(i * 7 + index) % words.size()];
        out += (i % 17 == 16) ? QStringLiteral(".\n\n") : QStringLiteral(" ");
    }
    out += QStringLiteral("article%1end").arg(index);
    out.truncate(bytes);
    return out;
}

// A state over a SQLite Playlist in `folder`, with the Playlist's operations; the saved Playlist loaded.
struct PlaylistRun {
    explicit PlaylistRun(const QString& folder,
                         std::shared_ptr<ReadNowPlaybackCoordinating> coordinator = nullptr)
    {
        store = std::make_shared<SQLitePlaylistStore>(
            QUrl::fromLocalFile(QDir(folder).filePath(SQLitePlaylistStore::fileName)));
        AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
        environment.services.playlistStore = store;
        if (coordinator)
            environment.services.readNowPlaybackCoordinator = std::move(coordinator);
        state = std::make_unique<AppState>(std::move(environment));
        below = std::make_unique<PlaylistPartsBelow>(*state);
        operations = std::make_unique<PlaylistOperations>(
            playlistOperationsDependencies(*state, *below, std::make_shared<StandInPlaylistAppHost>(*state)));
        auto load = spawn(executor, operations->loadSavedPlaylist());
        executor.runUntilIdle();
    }
    // Saved as the read start saves an imported article: its prepared text and the text as captured.
    bool importArticle(const QString& text)
    {
        ReadNowPlaybackRequest request;
        request.id = QUuid::createUuid();
        request.text = text;
        request.source = ContentSource::browserArticle;
        bool saved = false;
        auto save =
            spawn(executor,
                  [](PlaylistOperations& ops, ReadNowPlaybackRequest request, QString text,
                     bool* out) -> Task<void> {
                      *out = (co_await ops.addReadToPlaylist(request, text, text, std::nullopt)).has_value();
                  }(*operations, request, text, &saved));
        executor.runUntilIdle();
        return saved;
    }

    ManualExecutor executor;
    std::shared_ptr<SQLitePlaylistStore> store;
    std::unique_ptr<AppState> state;
    std::unique_ptr<PlaylistPartsBelow> below;
    std::unique_ptr<PlaylistOperations> operations;
};

// Imports `count` articles into an empty Playlist, one at a time; each article's text lives only while
// it is imported, as an inbox file's does.
bool importArticles(const QString& folder, int count)
{
    PlaylistRun run(folder);
    for (int i = 0; i < count; ++i)
        if (!run.importArticle(article(i, articleBytes)))
            return false;
    return true;
}

// The peak since `before` was taken, and what is resident now once the allocator's free memory is back
// with the system, over `before`.
void report(benchmark::State& state, double before)
{
    const ProcessFacts facts;
    state.counters["peak_MiB"] = mib(facts.peakResidentMemoryBytes()) - before;
    (void)facts.restartPeakResidentMemory();
    state.counters["idle_MiB"] = mib(facts.residentMemoryBytes()) - before;
}

// Resident memory now, the peak starting from it.
double startMeasuring()
{
    const ProcessFacts facts;
    (void)facts.restartPeakResidentMemory();
    return mib(facts.residentMemoryBytes());
}

// Argument: the number of articles. The Playlist stays open after the imports: the idle figure is what it
// keeps of them.
void importArticlesOneAfterAnother(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const double before = startMeasuring();
        PlaylistRun run(folder.path());
        for (int i = 0; i < int(state.range(0)); ++i)
            if (!run.importArticle(article(i, articleBytes)))
                state.SkipWithError("an import was refused");
        report(state, before);
    }
}
BENCHMARK(importArticlesOneAfterAnother)->Arg(4)->Arg(31)->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument: the number of articles in the file. The file is made first, by the same imports; the case is
// the next run's opening of it.
void openPlaylistOfArticles(benchmark::State& state)
{
    QTemporaryDir folder;
    if (!importArticles(folder.path(), int(state.range(0))))
        state.SkipWithError("an import was refused");
    for (auto _ : state) {
        const double before = startMeasuring();
        PlaylistRun run(folder.path());
        benchmark::DoNotOptimize(run.state->playlist().playlistItems().size());
        report(state, before);
    }
}
BENCHMARK(openPlaylistOfArticles)->Arg(4)->Arg(31)->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument: the number of articles in the file. The next run opens it and plays its first article: the
// queue then holds an item for every article, the first one read back and cut into chunks to play.
// Showing the live reading, the large reading view's projection of the live queue is built as well: it
// shows the queue as one text, whole within its budget around the playing article, and the player asks
// for it whenever it shows the playing queue.
void playFirstArticle(benchmark::State& state, bool showsLiveReading)
{
    QTemporaryDir folder;
    if (!importArticles(folder.path(), int(state.range(0))))
        state.SkipWithError("an import was refused");
    PlaylistRun run(folder.path());
    const auto& items = run.state->playlist().playlistItems();
    const QUuid first = items.isEmpty() ? QUuid() : items.front().id();
    for (auto _ : state) {
        const double before = startMeasuring();
        if (!run.operations->playPlaylistItem(first, false, true, std::nullopt, false))
            state.SkipWithError("the first article did not play");
        run.executor.runUntilIdle();
        benchmark::DoNotOptimize(run.state->queue().queueItems().size());
        if (showsLiveReading) {
            const auto reading = liveTextInspectionRequest(*run.state);
            benchmark::DoNotOptimize(reading ? reading->snapshot.currentText.size() : 0);
        }
        report(state, before);
    }
}
BENCHMARK_CAPTURE(playFirstArticle, queue, false)
    ->Arg(4)
    ->Arg(31)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playFirstArticle, queueAndLiveReading, true)
    ->Arg(4)
    ->Arg(31)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Keeps the handler of the latest plan, through which the case plays the speech service's part.
class LatestPlanCoordinator final : public ReadNowPlaybackCoordinating {
public:
    ReadNowPlaybackEventHandler onEvent;
    qint64 chunks = 0;

    void enqueue(ReadNowPlaybackPlan plan, bool, ReadNowPlaybackEventHandler handler) override
    {
        chunks = plan.chunks.size();
        onEvent = std::move(handler);
    }
    bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion) override { return false; }
    void interruptActiveSession() override {}
    void discardQueuedRequests() override {}
    void pause(std::optional<std::uint64_t>, std::function<void()>) override {}
    void resume() override {}
    void resumeSynthesisAfterSuspension() override {}
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }
};

// Argument: the number of articles in the file. The next run opens it, queues every article on the queue
// timeline as the Playlist queues them (each referring to its row) and plays them one after another to
// the last: each is read back and cut as its turn comes. The peak is what the session reaches; the idle
// figure what it keeps while the last one plays.
void playArticlesInARow(benchmark::State& state)
{
    QTemporaryDir folder;
    if (!importArticles(folder.path(), int(state.range(0))))
        state.SkipWithError("an import was refused");
    const auto coordinator = std::make_shared<LatestPlanCoordinator>();
    PlaylistRun run(folder.path(), coordinator);
    run.state->engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
    run.state->services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                        run.state->voices().selectedVoiceID());
    StandInTimelineHost host(*run.state);
    QueueTimeline& timeline = host.timeline();
    for (auto _ : state) {
        const double before = startMeasuring();
        for (const PlaylistItem& item : run.state->playlist().playlistItems()) {
            const PlaylistSegment& segment = item.segments().front();
            QueueItem queued;
            queued.id = segment.id;
            queued.title = item.title();
            queued.source = item.source();
            queued.backendID = EngineIdentifier::tindrel;
            queued.fullText = segment.fullText;
            queued.originalSourceText = segment.originalSourceText;
            queued.estimatedDurationSeconds = qint64(segment.estimatedDurationSeconds);
            timeline.insertQueueItem(queued, run.state->queue().queueItems().size());
        }
        if (run.state->queue().queueItems().isEmpty())
            state.SkipWithError("nothing was queued");
        else
            timeline.playQueueItem(run.state->queue().queueItems().front(), false, std::nullopt);
        for (qsizetype played = 0; coordinator->onEvent && played < state.range(0); ++played) {
            const ReadNowPlaybackEventHandler handler = coordinator->onEvent;
            handler(ReadNowPlaybackEvents::SessionStarting{coordinator->chunks});
            run.executor.runUntilIdle();
            if (played + 1 < state.range(0))
                handler(ReadNowPlaybackEvents::SessionCompleted{coordinator->chunks});
            run.executor.runUntilIdle();
        }
        report(state, before);
    }
}
BENCHMARK(playArticlesInARow)->Arg(4)->Arg(31)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
