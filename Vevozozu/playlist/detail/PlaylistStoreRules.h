#pragma once
// The two rules both Playlist stores apply in the same way: reordering by a list of ids, and merging
// removed items back in. Both return items whose order is their position.

#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistStoreError.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QUuid>

namespace vz {

// invalidOrdering unless itemIDs names every item exactly once.
Result<QList<PlaylistItem>, PlaylistStoreError> reorderedItems(const QList<PlaylistItem>& items,
                                                               const QList<QUuid>& itemIDs);

// The ids of orderedItemIDs first (ids of no item passed over), then the current items it leaves out,
// in their sequence. invalidRestoration when the restored items repeat an id, orderedItemIDs repeats one
// or lacks a restored item; itemAlreadyExists when a restored item is still current.
Result<QList<PlaylistItem>, PlaylistStoreError> restoredItems(const QList<PlaylistItem>& current,
                                                              const QList<PlaylistItem>& restoring,
                                                              const QList<QUuid>& orderedItemIDs);

} // namespace vz
