#pragma once
// What a Playlist store loads and what its edits return: every item in ascending order, and the cursor.

#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"

#include <QList>
#include <optional>

namespace vz {

struct PlaylistSnapshot {
    QList<PlaylistItem> items;
    std::optional<PlaylistPlaybackLocation> currentLocation;

    bool operator==(const PlaylistSnapshot&) const = default;
};

} // namespace vz
