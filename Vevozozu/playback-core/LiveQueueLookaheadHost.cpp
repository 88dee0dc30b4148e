#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"

#include "Vevozozu/queue-timeline/QueueTimeline.h"

namespace vz {

Result<QueueItem, PlaylistStoreError>
LiveQueueLookaheadHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return d.timeline.resolution().queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> LiveQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return d.timeline.resolution().resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
