#pragma once
// Keeps the replay-audio cache within its policy: deletes whole entry folders, least recently used
// first, until the cache fits the limit, and on every policy frees space while the volume has 10 GB or
// less free. Runs never overlap. It also answers, deleting nothing, whether new audio may be kept.

#include "Vevozozu/history/PlaylistAudioCachePolicy.h"
#include "Vevozozu/history/PlaylistAudioCaching.h"
#include "Vevozozu/history/PlaylistAudioDiskSpaceProviding.h"

#include <QSet>
#include <QUuid>
#include <memory>
#include <mutex>

namespace vz {

struct PlaylistAudioCachePersistenceDecision {
    std::optional<qint64> availableBytes;
    bool lowDiskProtectionActive = false;
    bool persistentCachingAllowed = false;

    bool operator==(const PlaylistAudioCachePersistenceDecision&) const = default;
};

// One candidate of a trim, and the order in which candidates go: oldest first (last access, else the
// newest file, else the distant past), then the larger, then the smaller UUID text.
struct PlaylistAudioCacheTrimCandidate {
    QUuid historyEntryID;
    qint64 byteCount = 0;
    std::optional<QDateTime> age;
};

class PlaylistAudioCacheMaintenance {
public:
    // The system's free-space provider unless another is given.
    explicit PlaylistAudioCacheMaintenance(
        std::shared_ptr<PlaylistAudioCaching> cacheStore,
        std::shared_ptr<PlaylistAudioDiskSpaceProviding> diskSpaceProvider = {});

    // protectedEntryIDs: every entry whose audio is being written or played, or is about to be; storage:
    // a walk made just before. A failed index load deletes nothing; a failed deletion ends the run, and
    // the folders deleted before it stay deleted. Index rows of deleted entries stay.
    PlaylistAudioCacheResult<PlaylistAudioCacheMaintenanceResult>
    trim(PlaylistAudioCachePolicy policy, const QSet<QUuid>& protectedEntryIDs,
         const PlaylistAudioCacheStorageSnapshot& storage);

    PlaylistAudioCachePersistenceDecision persistenceDecision(PlaylistAudioCachePolicy policy) const;

    // The deletion order of a trim, as trim() uses it.
    static QList<PlaylistAudioCacheTrimCandidate>
    trimOrder(const PlaylistAudioCacheStorageSnapshot& storage,
              const QHash<QUuid, PlaylistAudioCacheMetadata>& index, const QSet<QUuid>& protectedEntryIDs);

    const std::shared_ptr<PlaylistAudioCaching>& cacheStore() const { return m_cacheStore; }

private:
    std::shared_ptr<PlaylistAudioCaching> m_cacheStore;
    std::shared_ptr<PlaylistAudioDiskSpaceProviding> m_diskSpaceProvider;
    std::mutex m_lock;
};

} // namespace vz
