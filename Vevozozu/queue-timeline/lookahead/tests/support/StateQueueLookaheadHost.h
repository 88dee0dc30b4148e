#pragma once
// Test support: the lookahead's neighbours over the state itself (the application's are
// LiveQueueLookaheadHost), with the real queue timeline that takes its chunks and items; nothing is
// restored from the replay cache (restoreNothing). What read start's stand-in already does the
// same way (resolving keeps the item and locks it, the voice always resolves) is its, and so is the real
// replay-audio cache the lookahead is given.

#include "Vevozozu/queue-timeline/lookahead/QueueLookaheadHost.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"

namespace vz {

class AppState;

class StateQueueLookaheadHost : public QueueLookaheadHost {
public:
    // Over `timelineHost`'s timeline and cache when given (one timeline per state), else its own.
    explicit StateQueueLookaheadHost(AppState& state,
                                     std::shared_ptr<StandInTimelineHost> timelineHost = nullptr)
        : m_state(state),
          m_readStart(timelineHost ? std::move(timelineHost) : std::make_shared<StandInTimelineHost>(state))
    {
    }

    Task<Result<QueueItem, PlaylistStoreError>> queueItemResolvedForPlayback(QueueItem item,
                                                                             bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    // The lookahead's restore of saved Playlist audio: nothing is found.
    static Task<QueueItem> restoreNothing(QueueItem item) { co_return item; }

    // The replay-audio cache over the state's stores.
    PlaylistAudioCacheCoordinator& cache() { return m_readStart->cache; }
    // The real queue timeline over that cache, which takes the lookahead's chunks and items.
    QueueTimeline& timeline() { return m_readStart->timeline(); }

protected:
    AppState& m_state;

private:
    std::shared_ptr<StandInTimelineHost> m_readStart;
};

} // namespace vz
