/*
 * Works out where an item is playing or would resume, as a chunk index and elapsed seconds, from
 * the first source that applies: live playback, the item's active chunk or its History entry. The
 * live chunk index comes from the speech timeline, the reported progress or the playback clock.
 * Apart from a table of initial locations per item, nothing is kept here; positions are computed
 * from the app state and the speech timeline on each call.
 */
#include "Vevozozu/queue-timeline/TimelinePositions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/detail/ItemLookup.h"

#include <algorithm>

namespace vz {

std::optional<double> TimelinePositions::elapsedSecondsBeforeChunk(const QUuid& itemID,
                                                                   qint64 chunkIndex) const
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend())
        return std::nullopt;
    // The index serves as a count: chunk 2 asks for the duration of the first two chunks, and a
    // negative index for that of none.
    return durationOfFirstChunks(*it, std::max<qint64>(chunkIndex, 0));
}

qint64 TimelinePositions::currentPlaybackChunkIndex(const QueueItem& item) const
{
    const qint64 count = item.playbackChunks.size();
    // The clamp below needs at least one chunk, as its upper bound is count - 1.
    if (count == 0)
        return 0;
    const auto clamped = [count](qint64 index) { return std::clamp<qint64>(index, 0, count - 1); };
    const auto& progress = d.state.playerProgress().overlayPlaybackProgress;
    if (!progress) {
        if (item.activeChunkIndex)
            return clamped(*item.activeChunkIndex);
        const double played = d.state.timeline().currentPlaybackBaseOffsetSeconds() +
                              PlayerClock::overlayClockElapsedSeconds(d.state);
        // The clock decides here: with chunks of 4, 6 and 5 seconds and 7 seconds played, the sums
        // 4 and 10 pick the second chunk. A time exactly on a boundary belongs to the next chunk,
        // and a time past the end to the last one.
        double sum = 0;
        for (const QueueItemPlaybackChunk& chunk : item.playbackChunks) {
            sum += chunk.durationSeconds();
            if (played < sum)
                return clamped(chunk.id);
        }
        return clamped(item.playbackChunks.back().id);
    }
    if (const auto snapshot = d.speech->streamingPlaybackTimelineSnapshot();
        snapshot && PlayerClock::timelineSnapshotMatchesCurrentAttempt(d.state, *snapshot)) {
        // The offset shifts a range's index to the item's chunks: range 1 with an offset of 3 is
        // chunk 4. A time outside the ranges falls through to the active chunk reported by the
        // progress.
        for (const auto& range : snapshot->chunkRanges)
            if (range.startSeconds <= snapshot->elapsedSeconds && snapshot->elapsedSeconds < range.endSeconds)
                return clamped(range.chunkIndex + progress->displayChunkOffset);
    }
    return clamped(progress->activeChunk.chunkIndex - 1);
}

ResumePosition TimelinePositions::resumePosition(const QUuid& itemID) const
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto& entries = d.state.history().historyEntries();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend()) {
        const qsizetype index = indexOfID(entries, itemID);
        if (index < 0)
            return {};
        return {entries[index].resumeChunkIndex, entries[index].approximateElapsedSeconds};
    }
    const auto& timeline = d.state.timeline();
    if (timeline.currentPlaybackItemID() == itemID) {
        const double elapsed =
            timeline.currentPlaybackBaseOffsetSeconds() + PlayerClock::overlayClockElapsedSeconds(d.state);
        // The inner max keeps the upper bound from going below zero, which std::clamp requires. At
        // 31.2 seconds into a 30 second item, the position is 30.
        return {currentPlaybackChunkIndex(*it),
                std::clamp(elapsed, 0.0, std::max(it->resolvedDurationSeconds(), 0.0))};
    }
    if (it->activeChunkIndex)
        return {it->activeChunkIndex, elapsedSecondsBeforeChunk(itemID, *it->activeChunkIndex)};
    const qsizetype index = indexOfID(entries, it->historySourceID.value_or(it->id));
    if (index < 0)
        return {};
    // For a queued item just the entry's elapsed time is used, not its chunk index.
    return {std::nullopt, entries[index].approximateElapsedSeconds};
}

double TimelinePositions::retainedAudioDurationSeconds(const QUuid& itemID) const
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend())
        return 0;
    // A chunk counts when it has both saved audio and a known length: 3 seconds saved, 4 seconds
    // unsaved and a saved chunk of unknown length give 3.
    double seconds = 0;
    for (const QueueItemPlaybackChunk& chunk : it->playbackChunks)
        if (chunk.retainedAudioURL && chunk.actualDurationSeconds && *chunk.actualDurationSeconds >= 0)
            seconds += *chunk.actualDurationSeconds;
    return seconds;
}

// An empty location clears the one stored for the item.
void TimelinePositions::setInitialPlaybackLocation(const QUuid& itemID,
                                                   const std::optional<ReadNowPlaybackLocation>& location)
{
    if (location)
        m_initialLocations.insert(itemID, *location);
    else
        m_initialLocations.remove(itemID);
}

std::optional<ReadNowPlaybackLocation> TimelinePositions::initialPlaybackLocation(const QUuid& itemID) const
{
    const auto it = m_initialLocations.constFind(itemID);
    return it == m_initialLocations.cend() ? std::nullopt : std::optional(*it);
}

} // namespace vz
