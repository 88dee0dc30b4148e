/*
 * Checks two calculations on plain values, without a fixture or a real clock.
 * queueLookaheadBufferedAhead measures how much prepared audio follows a position in the queue,
 * and adaptedLookaheadWorkerCount turns that measure, the hit streaks and a time into a new worker
 * count or no decision. The first two tests go through tables of single calls. The last one chains
 * evaluations, feeding each decision back into the state as its caller must.
 */
#include "Vevozozu/queue-timeline/lookahead/detail/LookaheadMeasures.h"

#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// "P" a prepared chunk of 10 s, "-" one without audio; an empty pattern is an item without chunks.
QueueItem item(const QString& pattern, PlaybackTimelineState state = PlaybackTimelineState::upNext)
{
    QueueItem queued;
    queued.id = QUuid::createUuid();
    queued.playbackState = state;
    // A chunk's id is its index in the pattern, and each one is estimated at 10 s whether or not
    // it has audio. "PP-" is thus 30 s long with 20 s prepared.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QueueItemPlaybackChunk chunk;
        chunk.id = i;
        chunk.estimatedDurationSeconds = 10;
        if (pattern[i] == QLatin1Char('P'))
            chunk.retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/a.wav"));
        queued.playbackChunks.append(chunk);
    }
    return queued;
}

TEST(QueueLookaheadBufferedAhead, CountsPreparedAudioWithoutAGapAheadOfTheListener)
{
    using S = PlaybackTimelineState;
    struct Case {
        const char* name;
        QList<QueueItem> queue; // the first item is the current one
        double position;
        // Chunks first, then seconds. A partly played chunk still counts as a whole one: at 15 s
        // in "PPP" the second chunk has 5 s left and the third 10 s, which gives {2, 15}.
        QueueLookaheadBufferedAhead expected;
    };
    // At position 2 the measured first chunk has 2 s left, and the second adds its estimated 10 s,
    // so 12 s are expected. The estimate alone would give 18 s.
    QueueItem measured = item(QStringLiteral("PP"), S::playing);
    measured.playbackChunks[0].actualDurationSeconds = 4; // measured audio wins over the estimate
    const Case cases[] = {
        {"everything ahead of the start", {item("PPP", S::playing)}, 0, {3, 30}},
        {"inside a chunk only its rest counts", {item("PPP", S::playing)}, 15, {2, 15}},
        {"a chunk ending at the position has played", {item("PPP", S::playing)}, 10, {2, 20}},
        {"an unprepared third chunk ends the walk", {item("PP-", S::playing), item("PP")}, 5, {2, 15}},
        {"queued items follow", {item("PP", S::playing), item("PP-P"), item("PP")}, 0, {4, 40}},
        {"an item without chunks ends the walk", {item("P", S::playing), item(""), item("PP")}, 0, {1, 10}},
        {"past and playing items after it are skipped",
         {item("P", S::playing), item("PP", S::past), item("PPP", S::playing), item("P")},
         0,
         {2, 20}},
        {"measured durations", {measured}, 2, {2, 12}},
        {"everything played", {item("PP", S::playing), item("")}, 25, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queueLookaheadBufferedAhead(c.queue, c.queue.front().id, c.position), c.expected);
    }
    const QList<QueueItem> queue{item("PP", S::playing)};
    // Without a current id, or with one that is not in the queue, the measure is empty; it does
    // not fall back to the front item.
    EXPECT_EQ(queueLookaheadBufferedAhead(queue, std::nullopt, 0), QueueLookaheadBufferedAhead{});
    EXPECT_EQ(queueLookaheadBufferedAhead(queue, QUuid::createUuid(), 0), QueueLookaheadBufferedAhead{});
}

TEST(QueueLookaheadWorkers, OneEvaluationDecidesByTheAudioAheadAndTheStreaks)
{
    struct Case {
        const char* name;
        // Given as worker count, time of the last change (none means no cool-down), streak at
        // three workers, streak at two.
        LookaheadWorkerState before;
        int preferred;
        QueueLookaheadBufferedAhead ahead;
        double now;
        std::optional<int> decided;
        int threeStreak, twoStreak; // afterwards
    };
    // The rows fix the cool-down at 2 s with its end included: a change at 9.0 still blocks at
    // 10.9, one at 8.0 no longer blocks at 10. A hit during the cool-down still raises the streak,
    // so the shrink is only postponed.
    const Case cases[] = {
        {"grows below 5 s", {1}, 3, {0, 4.9}, 10, 2, 0, 0},
        {"never above the preferred count", {1}, 1, {0, 0}, 10, std::nullopt, 0, 0},
        {"no growth at 5 s", {2}, 3, {1, 5}, 10, std::nullopt, 0, 0},
        {"no growth within the cool-down", {2, 9.0}, 3, {0, 1}, 10.9, std::nullopt, 0, 0},
        {"growth once the cool-down is over", {2, 8.0}, 3, {0, 1}, 10, 3, 0, 0},
        {"a first hit at three only counts", {3}, 3, {2, 10}, 10, std::nullopt, 1, 0},
        {"a second hit at three shrinks", {3, std::nullopt, 1, 0}, 3, {2, 10}, 10, 2, 2, 0},
        {"five-second units count as chunks", {3, std::nullopt, 1, 0}, 3, {1, 10}, 10, 2, 2, 0},
        {"below 10 s at three resets", {3, std::nullopt, 1, 0}, 3, {4, 9.9}, 10, std::nullopt, 0, 0},
        {"a second hit within the cool-down waits", {3, 9.0, 1, 0}, 3, {2, 12}, 10, std::nullopt, 2, 0},
        {"a second hit at two shrinks", {2, std::nullopt, 0, 1}, 3, {3, 20}, 10, 1, 0, 2},
        {"below 20 s at two resets", {2, std::nullopt, 0, 1}, 3, {9, 19.9}, 10, std::nullopt, 0, 0},
        {"one worker stays", {1, std::nullopt, 1, 1}, 1, {9, 90}, 10, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call updates the streaks in the state it is given, so each row works on a copy.
        LookaheadWorkerState state = c.before;
        EXPECT_EQ(adaptedLookaheadWorkerCount(state, c.preferred, c.ahead, c.now), c.decided);
        EXPECT_EQ(state.shrinkFromThreeStreak, c.threeStreak);
        EXPECT_EQ(state.shrinkFromTwoStreak, c.twoStreak);
    }
}

TEST(QueueLookaheadWorkers, ThreeWorkersShrinkToOneAndGrowBackAsTheAudioAheadChanges)
{
    LookaheadWorkerState state{3};
    double now = 0;
    // What the loop does with a decision: apply it, restart the streaks and the cool-down.
    const auto evaluate = [&](QueueLookaheadBufferedAhead ahead, double at) {
        now = at;
        const auto decided = adaptedLookaheadWorkerCount(state, 3, ahead, now);
        if (decided)
            state = LookaheadWorkerState{*decided, now};
        return state.workerCount;
    };
    // The first hit at 1 s only counts, and the second at 2 s shrinks to two workers, which blocks
    // changes until 4 s. The hits at 3 and 3.5 s fill the next streak, and the change to one
    // worker comes at 4 s. Growth needs no streak, only the cool-down, so it follows at 6 and 8 s.
    EXPECT_EQ(evaluate({3, 12}, 1), 3);
    EXPECT_EQ(evaluate({3, 12}, 2), 2);
    EXPECT_EQ(evaluate({4, 25}, 3), 2);
    EXPECT_EQ(evaluate({4, 25}, 3.5), 2); // both hits, but within the cool-down
    EXPECT_EQ(evaluate({4, 25}, 4), 1);
    EXPECT_EQ(evaluate({0, 4}, 5), 1); // cool-down
    EXPECT_EQ(evaluate({0, 4}, 6), 2);
    EXPECT_EQ(evaluate({0, 4}, 7), 2);
    EXPECT_EQ(evaluate({0, 4}, 8), 3);
}

} // namespace
} // namespace vz::test
