#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"

#include "platform/core/Identifiers.h"

#include <algorithm>

namespace vz {

namespace {

namespace policies = PlaylistAudioCachePolicies;

bool isLowDisk(const std::optional<qint64>& available)
{
    return available && *available <= policies::lowDiskThresholdBytes;
}

} // namespace

PlaylistAudioCacheMaintenance::PlaylistAudioCacheMaintenance(
    std::shared_ptr<PlaylistAudioCaching> cacheStore,
    std::shared_ptr<PlaylistAudioDiskSpaceProviding> diskSpaceProvider)
    : m_cacheStore(std::move(cacheStore)),
      m_diskSpaceProvider(diskSpaceProvider ? std::move(diskSpaceProvider)
                                            : std::make_shared<SystemPlaylistAudioDiskSpaceProvider>())
{
}

QList<PlaylistAudioCacheTrimCandidate>
PlaylistAudioCacheMaintenance::trimOrder(const PlaylistAudioCacheStorageSnapshot& storage,
                                         const QHash<QUuid, PlaylistAudioCacheMetadata>& index,
                                         const QSet<QUuid>& protectedEntryIDs)
{
    struct Keyed {
        PlaylistAudioCacheTrimCandidate candidate;
        qint64 ageKey; // milliseconds; the distant past for an entry without any date
        QString uuidText;
    };
    QList<Keyed> keyed;
    keyed.reserve(storage.entries.size());
    for (const auto& entry : storage.entries) {
        if (protectedEntryIDs.contains(entry.historyEntryID))
            continue;
        const auto row = index.constFind(entry.historyEntryID);
        if (row != index.constEnd() && row->keepAudio)
            continue;
        std::optional<QDateTime> age =
            row != index.constEnd() && row->lastAccessedAt ? row->lastAccessedAt : entry.lastModifiedAt;
        const qint64 ageKey = age ? age->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        keyed.append(
            {{entry.historyEntryID, entry.byteCount, age}, ageKey, uuidString(entry.historyEntryID)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.ageKey != b.ageKey)
            return a.ageKey < b.ageKey;
        if (a.candidate.byteCount != b.candidate.byteCount)
            return a.candidate.byteCount > b.candidate.byteCount;
        return a.uuidText < b.uuidText;
    });
    QList<PlaylistAudioCacheTrimCandidate> ordered;
    ordered.reserve(keyed.size());
    for (auto& k : keyed)
        ordered.append(std::move(k.candidate));
    return ordered;
}

PlaylistAudioCacheResult<PlaylistAudioCacheMaintenanceResult>
PlaylistAudioCacheMaintenance::trim(PlaylistAudioCachePolicy policy, const QSet<QUuid>& protectedEntryIDs,
                                    const PlaylistAudioCacheStorageSnapshot& storage)
{
    std::lock_guard guard(m_lock);
    auto index = [&] {
        std::lock_guard metadataGuard(m_cacheStore->metadataLock());
        return m_cacheStore->loadMetadataIndex();
    }();
    if (!index)
        return fail(index.error());

    std::optional<qint64> available = m_diskSpaceProvider->availableCapacity(m_cacheStore->libraryURL());
    const QList<PlaylistAudioCacheTrimCandidate> candidates = trimOrder(storage, *index, protectedEntryIDs);

    qint64 used = 0;
    for (const auto& entry : storage.entries)
        used += entry.byteCount;
    PlaylistAudioCacheMaintenanceResult result;
    qsizetype next = 0;
    auto deleteNext = [&]() -> PlaylistAudioCacheStatusResult {
        const auto& candidate = candidates[next++];
        if (auto removed = m_cacheStore->removeCachedAudio({candidate.historyEntryID}); !removed)
            return removed;
        result.deletedEntryIDs.insert(candidate.historyEntryID);
        used -= candidate.byteCount;
        if (available)
            *available += candidate.byteCount;
        return Unit{};
    };

    const std::optional<qint64> limit = sizeLimitBytes(policy);
    if (limit)
        while (used > *limit && next < candidates.size())
            if (auto deleted = deleteNext(); !deleted)
                return fail(deleted.error());
    // The low-disk phase starts at the threshold or below and frees a margin beyond it.
    if (isLowDisk(available))
        while (*available <= policies::lowDiskRecoveryTargetBytes && next < candidates.size())
            if (auto deleted = deleteNext(); !deleted)
                return fail(deleted.error());

    result.usedBytes = used;
    result.availableBytes = available;
    result.configuredLimitBytes = limit;
    result.lowDiskProtectionActive = isLowDisk(available);
    result.persistentCachingAllowed =
        !result.lowDiskProtectionActive && policy != PlaylistAudioCachePolicy::disabled;
    return result;
}

PlaylistAudioCachePersistenceDecision
PlaylistAudioCacheMaintenance::persistenceDecision(PlaylistAudioCachePolicy policy) const
{
    const auto available = m_diskSpaceProvider->availableCapacity(m_cacheStore->libraryURL());
    const bool lowDisk = isLowDisk(available);
    return {available, lowDisk, !lowDisk && policy != PlaylistAudioCachePolicy::disabled};
}

} // namespace vz
