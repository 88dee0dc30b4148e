#pragma once
// Free space of the volume that holds the cache, behind an interface so tests can set it.

#include <QUrl>
#include <optional>

namespace vz {

class PlaylistAudioDiskSpaceProviding {
public:
    virtual ~PlaylistAudioDiskSpaceProviding() = default;
    // Bytes available on the volume that holds url; none when the volume does not say.
    virtual std::optional<qint64> availableCapacity(const QUrl& url) const = 0;
};

class SystemPlaylistAudioDiskSpaceProvider final : public PlaylistAudioDiskSpaceProviding {
public:
    std::optional<qint64> availableCapacity(const QUrl& url) const override;
};

} // namespace vz
