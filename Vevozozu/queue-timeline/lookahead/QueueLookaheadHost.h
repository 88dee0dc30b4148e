#pragma once
// What the lookahead asks of the queue timeline, which owns these steps: applying a synthesised chunk to
// its item, replacing an item in the queue, and resolving an item against the current engine and voice.
// The application's implementation is LiveQueueLookaheadHost; the tests' is StateQueueLookaheadHost.
// Main thread only.

#include "Vevozozu/playlist/QueueItem.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Task.h"

#include <QSet>
#include <QUuid>

namespace vz {

class QueueLookaheadHost {
public:
    virtual ~QueueLookaheadHost() = default;

    // Queue timeline: the chunk of the item takes the audio (and goes to the replay cache where the item
    // has write targets), exactly as a chunk synthesised while the item plays.
    virtual void applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                    const PreparedAudioChunk& preparedChunk) = 0;
    // Replaces the entry with the item's id and inserts the item at the position, clamped to the queue.
    virtual void insertQueueItem(const QueueItem& item, qsizetype position) = 0;
    // The item as it plays with the engine and voice selected now, re-chunked, optionally locked.
    virtual QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) = 0;
    // False when the item's voice cannot be resolved (the timeline reports why).
    virtual Task<bool> resolveInvalidatedVoice(QueueItem item) = 0;
};

} // namespace vz
