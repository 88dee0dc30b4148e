#pragma once
// The one interface through which the application reads and changes the persisted Playlist: its items
// with their segments and the saved cursor. Implementations serialise their operations: each call runs
// to completion under the store's own lock, so calls from several threads never interleave (the
// application state runs them off its loop thread and awaits them).
//
// After a reorder, removal or restoration the item orders are 0..n-1 in list order and the returned
// snapshot is the stored state after the change. A reorder leaves the saved cursor alone; a removal or
// restoration replaces it by the given one when that item still holds that segment, else by none.

#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"
#include "Vevozozu/playlist/PlaylistSnapshot.h"
#include "Vevozozu/playlist/PlaylistStoreError.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>

namespace vz {

class PlaylistStoring {
public:
    virtual ~PlaylistStoring() = default;

    // Every item in ascending order, and the saved cursor as stored.
    virtual Result<PlaylistSnapshot, PlaylistStoreError> loadSnapshot() = 0;
    // The item with its segments, after every stored item: at the store's highest order + 1 (0 when
    // empty), whatever order the caller gave it.
    virtual Status<PlaylistStoreError> appendItem(const PlaylistItem& item) = 0;
    // itemNotFound when no such item is stored.
    virtual Status<PlaylistStoreError> appendSegment(const PlaylistSegment& segment, const QUuid& itemID) = 0;
    // itemNotFound when no such segment is stored.
    virtual Status<PlaylistStoreError> updateEstimatedDuration(const QUuid& segmentID, double seconds) = 0;
    // Every stored item id once, in the wanted order; invalidOrdering otherwise.
    virtual Result<PlaylistSnapshot, PlaylistStoreError> reorderItems(const QList<QUuid>& itemIDs) = 0;
    // Ids that name no item are passed over.
    virtual Result<PlaylistSnapshot, PlaylistStoreError>
    removeItems(const QSet<QUuid>& itemIDs,
                const std::optional<PlaylistPlaybackLocation>& currentLocation) = 0;
    // Puts removed items back at their places in orderedItemIDs (see restoredItems()).
    virtual Result<PlaylistSnapshot, PlaylistStoreError>
    restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& orderedItemIDs,
                 const std::optional<PlaylistPlaybackLocation>& currentLocation) = 0;
    // None clears the cursor; a location whose item does not hold its segment changes nothing.
    virtual Status<PlaylistStoreError>
    saveLocation(const std::optional<PlaylistPlaybackLocation>& location) = 0;

    // A segment this store has saved, its texts referring to the store's copy rather than held whole, for
    // whoever keeps it after saving it; a store that keeps texts in memory gives it back unchanged.
    virtual PlaylistSegment referringToStoredTexts(const PlaylistSegment& segment) const { return segment; }
};

} // namespace vz
