#pragma once
// The replay-audio cache of a launch that cannot use the application's own storage: a fresh private
// folder (mode 0700, made atomically with an unpredictable name, so no other user can claim or read it)
// in the temporary directory, named after the product token and "-history-cache-". Audio cached there is
// never found by a later launch; the folder goes when the shutdown releases it.

#include "Vevozozu/history/PlaylistAudioCacheStore.h"

#include <QTemporaryDir>
#include <memory>

namespace vz {

struct TemporaryPlaylistAudioCache {
    std::shared_ptr<QTemporaryDir> folder; // removed with its contents when the last owner lets go
    std::shared_ptr<PlaylistAudioCacheStore> store;

    bool isValid() const { return folder && folder->isValid() && store; }
};

// Nothing valid when the temporary directory refuses a new folder.
TemporaryPlaylistAudioCache makeTemporaryPlaylistAudioCacheStore();

inline const QString temporaryPlaylistAudioCacheFolderInfix = QStringLiteral("-history-cache-");

} // namespace vz
