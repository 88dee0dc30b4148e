#pragma once
// Why a replay-audio cache operation failed: one of the store's own three cases, or a file-system,
// reading or coding failure passed on with the platform's message.

#include <QString>
#include <optional>

namespace vz {

enum class PlaylistAudioCacheStoreError {
    outputPathOutsideHistoryLibrary,
    manifestNotFound,
    cacheIncomplete
};

// The user-facing sentence.
QString description(PlaylistAudioCacheStoreError error);

struct PlaylistAudioCacheFailure {
    std::optional<PlaylistAudioCacheStoreError> storeError; // none for a platform failure
    QString description;

    static PlaylistAudioCacheFailure store(PlaylistAudioCacheStoreError error)
    {
        return {error, vz::description(error)};
    }
    static PlaylistAudioCacheFailure platform(QString message) { return {std::nullopt, std::move(message)}; }

    bool is(PlaylistAudioCacheStoreError error) const { return storeError == error; }
    bool operator==(const PlaylistAudioCacheFailure&) const = default;
};

} // namespace vz
