#include "Vevozozu/playlist/InMemoryPlaylistStore.h"

#include "Vevozozu/playlist/detail/PlaylistStoreRules.h"

#include <algorithm>

namespace vz {

namespace {

QList<PlaylistItem> sortedByOrder(QList<PlaylistItem> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const PlaylistItem& a, const PlaylistItem& b) { return a.order() < b.order(); });
    return items;
}

} // namespace

InMemoryPlaylistStore::InMemoryPlaylistStore(QList<PlaylistItem> items,
                                             std::optional<PlaylistPlaybackLocation> location)
    : m_items(std::move(items)), m_location(std::move(location))
{
}

PlaylistSnapshot InMemoryPlaylistStore::snapshot() const
{
    return {sortedByOrder(m_items), m_location};
}

Result<PlaylistSnapshot, PlaylistStoreError> InMemoryPlaylistStore::loadSnapshot()
{
    std::lock_guard guard(m_lock);
    return snapshot();
}

Status<PlaylistStoreError> InMemoryPlaylistStore::appendItem(const PlaylistItem& item)
{
    std::lock_guard guard(m_lock);
    const bool stored = std::any_of(m_items.begin(), m_items.end(),
                                    [&](const PlaylistItem& i) { return i.id() == item.id(); });
    if (stored)
        return Unit{};
    qint64 order = 0;
    for (const auto& i : m_items)
        order = std::max(order, i.order() + 1);
    m_items.append(item.withOrder(order));
    return Unit{};
}

Status<PlaylistStoreError> InMemoryPlaylistStore::appendSegment(const PlaylistSegment& segment,
                                                                const QUuid& itemID)
{
    std::lock_guard guard(m_lock);
    for (auto& item : m_items) {
        if (item.id() == itemID) {
            item = item.appending(segment);
            return Unit{};
        }
    }
    return fail(PlaylistStoreError::itemNotFound());
}

Status<PlaylistStoreError> InMemoryPlaylistStore::updateEstimatedDuration(const QUuid& segmentID,
                                                                          double seconds)
{
    std::lock_guard guard(m_lock);
    for (auto& item : m_items) {
        const auto& segments = item.segments();
        if (std::any_of(segments.begin(), segments.end(),
                        [&](const PlaylistSegment& s) { return s.id == segmentID; })) {
            item = item.updatingSegment(segmentID, seconds);
            return Unit{};
        }
    }
    return fail(PlaylistStoreError::itemNotFound());
}

Result<PlaylistSnapshot, PlaylistStoreError> InMemoryPlaylistStore::reorderItems(const QList<QUuid>& itemIDs)
{
    std::lock_guard guard(m_lock);
    auto reordered = reorderedItems(m_items, itemIDs);
    if (!reordered)
        return fail(reordered.error());
    m_items = std::move(reordered).value();
    return snapshot();
}

Result<PlaylistSnapshot, PlaylistStoreError>
InMemoryPlaylistStore::removeItems(const QSet<QUuid>& itemIDs,
                                   const std::optional<PlaylistPlaybackLocation>& currentLocation)
{
    std::lock_guard guard(m_lock);
    QList<PlaylistItem> kept;
    for (const auto& item : m_items)
        if (!itemIDs.contains(item.id()))
            kept.append(item);
    kept = sortedByOrder(std::move(kept));
    for (qsizetype i = 0; i < kept.size(); ++i)
        kept[i] = kept[i].withOrder(i);
    m_items = std::move(kept);
    m_location = validatedLocation(currentLocation);
    return snapshot();
}

Result<PlaylistSnapshot, PlaylistStoreError>
InMemoryPlaylistStore::restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& orderedItemIDs,
                                    const std::optional<PlaylistPlaybackLocation>& currentLocation)
{
    std::lock_guard guard(m_lock);
    auto merged = restoredItems(m_items, items, orderedItemIDs);
    if (!merged)
        return fail(merged.error());
    m_items = std::move(merged).value();
    m_location = validatedLocation(currentLocation);
    return snapshot();
}

Status<PlaylistStoreError>
InMemoryPlaylistStore::saveLocation(const std::optional<PlaylistPlaybackLocation>& location)
{
    std::lock_guard guard(m_lock);
    if (!location)
        m_location.reset();
    else if (validatedLocation(location))
        m_location = location;
    return Unit{};
}

std::optional<PlaylistPlaybackLocation>
InMemoryPlaylistStore::validatedLocation(const std::optional<PlaylistPlaybackLocation>& location) const
{
    if (!location)
        return std::nullopt;
    const auto item = std::find_if(m_items.begin(), m_items.end(),
                                   [&](const PlaylistItem& i) { return i.id() == location->itemID; });
    if (item == m_items.end())
        return std::nullopt;
    const auto& segments = item->segments();
    const bool holds = std::any_of(segments.begin(), segments.end(),
                                   [&](const PlaylistSegment& s) { return s.id == location->segmentID; });
    return holds ? location : std::nullopt;
}

} // namespace vz
