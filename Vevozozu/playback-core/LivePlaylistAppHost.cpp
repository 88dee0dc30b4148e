/*
 * Passes the Playlist's calls on to the transport, the queue timeline and the idle-reading check,
 * each behind a test of the lifetime; the stop calls also need an attached transport.
 */
#include "Vevozozu/playback-core/LivePlaylistAppHost.h"

#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"

namespace vz {

// When the transport cannot be reached this returns false and the callback is not called, so a
// caller must not wait for it.
bool LivePlaylistAppHost::performExplicitReadNowStop(std::function<void()> completed)
{
    return reachesTransport() && m_transport->stopReadNow(false, false, false, false, std::move(completed));
}

Task<void> LivePlaylistAppHost::waitForExplicitPlaybackStop()
{
    if (reachesTransport())
        co_await m_transport->waitForExplicitPlaybackStop();
}

bool LivePlaylistAppHost::canPlayIdleHugeReadingRequest() const
{
    // The lifetime is tested first, so the state is not read once it has gone.
    return d.alive && PlaybackActivity::canPlayIdleHugeReadingRequest(d.state);
}

void LivePlaylistAppHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    if (d.alive)
        d.timeline.seekTimeline(location, preservesPause);
}

void LivePlaylistAppHost::startTimelinePlayback(const QueueItem& item,
                                                const ReadNowPlaybackLocation& startLocation,
                                                bool keepsPlayerPresentation)
{
    // The item is already in the queue: it starts in place.
    if (d.alive)
        d.timeline.playQueueItemInPlace(item, startLocation, keepsPlayerPresentation);
}

} // namespace vz
