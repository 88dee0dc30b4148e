#pragma once
// The Playlist for one run, when app-owned storage is unavailable or the file did not load: two fields,
// nothing on disk. Unlike the SQLite store it does not reject duplicates: a second append of a stored id
// is ignored, and the orders it was made with and segment ids need not be unique.

#include "Vevozozu/playlist/PlaylistStoring.h"

#include <mutex>

namespace vz {

class InMemoryPlaylistStore final : public PlaylistStoring {
public:
    explicit InMemoryPlaylistStore(QList<PlaylistItem> items = {},
                                   std::optional<PlaylistPlaybackLocation> location = std::nullopt);

    Result<PlaylistSnapshot, PlaylistStoreError> loadSnapshot() override;
    Status<PlaylistStoreError> appendItem(const PlaylistItem& item) override;
    Status<PlaylistStoreError> appendSegment(const PlaylistSegment& segment, const QUuid& itemID) override;
    Status<PlaylistStoreError> updateEstimatedDuration(const QUuid& segmentID, double seconds) override;
    Result<PlaylistSnapshot, PlaylistStoreError> reorderItems(const QList<QUuid>& itemIDs) override;
    Result<PlaylistSnapshot, PlaylistStoreError>
    removeItems(const QSet<QUuid>& itemIDs,
                const std::optional<PlaylistPlaybackLocation>& currentLocation) override;
    Result<PlaylistSnapshot, PlaylistStoreError>
    restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& orderedItemIDs,
                 const std::optional<PlaylistPlaybackLocation>& currentLocation) override;
    Status<PlaylistStoreError> saveLocation(const std::optional<PlaylistPlaybackLocation>& location) override;

private:
    std::optional<PlaylistPlaybackLocation>
    validatedLocation(const std::optional<PlaylistPlaybackLocation>& location) const;
    PlaylistSnapshot snapshot() const;

    std::mutex m_lock;
    QList<PlaylistItem> m_items; // in the sequence operations left them, not kept sorted
    std::optional<PlaylistPlaybackLocation> m_location;
};

} // namespace vz
