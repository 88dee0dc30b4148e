#pragma once
// The replay-audio cache of a launch that cannot use the application's own storage: a fresh private
// folder (mode 0700, made atomically with an unpredictable name, so no other user can claim or read it)
// in the temporary directory, named after the product token and "-history-cache-". Audio cached there is
// never found by a later launch; the folder goes when the shutdown releases it.

#include "Vevozozu/history/PlaylistAudioCacheStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace vz {

struct TemporaryPlaylistAudioCache {
    std::shared_ptr<QTemporaryDir> folder; // removed with its contents when the last owner lets go
    std::shared_ptr<PlaylistAudioCacheStore> store;

    bool isValid() const { return folder && folder->isValid() && store; }
};

// In the given folder (the system's temporary directory by default); nothing valid when it refuses a new
// folder.
TemporaryPlaylistAudioCache
makeTemporaryPlaylistAudioCacheStore(const QString& temporaryFolder = QDir::tempPath());

inline const QString temporaryPlaylistAudioCacheFolderInfix = QStringLiteral("-history-cache-");

} // namespace vz
