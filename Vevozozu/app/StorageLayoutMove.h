#pragma once
// The one move from the earlier layout of the program's files (everything under
// <data home>/com.vevozozu.app/production and <cache home>/com.vevozozu.app/production, a group.* container,
// learned timing in the preferences) to the current one (AppStoragePaths). It runs at start, before any
// store opens: each earlier folder is moved whole (platform/core/TreeMove: a rename, or a synced copy across
// filesystems; never over newer files), in AppStoragePaths::earlierLayout's order, and a marker in the
// state root, written last, says it is done. The first folder that fails ends the move: it and the folders
// after it stay where they were and this run uses them there (the paths are told), the log says so, and
// the next start goes on from there.

#include "shared-identity/AppStoragePaths.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

class PreferenceStore;
class JsonFilePreferenceStore;

struct StorageLayoutMove {
    // The marker was there already: nothing was looked at.
    bool alreadyDone = false;
    // Earlier files that stay where they were because the new place holds another file of that name.
    QStringList keptAtSource;
    std::optional<QString> failure;
    bool operator==(const StorageLayoutMove&) const = default;
};

// "<state root>/storage-layout"; holds the layout's version.
QString storageLayoutMarkerPath(const AppStoragePaths& paths);

StorageLayoutMove moveEarlierStorageLayout(AppStoragePaths& paths);

// The learned timing (the backends' playback profiles and the adaptive profiles) leaves the preferences
// for its own store in the state root. A key the learned store holds already keeps the store's value; a
// key leaves the preferences only once the learned store's file holds it.
// Runs at every start: with nothing to move it only lists the preferences' keys.
void moveLearnedState(PreferenceStore& preferences, JsonFilePreferenceStore& learned);
// The learned store's domain, "learned-timing": <state root>/learned-timing.json.
QString learnedStateDomain();

} // namespace vz
