// Queue lookahead: what every player progress update costs while a lookahead is paused, on a queue of 20
// reads of 300 chunks each whose audio is all prepared, so the walk meets every chunk: the buffered-ahead
// measure alone, and the schedule call that tests eligibility and measures before it declines to start.
// Target: well under a millisecond, as the player updates several times a second.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/queue-timeline/lookahead/tests/support/StateQueueLookaheadHost.h"
#include "platform/async/ManualExecutor.h"

#include <benchmark/benchmark.h>

using namespace vz;

namespace {

QList<QueueItem> preparedQueue(int items, int chunksPerItem, double chunkSeconds)
{
    QList<QueueItem> queue;
    for (int i = 0; i < items; ++i) {
        QueueItem item;
        item.id = QUuid::createUuid();
        item.playbackState = i == 0 ? PlaybackTimelineState::playing : PlaybackTimelineState::upNext;
        for (int c = 0; c < chunksPerItem; ++c)
            item.playbackChunks.append(
                {c, QStringLiteral("A sentence of the read."), chunkSeconds, chunkSeconds,
                 QUrl::fromLocalFile(QStringLiteral("/cache/%1.wav").arg(c)), 24000, std::nullopt});
        queue.append(item);
    }
    return queue;
}

void bufferedAheadMeasure(benchmark::State& bench)
{
    // Below a second in all, so the walk never ends early at a pause threshold.
    const QList<QueueItem> queue = preparedQueue(20, 300, 0.0001);
    const std::optional<QUuid> current = queue.front().id;
    for (auto _ : bench)
        benchmark::DoNotOptimize(queueLookaheadBufferedAhead(queue, current, 0.1));
}

void pausedScheduleCall(benchmark::State& bench)
{
    ManualExecutor executor;
    AppState state(AppStateEnvironment::inMemory(executor));
    const auto host = std::make_shared<StateQueueLookaheadHost>(state);
    QueueLookahead lookahead(
        QueueLookahead::Dependencies::fromServices(state.services(), state, host->cache(), host->timeline(),
                                                   nullptr, host, StateQueueLookaheadHost::restoreNothing));
    // Far more than 45 s ahead: the call measures and declines.
    const QList<QueueItem> queue = preparedQueue(20, 300, 1.0);
    state.queue().setQueueItems(queue);
    state.timeline().setCurrentPlaybackItemID(queue.front().id);
    lookahead.allowQueueLookaheadAfter(queue.front().id);
    lookahead.waitForBufferToDrain();
    for (auto _ : bench)
        lookahead.scheduleQueueLookaheadIfNeeded(std::nullopt);
    if (state.backgroundPreparation().queueLookaheadTask().isValid())
        bench.SkipWithError("the paused lookahead started");
}

} // namespace

BENCHMARK(bufferedAheadMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(pausedScheduleCall)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
