/*
 * Keeps the replay-audio cache within its limits while sparing the entries that are in use.
 * Requests for trimming gather in one delayed run, which scans storage on a pool thread and then
 * trims, updates the status and tells the write gates on the main thread. A generation counter
 * discards a scan that the cache changed under, and a follow-up flag remembers requests made
 * during a run. The set of spared entries is computed from the planned ids, the playing item and
 * the look-ahead item, and has to be passed to the presentation store after each change.
 */
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "platform/async/Async.h"

namespace vz {

PlaylistAudioCacheCoordinator::Dependencies
PlaylistAudioCacheCoordinator::Dependencies::fromServices(const AppStateServices& services, AppState& state)
{
    return {state, services.playlistAudioCacheStore, services.playlistAudioCacheMaintenance,
            services.playlistAudioCachePresentationStore};
}

// m_tasks takes its executor from m_state, which works because m_state is declared first in the
// class and so is already bound.
PlaylistAudioCacheCoordinator::PlaylistAudioCacheCoordinator(Dependencies dependencies)
    : m_state(dependencies.state), m_cacheStore(std::move(dependencies.cacheStore)),
      m_maintenance(std::move(dependencies.maintenance)),
      m_presentation(std::move(dependencies.presentation)), m_tasks(m_state.executor())
{
}

namespace {

using Outcome = Result<PlaylistAudioCacheStorageSnapshot, QString>;

} // namespace

// Never empty: an item without targets stands for the entry under its own id. Targets that name
// the same entry collapse, so an item writing twice into H1 and once into H2 gives {H1, H2}.
QSet<QUuid> PlaylistAudioCacheCoordinator::playlistAudioCacheEntryIDs(const QUuid& itemID) const
{
    const auto* it = m_items.writeTargets(itemID);
    if (!it || it->isEmpty())
        return {itemID};
    QSet<QUuid> ids;
    for (const auto& target : *it)
        ids.insert(target.historyEntryID);
    return ids;
}

// Computed afresh on each call, so the result follows the playing and look-ahead items without
// anyone having to record their changes.
QSet<QUuid> PlaylistAudioCacheCoordinator::protectedPlaylistAudioCacheEntryIDs() const
{
    QSet<QUuid> ids = m_plannedEntryIDs;
    if (const auto& current = m_state.timeline().currentPlaybackItemID())
        ids.unite(playlistAudioCacheEntryIDs(*current));
    if (const auto next = m_state.backgroundPreparation().queueLookaheadItemID())
        ids.unite(playlistAudioCacheEntryIDs(*next));
    return ids;
}

void PlaylistAudioCacheCoordinator::synchronizeProtection()
{
    m_presentation->synchronizeProtectedEntryIDs(protectedPlaylistAudioCacheEntryIDs());
}

void PlaylistAudioCacheCoordinator::reservePlaylistAudioCacheEntries(const QUuid& itemID)
{
    m_plannedEntryIDs.unite(playlistAudioCacheEntryIDs(itemID));
    synchronizeProtection();
}

// Unlike a reservation, this also adds the item's own id when its targets name other entries: for
// item A writing into H1, a reservation adds H1 and a plan adds H1 and A. It does not pass the set
// on, so the presentation store learns of it at the next synchronizeProtection().
void PlaylistAudioCacheCoordinator::planPlaylistAudioCacheWrite(const QUuid& itemID)
{
    m_plannedEntryIDs.unite(playlistAudioCacheEntryIDs(itemID));
    m_plannedEntryIDs.insert(itemID);
}

void PlaylistAudioCacheCoordinator::forgetPlannedPlaylistAudioCacheWrite(const QUuid& itemID)
{
    m_plannedEntryIDs.subtract(playlistAudioCacheEntryIDs(itemID));
    m_plannedEntryIDs.remove(itemID);
}

void PlaylistAudioCacheCoordinator::forgetItems(const QSet<QUuid>& itemIDs)
{
    TextInspection& inspection = m_state.textInspection();
    for (const QUuid& id : itemIDs) {
        // Must come before the item's write targets are dropped. Afterwards the lookup would give
        // just the item's own id, and the entries of its targets would stay reserved.
        forgetPlannedPlaylistAudioCacheWrite(id);
        m_items.forgetItem(id);
        m_writeGates.remove(id);
        inspection.setActiveChunkIDMap(id, std::nullopt);
    }
    synchronizeProtection();
}

void PlaylistAudioCacheCoordinator::setPlaylistAudioCacheWriteGate(
    const QUuid& itemID, std::shared_ptr<PlaylistAudioCacheWriteGate> gate)
{
    if (gate)
        m_writeGates.insert(itemID, std::move(gate));
    else
        m_writeGates.remove(itemID);
}

void PlaylistAudioCacheCoordinator::releasePlaylistAudioCacheWriteTargets(const QUuid& itemID)
{
    m_plannedEntryIDs.subtract(playlistAudioCacheEntryIDs(itemID));
    synchronizeProtection();
    requestMaintenance();
}

// The handle is valid from scheduling until the scan is back. Ten requests within the 0.25 s delay
// therefore lead to one scan, and requests made during the scan lead to one more run after it.
void PlaylistAudioCacheCoordinator::requestMaintenance()
{
    if (m_maintenanceTask.isValid())
        m_maintenanceNeedsFollowUp = true;
    else
        schedulePlaylistAudioCacheMaintenance();
}

void PlaylistAudioCacheCoordinator::schedulePlaylistAudioCacheMaintenance()
{
    m_maintenanceTask = m_tasks.spawn(scheduledRun(m_lifetime.weak()));
}

Task<void> PlaylistAudioCacheCoordinator::scheduledRun(WeakLifetime alive)
{
    try {
        co_await sleepFor(0.25);
    } catch (const CancellationError&) {
        co_return;
    }
    // The coordinator may be gone after a wait, so its lifetime is checked before any member is
    // used again.
    if (!alive)
        co_return;
    co_await runScheduledPlaylistAudioCacheMaintenance(alive);
}

Task<void> PlaylistAudioCacheCoordinator::runScheduledPlaylistAudioCacheMaintenance(WeakLifetime alive)
{
    ReplayCache& cache = m_state.replayCache();
    // Requests made during the delay are covered by the scan that starts now, so the flag is
    // cleared here; from now on it means a request made during the scan.
    m_maintenanceNeedsFollowUp = false;
    // Read before the scan starts, so any change to the cache from here on shows as a difference
    // afterwards.
    const quint64 generation = m_maintenanceGeneration;
    const auto& maintenance = m_maintenance;
    std::optional<Outcome> outcome;
    if (maintenance) {
        ++scheduledScans;
        // The pool thread gets its own share of the store, which keeps the store alive if the
        // coordinator goes during the scan.
        const std::shared_ptr<PlaylistAudioCaching> store = maintenance->cacheStore();
        // The walk of the cache folders stays off the loop.
        auto scan = runOnThreadPool([store]() -> Outcome {
            auto snapshot = store->storageSnapshot();
            if (!snapshot)
                return fail(snapshot.error().description);
            return std::move(snapshot.value());
        });
        outcome = co_await scan;
        if (!alive)
            co_return;
    }
    // Cleared before any of the exits below, so that a later request schedules a run instead of
    // only setting the flag. It also has to precede the rescheduling, or it would wipe out the new
    // handle.
    m_maintenanceTask = {};
    if (!outcome)
        co_return;
    // If the scan began at generation 4 and a discard has since made it 5, the snapshot may still
    // count files that are gone. It is dropped, and a new run starts with the full delay.
    if (m_maintenanceGeneration != generation) {
        schedulePlaylistAudioCacheMaintenance();
        co_return;
    }
    if (!*outcome) {
        reportPlaylistAudioCacheMaintenanceFailure(outcome->error());
    } else {
        // The spared entries are collected after the scan, so an item that began to play during it
        // is spared too.
        const auto result = maintenance->trim(cache.playlistAudioCachePolicy(),
                                              protectedPlaylistAudioCacheEntryIDs(), outcome->value());
        if (!result)
            reportPlaylistAudioCacheMaintenanceFailure(result.error().description);
        else
            applyPlaylistAudioCacheMaintenanceResult(result.value());
    }
    if (m_maintenanceNeedsFollowUp)
        schedulePlaylistAudioCacheMaintenance();
}

// Scans and trims before it returns, on the calling thread. A scan already under way is
// invalidated first, so its older snapshot cannot be applied over this result; that run then
// starts again.
void PlaylistAudioCacheCoordinator::runPlaylistAudioCacheMaintenanceNow(const QDateTime&)
{
    const ReplayCache& cache = m_state.replayCache();
    invalidateMaintenanceScan();
    synchronizeProtection();
    const auto& maintenance = m_maintenance;
    if (!maintenance)
        return;
    const auto storage = maintenance->cacheStore()->storageSnapshot();
    if (!storage)
        return reportPlaylistAudioCacheMaintenanceFailure(storage.error().description);
    const auto result = maintenance->trim(cache.playlistAudioCachePolicy(),
                                          protectedPlaylistAudioCacheEntryIDs(), storage.value());
    if (!result)
        return reportPlaylistAudioCacheMaintenanceFailure(result.error().description);
    applyPlaylistAudioCacheMaintenanceResult(result.value());
}

void PlaylistAudioCacheCoordinator::reloadMetadata(bool emptyOnFailure)
{
    const auto& store = m_cacheStore;
    if (!store)
        return;
    // The store's own lock, held until the index has been read and taken over.
    std::lock_guard guard(store->metadataLock());
    auto index = store->loadMetadataIndex();
    if (index)
        m_metadata = std::move(index.value());
    else if (emptyOnFailure)
        m_metadata.clear();
}

void PlaylistAudioCacheCoordinator::setGatesAllowed(bool allowed)
{
    for (const auto& gate : std::as_const(m_writeGates))
        gate->setPersistentCachingAllowed(allowed);
}

void PlaylistAudioCacheCoordinator::applyPlaylistAudioCacheMaintenanceResult(
    const PlaylistAudioCacheMaintenanceResult& result)
{
    ReplayCache& cache = m_state.replayCache();
    cache.setPlaylistAudioCacheStatus({result.usedBytes, result.configuredLimitBytes, result.availableBytes,
                                       result.lowDiskProtectionActive, result.persistentCachingAllowed});
    // After trimming, the old rows may name deleted entries, so a failed read empties them. The
    // failure report below keeps them instead, since nothing is known to have changed.
    reloadMetadata(true);
    setGatesAllowed(result.persistentCachingAllowed);
    if (!result.deletedEntryIDs.isEmpty()) {
        m_presentation->setAudioStatus(PlaylistAudioCachePresentationStatus::missing, result.deletedEntryIDs);
        m_items.forgetOwnEntryWriters(result.deletedEntryIDs);
        // The deleted entry ids also serve as item ids, because an item without targets writes
        // into the entry under its own id.
        forgetItems(result.deletedEntryIDs);
        // Items that write into a deleted entry under another id are looked up before their
        // targets are forgotten, as the targets are what links them to it.
        const QSet<QUuid> writers = m_items.itemsWritingInto(result.deletedEntryIDs);
        forgetItems(writers);
        for (const QUuid& id : writers)
            m_writeGates.remove(id);
    }
    synchronizeProtection();
}

void PlaylistAudioCacheCoordinator::reportPlaylistAudioCacheMaintenanceFailure(const QString& description)
{
    ReplayCache& cache = m_state.replayCache();
    reloadMetadata(false);
    const PlaylistAudioCacheStatus old = cache.playlistAudioCacheStatus();
    // The sizes last known stay and the limit is taken from the current policy, but caching is off
    // until a later check succeeds.
    cache.setPlaylistAudioCacheStatus({old.usedBytes, sizeLimitBytes(cache.playlistAudioCachePolicy()),
                                       old.availableBytes, old.lowDiskProtectionActive, false});
    setGatesAllowed(false);
    m_state.status().setInteractionStatus(QStringLiteral("Playlist audio storage could not be checked: ") +
                                          description);
}

// Asks for the decision without a storage scan, so the used bytes remain those of the last status.
// The gates learn the answer before the caller does.
PlaylistAudioCachePersistenceDecision
PlaylistAudioCacheCoordinator::refreshPlaylistAudioCachePersistenceAllowance()
{
    ReplayCache& cache = m_state.replayCache();
    const auto& maintenance = m_maintenance;
    // Without a cache nothing can be kept.
    const PlaylistAudioCachePersistenceDecision decision =
        maintenance ? maintenance->persistenceDecision(cache.playlistAudioCachePolicy())
                    : PlaylistAudioCachePersistenceDecision{std::nullopt, false, false};
    const PlaylistAudioCacheStatus old = cache.playlistAudioCacheStatus();
    cache.setPlaylistAudioCacheStatus({old.usedBytes, sizeLimitBytes(cache.playlistAudioCachePolicy()),
                                       decision.availableBytes, decision.lowDiskProtectionActive,
                                       decision.persistentCachingAllowed});
    setGatesAllowed(decision.persistentCachingAllowed);
    return decision;
}

void PlaylistAudioCacheCoordinator::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs,
                                                                          const QDateTime& at)
{
    const auto& store = m_cacheStore;
    if (entryIDs.isEmpty() || !store)
        return;
    std::lock_guard guard(store->metadataLock());
    for (const QUuid& id : entryIDs) {
        if (!store->updateLastAccessed(id, at))
            continue; // one entry's failure does not stop the others
        // The touched rows as the store now holds them; a whole reload would copy the whole index.
        PlaylistAudioCacheMetadata& row = m_metadata[id];
        row.historyEntryID = id;
        row.lastAccessedAt = at;
    }
}

void PlaylistAudioCacheCoordinator::discardDisabledPlaylistAudioCache(const QUuid& itemID)
{
    ReplayCache& cache = m_state.replayCache();
    const auto& store = m_cacheStore;
    if (cache.playlistAudioCachePolicy() != PlaylistAudioCachePolicy::disabled || !store)
        return;
    // Resolved while the item still has its targets; the same ids are needed after forgetItems has
    // dropped them.
    const QSet<QUuid> ids = playlistAudioCacheEntryIDs(itemID);
    // Comes before the removal, so a scan that still counted these files is not used. If the
    // removal fails, the item keeps its targets and gate, and a scan under way is merely repeated.
    invalidateMaintenanceScan();
    if (const auto removed = store->removeCachedAudio(ids); !removed) {
        m_state.status().setInteractionStatus(
            QStringLiteral("Could not discard disabled replay audio for this Playlist item: ") +
            removed.error().description);
        return;
    }
    m_items.forgetOwnEntryWriters(ids);
    forgetItems({itemID});
    m_presentation->setAudioStatus(PlaylistAudioCachePresentationStatus::missing, ids);
    synchronizeProtection();
    requestMaintenance();
}

} // namespace vz
