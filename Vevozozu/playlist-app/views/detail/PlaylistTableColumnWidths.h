#pragma once
// The two content-sized columns of the Playlist table: Source as wide as its title (13 px semibold) or
// its widest label (14 px regular), at most 150; Duration as wide as "Duration" or "~999:59", at most 110.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QList>

namespace vz {

struct PlaylistTableColumnWidths {
    double source = 0;
    double duration = 0;
    bool operator==(const PlaylistTableColumnWidths&) const = default;

    static PlaylistTableColumnWidths measured(const QList<PlaylistItem>& displayedItems);
};

} // namespace vz
