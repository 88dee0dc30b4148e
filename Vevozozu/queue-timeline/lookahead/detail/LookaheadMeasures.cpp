/*
 * Computes the figures that decide when the lookahead pauses and how many chunks it synthesises at
 * once. The buffer measure walks the queue and touches nothing; its result is passed to the worker
 * decision, which keeps its memory in the caller's state. A count it returns is a proposal until
 * the caller has applied it.
 */
#include "Vevozozu/queue-timeline/lookahead/detail/LookaheadMeasures.h"

#include <algorithm>
#include <cmath>

namespace vz {

double lookaheadChunkDurationSeconds(const QueueItemPlaybackChunk& chunk)
{
    return chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
}

QueueLookaheadBufferedAhead queueLookaheadBufferedAhead(const QList<QueueItem>& items,
                                                        const std::optional<QUuid>& currentItemID,
                                                        double positionSeconds)
{
    QueueLookaheadBufferedAhead ahead;
    if (!currentItemID)
        return ahead;
    const auto current = std::find_if(items.cbegin(), items.cend(),
                                      [&](const QueueItem& item) { return item.id == *currentItemID; });
    if (current == items.cend())
        return ahead;

    // Chunks of 4, 6 and 5 s heard at 5 s: the first is over, the second has 10 - 5 = 5 s left and
    // the third adds 5, giving two chunks and 10 s.
    double start = 0;
    for (const auto& chunk : current->playbackChunks) {
        const double end = start + lookaheadChunkDurationSeconds(chunk);
        if (end > positionSeconds) {
            if (!chunk.retainedAudioURL)
                return ahead;
            ++ahead.chunkCount;
            ahead.seconds += end - std::max(start, positionSeconds);
        }
        start = end;
    }
    // Reached only when nothing is missing in the rest of the current item, which keeps the sum
    // free of gaps.
    for (auto item = current + 1; item != items.cend(); ++item) {
        if (item->playbackState != PlaybackTimelineState::upNext)
            continue;
        if (item->playbackChunks.isEmpty())
            return ahead;
        for (const auto& chunk : item->playbackChunks) {
            if (!chunk.retainedAudioURL)
                return ahead;
            ++ahead.chunkCount;
            ahead.seconds += lookaheadChunkDurationSeconds(chunk);
        }
    }
    return ahead;
}

std::optional<int> adaptedLookaheadWorkerCount(LookaheadWorkerState& state, int preferredWorkerCount,
                                               const QueueLookaheadBufferedAhead& ahead, double now)
{
    using namespace QueueLookaheadLimits;
    const int workers = state.workerCount;
    const double seconds = ahead.seconds;
    const bool cooled =
        !state.lastWorkerCountChange || now - *state.lastWorkerCountChange >= workerChangeCooldownSeconds;
    if (workers < preferredWorkerCount && cooled && seconds < growthThresholdSeconds)
        return workers + 1;

    // Long chunks count by their length: a single one of 12 s makes ceil(12 / 5) = 3 units, not
    // one.
    const qint64 units = std::max<qint64>(ahead.chunkCount, qint64(std::ceil(std::max(seconds, 0.0) / 5.0)));
    if (workers == 3 && seconds >= 10.0 && units >= 2) {
        ++state.shrinkFromThreeStreak;
        state.shrinkFromTwoStreak = 0;
        // The first hit only sets the streak to 1. While the cool-down lasts further hits still
        // count, so the shrink comes with the first one after it.
        if (state.shrinkFromThreeStreak > 1 && cooled)
            return 2;
        return std::nullopt;
    }
    if (workers == 2 && seconds >= 20.0 && units >= 3) {
        ++state.shrinkFromTwoStreak;
        state.shrinkFromThreeStreak = 0;
        if (state.shrinkFromTwoStreak > 1 && cooled)
            return 1;
        return std::nullopt;
    }
    // Any measure outside both ranges breaks the run of hits, so one good reading between poor
    // ones never costs a worker.
    state.shrinkFromThreeStreak = 0;
    state.shrinkFromTwoStreak = 0;
    return std::nullopt;
}

} // namespace vz
