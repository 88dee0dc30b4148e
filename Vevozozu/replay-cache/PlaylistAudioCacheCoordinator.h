#pragma once
// The application's side of the replay-audio cache: which entries trimming must spare (those the playing and
// the look-ahead item write or play, and those reserved by reads that start), trimming 0.25 s after the
// last request with one run at a time and its scan off the loop, whose result counts only when the cache
// did not change under the scan, whether audio may be kept at all (policy and free space) as every
// open write gate learns it, access stamps, and discarding an item's audio while caching is disabled.
// Main thread only.

#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "Vevozozu/history/PlaylistAudioCacheMetadata.h"
#include "Vevozozu/history/PlaylistAudioCachePresentationStore.h"
#include "Vevozozu/history/PlaylistAudioCacheWriteGate.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>

namespace vz {

class AppState;
struct AppStateServices;

class PlaylistAudioCacheCoordinator {
public:
    struct Dependencies {
        AppState& state;
        // None: nothing is cached, so nothing is trimmed either.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
        std::shared_ptr<PlaylistAudioCacheMaintenance> maintenance;
        std::shared_ptr<PlaylistAudioCachePresentationStore> presentation;

        // The stores from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state);
    };
    explicit PlaylistAudioCacheCoordinator(Dependencies dependencies);

    // What the cache keeps of each queue item; the timeline, the look-ahead and the reads that start write
    // it here.
    PlaylistAudioCacheItems& items() { return m_items; }
    const PlaylistAudioCacheItems& items() const { return m_items; }

    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() const;
    // Those reserved by reads that start or are about to play, which the protected ones include.
    const QSet<QUuid>& plannedEntryIDs() const { return m_plannedEntryIDs; }
    // The entries an item's write targets name, or the item's own id when it has none.
    QSet<QUuid> playlistAudioCacheEntryIDs(const QUuid& itemID) const;
    void synchronizeProtection();
    void reservePlaylistAudioCacheEntries(const QUuid& itemID);
    void releasePlaylistAudioCacheWriteTargets(const QUuid& itemID);
    // The entries a read about to play writes: its targets' entries and its own id.
    void planPlaylistAudioCacheWrite(const QUuid& itemID);
    // The entries planned for an item's read, its targets' and its own, are spared no longer.
    void forgetPlannedPlaylistAudioCacheWrite(const QUuid& itemID);
    void forgetPlannedPlaylistAudioCacheEntries(const QSet<QUuid>& entryIDs)
    {
        m_plannedEntryIDs.subtract(entryIDs);
    }
    void clearPlannedPlaylistAudioCacheEntries() { m_plannedEntryIDs.clear(); }
    // Everything kept for these queue items' audio goes: their reserved entries, write targets, replay
    // settings, speeds and write gates, and the reading view's map of their chunks to History entries.
    void forgetItems(const QSet<QUuid>& itemIDs);

    // A read's write gate, shared with the speech service, which asks it for each chunk's file while the
    // read plays. Setting none removes the item's gate.
    std::shared_ptr<PlaylistAudioCacheWriteGate> playlistAudioCacheWriteGate(const QUuid& itemID) const
    {
        return m_writeGates.value(itemID);
    }
    bool hasPlaylistAudioCacheWriteGate(const QUuid& itemID) const { return m_writeGates.contains(itemID); }
    void setPlaylistAudioCacheWriteGate(const QUuid& itemID,
                                        std::shared_ptr<PlaylistAudioCacheWriteGate> gate);
    void clearPlaylistAudioCacheWriteGates() { m_writeGates.clear(); }
    // Asks for a run: schedules one, or marks the scheduled one for a follow-up.
    void requestMaintenance();
    void schedulePlaylistAudioCacheMaintenance();
    bool isMaintenanceScheduled() const { return m_maintenanceTask.isValid(); }
    // The cache changes under a scan under way: its result counts for nothing and the run starts again.
    void invalidateMaintenanceScan() { ++m_maintenanceGeneration; }
    // How often the cache changed under scans so far; a scan started before the last change is discarded.
    quint64 maintenanceScanGeneration() const { return m_maintenanceGeneration; }
    void runPlaylistAudioCacheMaintenanceNow(const QDateTime& now);
    PlaylistAudioCachePersistenceDecision refreshPlaylistAudioCachePersistenceAllowance();
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at);
    void discardDisabledPlaylistAudioCache(const QUuid& itemID);

    // The cache's entries as last read from its index; a failed read keeps them, unless `emptyOnFailure`.
    const QHash<QUuid, PlaylistAudioCacheMetadata>& metadata() const { return m_metadata; }
    void reloadMetadata(bool emptyOnFailure);
    void forgetMetadata() { m_metadata.clear(); }

    // How many storage scans the scheduled runs have started.
    int scheduledScans = 0;

private:
    Task<void> scheduledRun(WeakLifetime alive);
    Task<void> runScheduledPlaylistAudioCacheMaintenance(WeakLifetime alive);
    void applyPlaylistAudioCacheMaintenanceResult(const PlaylistAudioCacheMaintenanceResult& result);
    void reportPlaylistAudioCacheMaintenanceFailure(const QString& description);
    void setGatesAllowed(bool allowed);

    AppState& m_state;
    std::shared_ptr<PlaylistAudioCaching> m_cacheStore;
    std::shared_ptr<PlaylistAudioCacheMaintenance> m_maintenance;
    std::shared_ptr<PlaylistAudioCachePresentationStore> m_presentation;
    QHash<QUuid, PlaylistAudioCacheMetadata> m_metadata;
    PlaylistAudioCacheItems m_items;
    // Reserved by reads that start or are about to play; trimming spares them.
    QSet<QUuid> m_plannedEntryIDs;
    QHash<QUuid, std::shared_ptr<PlaylistAudioCacheWriteGate>> m_writeGates;
    TaskHandle<> m_maintenanceTask;
    quint64 m_maintenanceGeneration = 0;
    bool m_maintenanceNeedsFollowUp = false;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: a scheduled run ends with the coordinator
};

} // namespace vz
