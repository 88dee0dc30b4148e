#include "Vevozozu/queue-timeline/lookahead/tests/support/StateQueueLookaheadHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Queue.h"

#include <algorithm>

namespace vz {

Task<Result<QueueItem, PlaylistStoreError>>
StateQueueLookaheadHost::queueItemResolvedForPlayback(QueueItem item, bool locksSettings)
{
    // The stand-in's resolution, not the timeline's: the items of these tests keep their chunks.
    co_return m_readStart->StandInTimelineNeighbors::queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> StateQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return m_readStart->StandInTimelineNeighbors::resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
