// The application state: building it and loading a 10,000-item Playlist (with the queue of its first
// segments) through the change hooks that rebuild the indexes, and one field change reaching a QML
// binding. Targets: 20 ms and 5 µs.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/AppStateQml.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "platform/async/ManualExecutor.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <benchmark/benchmark.h>

using namespace vz;

// A view's stand-in whose property is bound to the state.
class BoundView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

private:
    QString m_text;
};

namespace {

constexpr int itemCount = 10'000;
constexpr int segmentsPerItem = 3;

struct Lists {
    QList<PlaylistItem> playlist;
    QList<QueueItem> queue;
};

const Lists& lists()
{
    static const Lists built = [] {
        Lists l;
        const QDateTime created = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        for (int i = 0; i < itemCount; ++i) {
            QList<PlaylistSegment> segments;
            for (int s = 0; s < segmentsPerItem; ++s)
                segments.append({QUuid::createUuid(), s,
                                 QStringLiteral("Segment %1 of read %2.").arg(s).arg(i), std::nullopt, 12.5});
            l.playlist.append(*PlaylistItem::make(QUuid::createUuid(), i, QStringLiteral("Read %1").arg(i),
                                                  ContentSource::clipboard, std::nullopt, created, segments));
            QueueItem item;
            item.id = segments.first().id;
            item.title = l.playlist.last().title();
            item.fullText = segments.first().fullText.load().value();
            item.estimatedDurationSeconds = 13;
            item.playbackState = i == 0 ? PlaybackTimelineState::playing : PlaybackTimelineState::upNext;
            l.queue.append(item);
        }
        return l;
    }();
    return built;
}

void BM_BuildStateAndLoadTenThousandItemPlaylist(benchmark::State& bench)
{
    ManualExecutor executor;
    const Lists& l = lists();
    for (auto _ : bench) {
        AppState state(AppStateEnvironment::inMemory(executor));
        state.playlist().setPlaylistItems(l.playlist);
        state.queue().setQueueItems(l.queue);
        benchmark::DoNotOptimize(QueueViews::liveQueueItemGroups(state).size());
    }
    bench.counters["items"] = itemCount;
    bench.counters["segments"] = itemCount * segmentsPerItem;
}
BENCHMARK(BM_BuildStateAndLoadTenThousandItemPlaylist)->Unit(benchmark::kMillisecond);

void BM_BuildStateOnly(benchmark::State& bench)
{
    ManualExecutor executor;
    for (auto _ : bench) {
        AppState state(AppStateEnvironment::inMemory(executor));
        benchmark::DoNotOptimize(&state);
    }
}
BENCHMARK(BM_BuildStateOnly)->Unit(benchmark::kMillisecond);

void BM_FieldChangeReachesQmlBinding(benchmark::State& bench)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    registerAppStateQmlTypes();
    qmlRegisterType<BoundView>("Vevozozu.Bench", 1, 0, "BoundView");
    ManualExecutor executor;
    AppState state(AppStateEnvironment::inMemory(executor));
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("appState"), &state);
    QQmlComponent component(&engine);
    component.setData("import Vevozozu.Bench 1.0\nBoundView { text: appState.player.readNowOverlayText }\n",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    if (!view) {
        bench.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    const QString texts[] = {QStringLiteral("Reading chunk one"), QStringLiteral("Reading chunk two")};
    int i = 0;
    for (auto _ : bench) {
        state.player().setReadNowOverlayText(texts[i ^= 1]);
        benchmark::DoNotOptimize(static_cast<BoundView*>(view.get())->text().size());
    }
    if (static_cast<BoundView*>(view.get())->text() != texts[i])
        bench.SkipWithError("the binding did not follow the state");
}
BENCHMARK(BM_FieldChangeReachesQmlBinding)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

#include "AppStateBench.moc"
