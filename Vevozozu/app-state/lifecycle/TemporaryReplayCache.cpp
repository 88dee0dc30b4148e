/*
 * Creates a uniquely named temporary folder and a cache store inside it, or returns both pointers
 * null when the folder cannot be made.
 */
#include "Vevozozu/app-state/lifecycle/TemporaryReplayCache.h"

#include "shared-identity/ProductIdentity.h"

#include <QDir>

namespace vz {

TemporaryPlaylistAudioCache makeTemporaryPlaylistAudioCacheStore(const QString& temporaryFolder)
{
    TemporaryPlaylistAudioCache cache;
    // QTemporaryDir replaces the six X characters with random ones.
    cache.folder = std::make_shared<QTemporaryDir>(QDir(temporaryFolder)
                                                       .filePath(QString(ProductIdentity::identifierToken) +
                                                                 temporaryPlaylistAudioCacheFolderInfix +
                                                                 QStringLiteral("XXXXXX")));
    if (!cache.folder->isValid()) {
        cache.folder.reset();
        return cache;
    }
    // The trailing slash marks the URL as a directory; without it, resolving a relative name would
    // replace the folder's own name.
    cache.store = std::make_shared<PlaylistAudioCacheStore>(
        QUrl::fromLocalFile(cache.folder->path() + QLatin1Char('/')));
    return cache;
}

} // namespace vz
