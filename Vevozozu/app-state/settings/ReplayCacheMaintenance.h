#pragma once
// Keeps the replay-audio cache within the chosen storage policy: one run trims it at once, sparing the
// entries being written or played, and stores what the settings show of the cache afterwards.

#include <QSet>
#include <QUuid>

namespace vz {

class AppState;

namespace ReplayCacheMaintenance {

// The planned entries and the entries written by the playing item and the look-ahead item.
QSet<QUuid> protectedPlaylistAudioCacheEntryIDs(const AppState& state);

// A failure shows in interactionStatus and leaves the status as it was. Without a cache nothing runs.
void runPlaylistAudioCacheMaintenanceNow(AppState& state);

} // namespace ReplayCacheMaintenance
} // namespace vz
