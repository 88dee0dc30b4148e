#include "Vevozozu/history/PlaylistAudioDiskSpaceProviding.h"

#include "platform/core/VolumeCapacity.h"

namespace vz {

std::optional<qint64> SystemPlaylistAudioDiskSpaceProvider::availableCapacity(const QUrl& url) const
{
    return volumeAvailableCapacity(url.toLocalFile());
}

} // namespace vz
