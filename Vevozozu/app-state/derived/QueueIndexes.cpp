#include "Vevozozu/app-state/derived/QueueIndexes.h"

#include "Vevozozu/app-state/detail/Observable.h"

namespace vz {

namespace {

// Text inspection compares texts as text: canonically equivalent spellings are the same text.
bool sameText(const QString& a, const QString& b)
{
    return ObservationEquality<QString>::equal(a, b);
}

// The same stored row is the same text unread; otherwise both are read back, and one that cannot be
// differs from everything.
bool sameText(const PlaylistText& a, const PlaylistText& b)
{
    if (a.isSameAs(b))
        return true;
    const auto left = a.load();
    const auto right = b.load();
    return left && right && sameText(*left, *right);
}

bool sameText(const std::optional<PlaylistText>& a, const std::optional<PlaylistText>& b)
{
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

template <class Value> void insertFirst(QHash<QUuid, Value>& index, const QUuid& key, const Value& value)
{
    if (!index.contains(key))
        index.insert(key, value);
}

bool chunksMatchForTextInspection(const QList<QueueItemPlaybackChunk>& a,
                                  const QList<QueueItemPlaybackChunk>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || !sameText(a[i].text, b[i].text) ||
            a[i].retainedWordTiming != b[i].retainedWordTiming)
            return false;
    return true;
}

bool itemsMatchForTextInspection(const QueueItem& a, const QueueItem& b)
{
    return a.id == b.id && sameText(a.title, b.title) && a.source == b.source &&
           sameText(a.modelName, b.modelName) && a.estimatedDurationSeconds == b.estimatedDurationSeconds &&
           sameText(a.fullText, b.fullText) && sameText(a.originalSourceText, b.originalSourceText) &&
           a.sourceContext == b.sourceContext &&
           chunksMatchForTextInspection(a.playbackChunks, b.playbackChunks);
}

bool lacksMeasuredDuration(const QueueItem& item)
{
    if (item.playbackChunks.isEmpty())
        return true;
    for (const auto& chunk : item.playbackChunks)
        if (!chunk.actualDurationSeconds)
            return true;
    return false;
}

} // namespace

QHash<QUuid, QueueItem> queueItemIndex(const QList<QueueItem>& items)
{
    QHash<QUuid, QueueItem> index;
    index.reserve(items.size());
    for (const auto& item : items)
        insertFirst(index, item.id, item);
    return index;
}

QueueTransportMetrics queueTransportMetrics(const QList<QueueItem>& items)
{
    QueueTransportMetrics metrics;
    for (const auto& item : items) {
        const double duration = item.resolvedDurationSeconds();
        metrics.totalDurationSeconds += duration;
        switch (item.playbackState) {
        case PlaybackTimelineState::past:
            metrics.pastDurationSeconds += duration;
            continue;
        case PlaybackTimelineState::playing:
            if (!metrics.firstPlayingItemID)
                metrics.firstPlayingItemID = item.id;
            break;
        case PlaybackTimelineState::upNext:
            if (!metrics.nextQueuedItemID)
                metrics.nextQueuedItemID = item.id;
            break;
        }
        metrics.hasActiveTimelinePlayback = true;
        if (!metrics.hasApproximateRemainingDuration && lacksMeasuredDuration(item))
            metrics.hasApproximateRemainingDuration = true;
    }
    return metrics;
}

QueueItemGrouping queueItemGrouping(const QList<QueueItem>& items,
                                    const QHash<QUuid, QUuid>& playlistItemIDBySegmentID)
{
    QueueItemGrouping grouping;
    grouping.groupIndexByItemID.reserve(items.size());
    std::optional<QUuid> currentKey;
    for (const auto& item : items) {
        const QUuid key = playlistItemIDBySegmentID.value(item.id, item.id);
        if (!currentKey || *currentKey != key) {
            grouping.groups.append(QueueItemGroup{item.id, {}});
            currentKey = key;
        }
        grouping.groups.last().items.append(item);
        insertFirst(grouping.groupIndexByItemID, item.id, grouping.groups.size() - 1);
    }
    return grouping;
}

bool queueItemsMatchForTextInspection(const QList<QueueItem>& previous, const QList<QueueItem>& current)
{
    if (previous.size() != current.size())
        return false;
    if (previous.constData() == current.constData())
        return true;
    for (qsizetype i = 0; i < previous.size(); ++i)
        if (!itemsMatchForTextInspection(previous[i], current[i]))
            return false;
    return true;
}

QHash<QUuid, qsizetype> playlistItemPositions(const QList<PlaylistItem>& items)
{
    QHash<QUuid, qsizetype> positions;
    positions.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        insertFirst(positions, items[i].id(), i);
    return positions;
}

namespace {
qsizetype segmentCount(const QList<PlaylistItem>& items)
{
    qsizetype count = 0;
    for (const auto& item : items)
        count += item.segments().size();
    return count;
}
} // namespace

QHash<QUuid, QUuid> playlistItemIDsBySegmentID(const QList<PlaylistItem>& items)
{
    QHash<QUuid, QUuid> owners;
    owners.reserve(segmentCount(items));
    for (const auto& item : items)
        for (const auto& segment : item.segments())
            insertFirst(owners, segment.id, item.id());
    return owners;
}

QHash<QUuid, PlaylistSegment> playlistSegmentsByID(const QList<PlaylistItem>& items)
{
    QHash<QUuid, PlaylistSegment> segments;
    segments.reserve(segmentCount(items));
    for (const auto& item : items)
        for (const auto& segment : item.segments())
            insertFirst(segments, segment.id, segment);
    return segments;
}

} // namespace vz
