#pragma once
// The Playlist window's search: the items whose title or reading text contains the query.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QList>
#include <QString>

namespace vz {

// The query is trimmed of white space and line breaks; an empty one keeps every item. Otherwise an item
// stays when its title, or else its segments' fullText joined by "\n\n", contains the query ignoring letter
// case only (accents, width and all else count; no locale rules). Input order is kept.
QList<PlaylistItem> filteredPlaylistItems(const QList<PlaylistItem>& items, const QString& query);

} // namespace vz
