#include "Vevozozu/playback-core/LiveTransportNeighbors.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playback-core/LiveTimelineHost.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"

namespace vz {

void LiveTransportNeighbors::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    d.timeline.seekTimeline(location, preservesPause);
}

void LiveTransportNeighbors::cancelQueueLookahead()
{
    d.lookahead.cancelQueueLookahead();
}

void LiveTransportNeighbors::scheduleQueueLookahead()
{
    d.lookahead.scheduleQueueLookaheadIfNeeded(std::nullopt);
}

void LiveTransportNeighbors::interruptCurrentHistoryEntry()
{
    d.timeline.interruptHistoryEntry(d.state.timeline().currentPlaybackItemID());
}

void LiveTransportNeighbors::clearTimelinePlaybackState()
{
    d.timeline.clearTimelinePlaybackState();
}

void LiveTransportNeighbors::cancelTimelineNavigation()
{
    d.timeline.cancelTimelineNavigation();
}

void LiveTransportNeighbors::setTimelineSeekPreservesPause(bool preservesPause)
{
    d.timeline.setActiveTimelineSeekPreservesPause(preservesPause);
}

void LiveTransportNeighbors::abandonTimelinePlaybackAttempts()
{
    d.timeline.abandonPlaybackAttempts();
}

void LiveTransportNeighbors::playIdleHugeReadingRequest()
{
    if (const auto& location = d.state.playlist().currentPlaylistLocation())
        d.playlist.playPlaylistItem(location->itemID, true, false, std::nullopt, true);
}

bool LiveTransportNeighbors::refreshIdleHugeReadingRequest()
{
    return d.timelineHost.refreshIdleHugeReadingRequest();
}

void LiveTransportNeighbors::settleReadNowOverlayAfterPlayback(bool showsHugeReading,
                                                               bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                                                               bool rewoundPlaylist)
{
    d.timelineHost.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                     rewoundPlaylist);
}

void LiveTransportNeighbors::showIdleHugeReadingForPlaylist()
{
    d.timelineHost.showIdleHugeReadingForPlaylist(std::nullopt);
}

void LiveTransportNeighbors::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                    qint64 chunkIndex,
                                                    std::optional<double> approximateElapsedSeconds,
                                                    bool terminal)
{
    d.playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                      terminal);
}

Task<void> LiveTransportNeighbors::flushPlaylistCursorPersistence()
{
    return d.playlist.flushPlaylistCursorPersistence();
}

void LiveTransportNeighbors::cancelIdlePlaylistReaderHydration()
{
    d.playlist.cancelIdlePlaylistReaderHydration();
}

void LiveTransportNeighbors::stepPlaylistPlayback(qint64 offset)
{
    d.playlist.stepPlaylistItem(offset);
}

bool LiveTransportNeighbors::canStepPlaylistItem(qint64 offset) const
{
    return d.playlist.canStepPlaylistItem(offset);
}

void LiveTransportNeighbors::moveToPlaylistItem(qsizetype index)
{
    d.playlist.jumpToPlaylistItem(index);
}

} // namespace vz
