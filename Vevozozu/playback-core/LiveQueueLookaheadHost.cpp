/*
 * Hands the lookahead's two requests to the queue timeline's resolution object and returns its
 * tasks directly, moving the item along so that no reference to the caller's copy remains.
 */
#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"

#include "Vevozozu/queue-timeline/QueueTimeline.h"

namespace vz {

Task<Result<QueueItem, PlaylistStoreError>>
LiveQueueLookaheadHost::queueItemResolvedForPlayback(QueueItem item, bool locksSettings)
{
    return d.timeline.resolution().queueItemResolvedForPlaybackOffTheLoop(std::move(item), locksSettings);
}

Task<bool> LiveQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return d.timeline.resolution().resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
