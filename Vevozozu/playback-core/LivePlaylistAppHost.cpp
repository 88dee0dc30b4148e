#include "Vevozozu/playback-core/LivePlaylistAppHost.h"

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/book-reading/control/BookReadingControl.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"

namespace vz {

bool LivePlaylistAppHost::performExplicitReadNowStop(std::function<void()> completed)
{
    return d.alive && d.transport.stopReadNow(false, false, false, false, std::move(completed));
}

Task<void> LivePlaylistAppHost::waitForExplicitPlaybackStop()
{
    if (d.alive)
        co_await d.transport.waitForExplicitPlaybackStop();
}

void LivePlaylistAppHost::toggleReadNowPlayPause()
{
    if (d.alive)
        d.transport.toggleReadNowPlayPause(ControlOrigin::readerWorkspace);
}

bool LivePlaylistAppHost::canPlayIdleHugeReadingRequest() const
{
    return d.alive && d.transport.canPlayIdleHugeReadingRequest();
}

bool LivePlaylistAppHost::hasLiveReadSession() const
{
    return d.state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
}

void LivePlaylistAppHost::clearTimelinePlaybackState()
{
    if (d.alive)
        d.timeline.clearTimelinePlaybackState();
}

void LivePlaylistAppHost::forgetPlaylistAudioCachePlans(const QSet<QUuid>& queueItemIDs)
{
    if (d.alive)
        d.timeline.discardPlaylistAudioCacheState(queueItemIDs);
}

void LivePlaylistAppHost::cancelQueueLookahead()
{
    if (d.alive)
        d.lookahead.cancelQueueLookahead();
}

void LivePlaylistAppHost::startQueueLookahead()
{
    if (d.alive)
        d.lookahead.startQueueLookahead();
}

void LivePlaylistAppHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    if (d.alive)
        d.timeline.seekTimeline(location, preservesPause);
}

void LivePlaylistAppHost::cancelTimelineNavigation()
{
    if (d.alive)
        d.timeline.cancelTimelineNavigation();
}

void LivePlaylistAppHost::forgetTimelinePlayback(const QSet<QUuid>& queueItemIDs)
{
    if (!d.alive)
        return;
    for (const QUuid& id : queueItemIDs)
        d.timeline.forgetItemPlayback(id);
}

void LivePlaylistAppHost::startTimelinePlayback(const QueueItem& item,
                                                const ReadNowPlaybackLocation& startLocation,
                                                bool keepsPlayerPresentation)
{
    // The item is already in the queue: it starts in place.
    if (d.alive)
        d.timeline.playQueueItemInPlace(item, startLocation, keepsPlayerPresentation);
}

void LivePlaylistAppHost::refreshPlayerQueueState()
{
    if (d.alive)
        d.transport.refreshPlayer();
}

void LivePlaylistAppHost::showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID)
{
    if (d.alive)
        d.textInspection.showIdleHugeReadingForPlaylist(presentationID);
}

void LivePlaylistAppHost::stopActiveBookReadingSession()
{
    if (d.alive)
        d.bookReading.stopSession();
}

void LivePlaylistAppHost::beginReadActionTiming()
{
    if (d.alive)
        d.readActionTiming.beginReadActionTiming();
}

void LivePlaylistAppHost::cancelPendingReadActionTiming()
{
    if (d.alive)
        d.readActionTiming.cancelPendingReadActionTiming();
}

} // namespace vz
