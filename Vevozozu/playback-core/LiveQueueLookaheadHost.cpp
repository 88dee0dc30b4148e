#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"

#include "Vevozozu/queue-timeline/QueueTimeline.h"

namespace vz {

void LiveQueueLookaheadHost::applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                                const PreparedAudioChunk& preparedChunk)
{
    d.timeline.applyPreparedChunk(itemID, chunkIndex, preparedChunk);
}

void LiveQueueLookaheadHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    d.timeline.insertQueueItem(item, position);
}

QueueItem LiveQueueLookaheadHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return d.timeline.queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> LiveQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return d.timeline.resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
