// Three reads on the timeline played through the real coordinator, speech service and a kestrine process
// with the default payload, rendered on a clocked headless output at four times real time.

#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

// The pace passed to each runUntil below.
constexpr double renderSpeed = 4.0;

TEST(QueueTimelineEndToEnd, ThreeReadsPlayAsOneTimelineAndSeeksJumpAcrossThemPlayingAndPaused)
{
    TimelineOverKestrine over;
    auto& rig = over.rig;
    AppState& state = *over.state;
    QueueTimeline& timeline = over.timeline();

    const QList<QueueItem> items{
        kokoroRead(QStringLiteral("First"), QStringLiteral("The first read is short. It has two sentences.")),
        kokoroRead(QStringLiteral("Second"),
                   QStringLiteral("The second read waits its turn. Then it is left behind by a seek.")),
        kokoroRead(QStringLiteral("Third"), QStringLiteral("The third read is where the seek lands.")),
    };
    QList<HistoryEntry> entries;
    // Each read goes to the end of the queue, since the insert index is the queue's current size.
    // Its History entry takes the item's id, which is what the status lookup below searches for.
    for (const QueueItem& item : items) {
        timeline.insertQueueItem(item, state.queue().queueItems().size());
        HistoryEntry entry;
        entry.id = item.id;
        entry.fullText = item.fullText.load().value();
        entry.backendID = item.backendID;
        entry.estimatedDurationSeconds = item.estimatedDurationSeconds;
        entries.append(entry);
    }
    state.history().setHistoryEntries(entries);
    // Searches the entries afresh on each call, so a condition polled by runUntil sees changes as
    // they come. An id without an entry reads as notStarted and so cannot pass for a started or
    // completed read.
    const auto status = [&](const QUuid& id) {
        for (const HistoryEntry& e : state.history().historyEntries())
            if (e.id == id)
                return e.status;
        return HistoryEntryStatus::notStarted;
    };
    // True only when the timeline, the queue and the History agree on the item. The pointer is
    // tested first because an item that has left the queue is looked up as null.
    const auto chunkPlaying = [&](const QUuid& id) {
        const QueueItem* item = state.queue().queueItem(id);
        return state.timeline().currentPlaybackItemID() == id && item && item->activeChunkIndex.has_value() &&
               status(id) == HistoryEntryStatus::inProgress;
    };

    // Only the first read is started by hand. The second has to follow by itself within the limit
    // of 60, or the run ends with the playback status as its message.
    timeline.playQueueItem(items[0], true, std::nullopt);
    ASSERT_TRUE(rig.runUntil([&] { return chunkPlaying(items[1].id); }, 60, renderSpeed))
        << "the second read did not follow the first: " << state.status().playbackStatus().toStdString();
    EXPECT_EQ(status(items[0].id), HistoryEntryStatus::completed);
    EXPECT_EQ(state.queue().queueItemsByID().value(items[0].id).playbackState, PlaybackTimelineState::past);
    // The first read's chunks carry their measured audio.
    for (const auto& chunk : state.queue().queueItemsByID().value(items[0].id).playbackChunks)
        EXPECT_TRUE(chunk.actualDurationSeconds && chunk.retainedAudioURL);

    timeline.seekTimeline({items[2].id, 0, std::nullopt}, false);
    ASSERT_TRUE(rig.runUntil([&] { return chunkPlaying(items[2].id); }, 60, renderSpeed))
        << state.status().playbackStatus().toStdString();
    EXPECT_EQ(status(items[1].id), HistoryEntryStatus::inProgress); // left mid-way, never skipped
    EXPECT_FALSE(state.timeline().isTimelineSeekInProgress());

    // Paused, a seek back to the first read keeps the pause: its new session starts paused.
    rig.coordinator->pause(0);
    // The coordinator and the state's flag are set separately, here and at the resume below, so
    // the two must be changed together.
    state.playback().setIsPlaybackPaused(true);
    timeline.seekTimeline({items[0].id, 0, std::nullopt}, true);
    ASSERT_TRUE(
        rig.runUntil([&] { return status(items[0].id) == HistoryEntryStatus::inProgress; }, 60, renderSpeed));
    // A condition that never holds makes the rig run its full time. The checks after it therefore
    // see the paused session after it had time to move on, not only at the moment it started.
    rig.runUntil([] { return false; }, 1.0, renderSpeed);
    EXPECT_EQ(status(items[0].id), HistoryEntryStatus::inProgress);
    EXPECT_TRUE(state.playback().isPlaybackPaused());
    EXPECT_EQ(state.queue().queueItemsByID().value(items[0].id).playbackState,
              PlaybackTimelineState::playing);

    // Resumed, the timeline plays on from there: the first read again, then the two after it.
    rig.coordinator->resume();
    state.playback().setIsPlaybackPaused(false);
    // The queue empties only when the timeline has ended, so this one wait covers all three reads.
    ASSERT_TRUE(rig.runUntil([&] { return state.queue().queueItems().isEmpty(); }, 60, renderSpeed))
        << state.status().playbackStatus().toStdString();
    for (const QueueItem& item : items)
        EXPECT_EQ(status(item.id), HistoryEntryStatus::completed) << item.title.toStdString();
    // One non-zero sample anywhere is enough: it shows that sound reached the output, not that
    // each read was heard.
    const auto& samples = rig.output->renderedSamples();
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](float v) { return v != 0.0f; }));
}

} // namespace
} // namespace vz::test
