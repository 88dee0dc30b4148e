#pragma once
// The state's side of the replay-audio cache: which entries trimming must spare (those the playing and
// the look-ahead item write or play, and those reserved by reads that start), trimming 0.25 s after the
// last request with one run at a time and its scan off the loop, whose result counts only while the
// maintenance generation is unchanged, whether audio may be kept at all (policy and free space) as every
// open write gate learns it, access stamps, and discarding an item's audio while caching is disabled.
// Main thread only.

#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

namespace vz {

class AppState;
class PlaylistAppHost;

class PlaylistAudioCacheCoordinator {
public:
    PlaylistAudioCacheCoordinator(AppState& state, PlaylistAppHost& host);

    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() const;
    // The entries an item's write targets name, or the item's own id when it has none.
    QSet<QUuid> playlistAudioCacheEntryIDs(const QUuid& itemID) const;
    void synchronizeProtection();
    void reservePlaylistAudioCacheEntries(const QUuid& itemID);
    void releasePlaylistAudioCacheWriteTargets(const QUuid& itemID);
    // Asks for a run: schedules one, or marks the scheduled one for a follow-up.
    void requestMaintenance();
    void schedulePlaylistAudioCacheMaintenance();
    void runPlaylistAudioCacheMaintenanceNow(const QDateTime& now);
    PlaylistAudioCachePersistenceDecision refreshPlaylistAudioCachePersistenceAllowance();
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at);
    void discardDisabledPlaylistAudioCache(const QUuid& itemID);

    // How many storage scans the scheduled runs have started.
    int scheduledScans = 0;

private:
    Task<void> scheduledRun(WeakLifetime alive);
    Task<void> runScheduledPlaylistAudioCacheMaintenance(WeakLifetime alive);
    void applyPlaylistAudioCacheMaintenanceResult(const PlaylistAudioCacheMaintenanceResult& result);
    void reportPlaylistAudioCacheMaintenanceFailure(const QString& description);
    void reloadMetadata(bool emptyOnFailure);
    void setGatesAllowed(bool allowed);

    AppState& m_state;
    PlaylistAppHost& m_host;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: a scheduled run ends with the coordinator
};

} // namespace vz
