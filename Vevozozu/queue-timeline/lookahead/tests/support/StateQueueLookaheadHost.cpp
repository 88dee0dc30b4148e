#include "Vevozozu/queue-timeline/lookahead/tests/support/StateQueueLookaheadHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Queue.h"

#include <algorithm>

namespace vz {

void StateQueueLookaheadHost::applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                                 const PreparedAudioChunk& preparedChunk)
{
    auto items = m_state.queue().queueItems();
    for (QueueItem& item : items)
        if (item.id == itemID)
            item = item.updatingChunk(chunkIndex, preparedChunk);
    m_state.queue().setQueueItems(std::move(items));
}

void StateQueueLookaheadHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    auto items = m_state.queue().queueItems();
    items.removeIf([&](const QueueItem& queued) { return queued.id == item.id; });
    items.insert(std::clamp<qsizetype>(position, 0, items.size()), item);
    m_state.queue().setQueueItems(std::move(items));
}

QueueItem StateQueueLookaheadHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return m_readStart.queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> StateQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return m_readStart.resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
