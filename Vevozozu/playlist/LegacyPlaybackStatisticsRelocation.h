#pragma once
// Older builds kept "playback_statistics.sqlite" in the History folder, where the statistics store no
// longer looks. At start-up, before any store opens it, the database moves into the statistics folder,
// once: copied, never deleted from the old place, and never over an existing target.

#include "shared-identity/AppStoragePaths.h"
#include "shared-identity/Result.h"

#include <QString>

namespace vz {

inline const QString playbackStatisticsDatabaseFileName = QStringLiteral("playback_statistics.sqlite");

// The database and its "-wal" journal are copied under temporary names and then renamed into place, the
// journal first, so the target database never appears without the journal that belongs to it; a journal
// left in the target folder without its database is set aside rather than paired with the copy. The
// "-shm" index is never copied (SQLite rebuilds it). The error is the file system's reason; files
// already in place stay.
Status<QString> relocateLegacyPlaybackStatisticsDatabase(const AppStoragePaths& paths);

} // namespace vz
