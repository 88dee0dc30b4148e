#pragma once
// Test support: the lookahead's neighbours over the state itself (the application's are
// LiveQueueLookaheadHost): a chunk is recorded on its item, an item replaces its entry in the queue, and
// nothing is restored from the replay cache (restoreNothing). What read start's stand-in already does the
// same way (resolving keeps the item and locks it, the voice always resolves) is its, and so is the real
// replay-audio cache the lookahead is given.

#include "Vevozozu/queue-timeline/lookahead/QueueLookaheadHost.h"
#include "Vevozozu/read-start/tests/support/StandInReadStartHost.h"

namespace vz {

class AppState;

class StateQueueLookaheadHost : public QueueLookaheadHost {
public:
    explicit StateQueueLookaheadHost(AppState& state) : m_state(state), m_readStart(state) {}

    void applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                            const PreparedAudioChunk& preparedChunk) override;
    void insertQueueItem(const QueueItem& item, qsizetype position) override;
    QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    // The lookahead's restore of saved Playlist audio: nothing is found.
    static Task<QueueItem> restoreNothing(QueueItem item) { co_return item; }

    // The replay-audio cache over the state's stores.
    PlaylistAudioCacheCoordinator& cache() { return m_readStart.cache; }

protected:
    AppState& m_state;

private:
    StandInReadStartHost m_readStart;
};

} // namespace vz
