/*
 * Stands in for the playlist's host in tests by writing straight to the shared AppState and
 * recording calls in counters and lists. A stop runs in two phases, an immediate interrupt and
 * then a posted clear, while seeks and starts change the state before they return.
 */
#include "Vevozozu/playlist-app/tests/support/StandInPlaylistAppHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

PlaylistOperations::Dependencies playlistOperationsDependencies(AppState& state, PlaylistPartsBelow& below,
                                                                std::shared_ptr<PlaylistAppHost> host)
{
    return PlaylistOperations::Dependencies::fromServices(
        state.services(), state, below.timelineHost.cache, below.timelineHost.timeline(), *below.lookahead,
        below.readActionTiming, below.alive.weak(), std::move(host));
}

bool StandInPlaylistAppHost::performExplicitReadNowStop(std::function<void()> completed)
{
    // A declined stop is not counted and never runs completed, so the caller must act on the false
    // result.
    if (!acceptsStops || m_state.playback().isExplicitPlaybackStopPending())
        return false;
    ++stops;
    m_state.services().readNowPlaybackCoordinator->interruptActiveSession();
    // Clearing waits for a posted turn, so the old queue is still readable when this returns true;
    // completed then sees the emptied state. The host must live until that turn.
    m_state.executor().post([this, completed = std::move(completed)] {
        clearTimelinePlaybackState();
        completed();
    });
    return true;
}

Task<void> StandInPlaylistAppHost::waitForExplicitPlaybackStop()
{
    // Finishes without waiting for the posted clear.
    co_return;
}

void StandInPlaylistAppHost::clearTimelinePlaybackState()
{
    m_state.queue().setQueueItems({});
    m_state.timeline().setCurrentPlaybackItemID(std::nullopt);
    m_state.playback().setIsPlaybackPaused(false);
}

namespace {

// The queue with the item at `id` playing and every other one as it was.
void markPlaying(AppState& state, const QUuid& id, qint64 chunk)
{
    QList<QueueItem> items = state.queue().queueItems();
    // With items A, B, C and B's id, only B is replaced; an unknown id writes the list back
    // unchanged.
    for (QueueItem& item : items)
        if (item.id == id)
            item = item.updatingPlaybackState(PlaybackTimelineState::playing, chunk);
    state.queue().setQueueItems(std::move(items));
}

} // namespace

void StandInPlaylistAppHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    seeks.append({location, preservesPause});
    m_state.timeline().setCurrentPlaybackItemID(location.itemID);
    // Passing true leaves the paused flag as it was, whether set or not.
    if (!preservesPause)
        m_state.playback().setIsPlaybackPaused(false);
}

void StandInPlaylistAppHost::startTimelinePlayback(const QueueItem& item,
                                                   const ReadNowPlaybackLocation& startLocation,
                                                   bool keepsPlayerPresentation)
{
    starts.append(startLocation);
    // The chunk comes from the start location, so originalChunkIndex 4 marks the item playing at
    // chunk 4.
    markPlaying(m_state, item.id, startLocation.originalChunkIndex);
    m_state.timeline().setCurrentPlaybackItemID(item.id);
}

} // namespace vz
