#include "Vevozozu/playlist/PlaylistStoreError.h"

namespace vz {

QString PlaylistStoreError::description() const
{
    switch (kind) {
    case Kind::itemNotFound:
        return QStringLiteral("The Playlist item no longer exists.");
    case Kind::itemAlreadyExists:
        return QStringLiteral("A Playlist item being restored already exists.");
    case Kind::invalidRestoration:
        return QStringLiteral("The Playlist restoration data is incomplete.");
    case Kind::invalidOrdering:
        return QStringLiteral("The Playlist ordering data is incomplete.");
    case Kind::openFailed:
    case Kind::statementFailed:
    case Kind::fileSystemFailed:
    case Kind::encodingFailed:
    case Kind::decodingFailed:
    case Kind::textUnavailable:
        break;
    }
    return message;
}

} // namespace vz
