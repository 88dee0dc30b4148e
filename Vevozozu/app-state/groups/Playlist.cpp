#include "Vevozozu/app-state/groups/Playlist.h"

#include <utility>

namespace vz {

std::optional<qsizetype> Playlist::playlistItemPosition(const QUuid& itemID) const
{
    const auto it = m_positionByItemID.constFind(itemID);
    if (it == m_positionByItemID.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QUuid> Playlist::playlistItemID(const QUuid& segmentID) const
{
    const auto it = m_itemIDBySegmentID.constFind(segmentID);
    if (it == m_itemIDBySegmentID.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<PlaylistSegment> Playlist::playlistSegment(const QUuid& segmentID) const
{
    const auto it = m_segmentByID.constFind(segmentID);
    if (it == m_segmentByID.constEnd())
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
    m_isPublishingTargetedDurationUpdate = true;
    m_playlistItems.change([&](QList<PlaylistItem>& items) { items[position] = std::move(updatedItem); });
    m_isPublishingTargetedDurationUpdate = false;
    if (segment)
        m_segmentByID.insert(segmentID, *segment);
}

void Playlist::replaceLookups(QHash<QUuid, qsizetype> positionByItemID, QHash<QUuid, QUuid> itemIDBySegmentID,
                              QHash<QUuid, PlaylistSegment> segmentByID)
{
    m_positionByItemID = std::move(positionByItemID);
    m_itemIDBySegmentID = std::move(itemIDBySegmentID);
    m_segmentByID = std::move(segmentByID);
}

} // namespace vz
