/*
 * Forwards the Playlist's calls to whichever of two attachments is responsible: the timeline
 * assembly for playback, seeking, idle reading and lookahead, or the player calls for stop,
 * play/pause and queue state. Each call tests its own attachment afresh, so one may be present
 * without the other, and an attach or detach counts from the next call on. Where a base class
 * behaviour exists to fall back on, it is called with the same arguments.
 */
#include "Vevozozu/playlist-app/TimelinePlaylistAppHost.h"

#include "Vevozozu/queue-timeline/lookahead/QueueTimelineAssembly.h"

namespace vz {

void TimelinePlaylistAppHost::clearTimelinePlaybackState()
{
    if (!m_timeline)
        return StandInPlaylistAppHost::clearTimelinePlaybackState();
    m_timeline->host()->timeline().clearTimelinePlaybackState();
}

void TimelinePlaylistAppHost::cancelQueueLookahead()
{
    // Lookahead has no fallback here: without an assembly the call ends without reaching the base
    // class.
    if (m_timeline)
        m_timeline->lookahead().cancelQueueLookahead();
}

void TimelinePlaylistAppHost::startQueueLookahead()
{
    if (m_timeline)
        m_timeline->lookahead().startQueueLookahead();
}

void TimelinePlaylistAppHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    if (!m_timeline)
        return StandInPlaylistAppHost::seekTimeline(location, preservesPause);
    m_timeline->host()->timeline().seekTimeline(location, preservesPause);
}

void TimelinePlaylistAppHost::startTimelinePlayback(const QueueItem& item,
                                                    const ReadNowPlaybackLocation& startLocation,
                                                    bool keepsPlayerPresentation)
{
    if (!m_timeline)
        return StandInPlaylistAppHost::startTimelinePlayback(item, startLocation, keepsPlayerPresentation);
    // The item is already in the queue: it starts in place.
    m_timeline->host()->timeline().playQueueItem(item, false, startLocation);
}

void TimelinePlaylistAppHost::showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID)
{
    if (!m_timeline)
        return StandInPlaylistAppHost::showIdleHugeReadingForPlaylist(presentationID);
    m_timeline->host()->showIdleHugeReadingForPlaylist(presentationID);
}

bool TimelinePlaylistAppHost::performExplicitReadNowStop(std::function<void()> completed)
{
    // An engaged m_player must carry a callable for the function used, since calling an empty
    // std::function throws std::bad_function_call. Just one branch is evaluated, so completed is
    // moved once.
    return m_player ? m_player->performExplicitReadNowStop(std::move(completed))
                    : StandInPlaylistAppHost::performExplicitReadNowStop(std::move(completed));
}

Task<void> TimelinePlaylistAppHost::waitForExplicitPlaybackStop()
{
    // This is no coroutine: player or base is chosen when the method is called, and a detach
    // before the task is awaited does not change that choice.
    return m_player ? m_player->waitForExplicitPlaybackStop()
                    : StandInPlaylistAppHost::waitForExplicitPlaybackStop();
}

void TimelinePlaylistAppHost::toggleReadNowPlayPause()
{
    if (m_player)
        m_player->toggleReadNowPlayPause();
    else
        StandInPlaylistAppHost::toggleReadNowPlayPause();
}

bool TimelinePlaylistAppHost::canPlayIdleHugeReadingRequest() const
{
    return m_player ? m_player->canPlayIdleHugeReadingRequest()
                    : StandInPlaylistAppHost::canPlayIdleHugeReadingRequest();
}

void TimelinePlaylistAppHost::refreshPlayerQueueState()
{
    if (m_player)
        m_player->refreshPlayerQueueState();
    else
        StandInPlaylistAppHost::refreshPlayerQueueState();
}

} // namespace vz
