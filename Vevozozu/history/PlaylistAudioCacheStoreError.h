#pragma once
// Why a replay-audio cache operation failed: one of the store's own three cases, or a file-system,
// reading or coding failure passed on with the platform's message.

#include "platform/core/FileError.h"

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
    // What the system said of a file change that failed (a read-only disk, a full one).
    FileError::Cause fileCause = FileError::Cause::other;

    static PlaylistAudioCacheFailure store(PlaylistAudioCacheStoreError error)
    {
        return {error, vz::description(error)};
    }
    static PlaylistAudioCacheFailure platform(QString message) { return {std::nullopt, std::move(message)}; }
    static PlaylistAudioCacheFailure platform(FileError error)
    {
        return {std::nullopt, std::move(error.message), error.cause};
    }

    bool is(PlaylistAudioCacheStoreError error) const { return storeError == error; }
    bool operator==(const PlaylistAudioCacheFailure&) const = default;
};

} // namespace vz
