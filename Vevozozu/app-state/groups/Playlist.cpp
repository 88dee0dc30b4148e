#include "Vevozozu/app-state/groups/Playlist.h"

namespace vz {

std::optional<qsizetype> Playlist::playlistItemPosition(const QUuid& itemID) const
{
    const auto it = playlistItemPositionByID.constFind(itemID);
    if (it == playlistItemPositionByID.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QUuid> Playlist::playlistItemID(const QUuid& segmentID) const
{
    const auto it = playlistItemIDBySegmentID.constFind(segmentID);
    if (it == playlistItemIDBySegmentID.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<PlaylistSegment> Playlist::playlistSegment(const QUuid& segmentID) const
{
    const auto it = playlistSegmentByID.constFind(segmentID);
    if (it == playlistSegmentByID.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<ReadNowOverlayQueueNavigationPosition>
Playlist::playlistPositionAndCount(const std::optional<QUuid>& queueItemID) const
{
    if (!queueItemID)
        return std::nullopt;
    const auto itemID = playlistItemID(*queueItemID);
    if (!itemID)
        return std::nullopt;
    const auto position = playlistItemPosition(*itemID);
    if (!position)
        return std::nullopt;
    return ReadNowOverlayQueueNavigationPosition{*position, playlistItems().size()};
}

void Playlist::publishTargetedSegmentUpdate(qsizetype position, PlaylistItem updatedItem,
                                            const QUuid& segmentID)
{
    if (position < 0 || position >= playlistItems().size())
        return;
    std::optional<PlaylistSegment> segment;
    for (const auto& s : updatedItem.segments())
        if (s.id == segmentID) {
            segment = s;
            break;
        }
    isPublishingTargetedPlaylistDurationUpdate = true;
    m_playlistItems.change([&](QList<PlaylistItem>& items) { items[position] = std::move(updatedItem); });
    isPublishingTargetedPlaylistDurationUpdate = false;
    if (segment)
        playlistSegmentByID.insert(segmentID, *segment);
}

} // namespace vz
