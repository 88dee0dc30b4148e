/*
 * Works out which cache entries must survive, then trims the cache around them. The protected set
 * is computed once per run and handed to both the presentation store and the trim, so they spare
 * the same entries. The trim works from a storage snapshot taken just before it, and either step
 * can end the run with a failure.
 */
#include "Vevozozu/app-state/settings/ReplayCacheMaintenance.h"

#include "Vevozozu/app-state/AppState.h"

namespace vz::ReplayCacheMaintenance {

namespace {

// Without an item, or for an item with no write targets, the set stays as it is. An entry that is
// already in it is not doubled.
void addWriteTargetEntries(QSet<QUuid>& ids, const ReplayCache& cache, const std::optional<QUuid>& itemID)
{
    if (!itemID)
        return;
    const auto targets = cache.playlistAudioCacheWriteTargetsByItemID.constFind(*itemID);
    if (targets == cache.playlistAudioCacheWriteTargetsByItemID.constEnd())
        return;
    for (const auto& target : *targets)
        ids.insert(target.historyEntryID);
}

} // namespace

QSet<QUuid> protectedPlaylistAudioCacheEntryIDs(const AppState& state)
{
    const ReplayCache& cache = state.replayCache();
    // A copy: the inserts below leave the planned set in the cache unchanged.
    QSet<QUuid> ids = cache.playlistAudioCachePlannedEntryIDs;
    addWriteTargetEntries(ids, cache, state.timeline().currentPlaybackItemID);
    addWriteTargetEntries(ids, cache, state.backgroundPreparation().queueLookaheadItemID);
    return ids;
}

void runPlaylistAudioCacheMaintenanceNow(AppState& state)
{
    ReplayCache& cache = state.replayCache();
    // Counted before anything can return, so a run that ends early or fails raises the generation
    // too.
    ++cache.playlistAudioCacheMaintenanceGeneration;
    const QSet<QUuid> protectedIDs = protectedPlaylistAudioCacheEntryIDs(state);
    // Done before the check for a maintenance object: the presentation store learns the protected
    // entries even when nothing is trimmed.
    state.services().playlistAudioCachePresentationStore->synchronizeProtectedEntryIDs(protectedIDs);
    const auto& maintenance = state.services().playlistAudioCacheMaintenance;
    if (!maintenance)
        return;
    const auto fail = [&](const PlaylistAudioCacheFailure& failure) {
        state.status().setInteractionStatus(QStringLiteral("Playlist replay audio maintenance failed: ") +
                                            failure.description);
    };
    const auto storage = maintenance->cacheStore()->storageSnapshot();
    if (!storage)
        return fail(storage.error());
    const auto result = maintenance->trim(cache.playlistAudioCachePolicy(), protectedIDs, *storage);
    if (!result)
        return fail(result.error());
    // Reached only when snapshot and trim both succeeded, so the five values come from one run.
    cache.setPlaylistAudioCacheStatus({result->usedBytes, result->configuredLimitBytes,
                                       result->availableBytes, result->lowDiskProtectionActive,
                                       result->persistentCachingAllowed});
}

} // namespace vz::ReplayCacheMaintenance
