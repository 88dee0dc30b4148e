#pragma once
// The replay-audio cache's side of the chunks the timeline's items are given: a chunk the engine wrote
// into an item's cache entry is recorded there, behind the other store writes and off the main thread,
// and the cache's protected entries follow the items that play. Main thread only; everything in its
// Dependencies outlives it, and its records in flight end with it.

#include "Vevozozu/playlist/QueueItem.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class PlaylistAudioCacheCoordinator;
class PlaylistAudioCachePresentationStore;
class PlaylistAudioCacheWriteGate;
class PlaylistAudioCaching;
class SerialLane;
class TimelineHistory;

class ReplayChunkRecording {
public:
    struct Dependencies {
        AppState& state;
        PlaylistAudioCacheCoordinator& cache;
        // The entry an item without planned targets writes under.
        const TimelineHistory& history;
        std::shared_ptr<PlaylistAudioCachePresentationStore> presentation;
        // The records of written chunks wait here behind the other store writes.
        std::shared_ptr<SerialLane> storeLane;
        // Where the chunks go; none: nothing is kept for replay.
        std::shared_ptr<PlaylistAudioCaching> store;
    };
    explicit ReplayChunkRecording(Dependencies dependencies);

    // `updated`: the item as the chunk left it, when it is queued. Nothing for an item that writes no
    // replay audio.
    void recordPreparedChunk(const QUuid& itemID, const PreparedAudioChunk& chunk,
                             const std::optional<QueueItem>& updated);
    void synchronizeProtectedEntries();

private:
    Task<void> recordWrittenChunk(WeakLifetime alive, std::shared_ptr<PlaylistAudioCaching> cache,
                                  QUuid itemID, std::shared_ptr<PlaylistAudioCacheWriteGate> gate,
                                  QUuid entryID, qint64 entryChunkIndex, PreparedAudioChunk chunk,
                                  QSet<QUuid> completed);

    Dependencies d;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: the records in flight end with this
};

} // namespace vz
