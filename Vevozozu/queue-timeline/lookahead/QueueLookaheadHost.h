#pragma once
// What the lookahead asks of the queue timeline: an item resolved against the current engine and voice.
// The chunks and items it hands the timeline directly.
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

    // Queue timeline.
    // The item as it plays with the engine and voice selected now, its text read back, re-chunked,
    // optionally locked; textUnavailable when its text cannot be read back. A long text may be read back
    // and cut off the loop: the queue may have changed when it answers.
    virtual Task<Result<QueueItem, PlaylistStoreError>> queueItemResolvedForPlayback(QueueItem item,
                                                                                     bool locksSettings) = 0;
    // False when the item's voice cannot be resolved (the timeline reports why).
    virtual Task<bool> resolveInvalidatedVoice(QueueItem item) = 0;
};

} // namespace vz
