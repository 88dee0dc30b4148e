#pragma once
// The two measures the lookahead steers by: how much prepared audio lies without a gap ahead of the
// listener, and how many chunks to synthesise side by side given that much.

#include "Vevozozu/playlist/QueueItem.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace vz {

namespace QueueLookaheadLimits {
inline constexpr double pauseThresholdSeconds = 60.0;  // at or above: the run pauses itself
inline constexpr double resumeThresholdSeconds = 45.0; // a paused lookahead restarts only below
inline constexpr double growthThresholdSeconds = 5.0;  // below: one worker more
inline constexpr double workerChangeCooldownSeconds = 2.0;
} // namespace QueueLookaheadLimits

struct QueueLookaheadBufferedAhead {
    qint64 chunkCount = 0;
    double seconds = 0;
    bool operator==(const QueueLookaheadBufferedAhead&) const = default;
};

// A chunk's actual duration when known, else its estimate.
double lookaheadChunkDurationSeconds(const QueueItemPlaybackChunk& chunk);

// From `positionSeconds` into the current item: its unplayed prepared chunks, then every later upNext
// item's prepared chunks, up to the first chunk without audio (or upNext item without chunks). Items that
// are not upNext are skipped. Nothing when the current item is not in the queue.
QueueLookaheadBufferedAhead queueLookaheadBufferedAhead(const QList<QueueItem>& items,
                                                        const std::optional<QUuid>& currentItemID,
                                                        double positionSeconds);

// The worker count of one run and what its adaptation remembers.
struct LookaheadWorkerState {
    int workerCount = 1;
    std::optional<double> lastWorkerCountChange; // monotonic seconds
    int shrinkFromThreeStreak = 0;
    int shrinkFromTwoStreak = 0;
};

// Grows by one below 5 s ahead (up to the preferred count, once the 2 s cool-down is over); shrinks three
// to two from 10 s and two units ahead, two to one from 20 s and three units, each after two consecutive
// hits (a unit: a chunk or five seconds, whichever counts more). Updates the streaks; the new count, when
// one is decided. The caller applies it and then resets the streaks and the change time.
std::optional<int> adaptedLookaheadWorkerCount(LookaheadWorkerState& state, int preferredWorkerCount,
                                               const QueueLookaheadBufferedAhead& ahead, double now);

} // namespace vz
