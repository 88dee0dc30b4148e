#pragma once
// The views of a list of queue items that the player draws: the transport metrics, and the grouping of
// consecutive items that play one Playlist item.

#include "Vevozozu/playlist/QueueItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

struct QueueTransportMetrics {
    bool hasActiveTimelinePlayback = false; // some item is playing or up next
    std::optional<QUuid> firstPlayingItemID;
    std::optional<QUuid> nextQueuedItemID; // the first upNext item, wherever the playing one stands
    double totalDurationSeconds = 0;
    double pastDurationSeconds = 0;
    // Some item that is not past has no chunks, or a chunk without a measured duration.
    bool hasApproximateRemainingDuration = false;

    bool operator==(const QueueTransportMetrics&) const = default;
};

struct QueueItemGroup {
    QUuid id; // the id of its first item
    QList<QueueItem> items;

    bool operator==(const QueueItemGroup&) const = default;

    // "Playlist Read" without items; else the first item's source label, or its title without a source.
    QString title() const;
    // "Unknown Source" without items; else the first item's source display label, or its kind's name.
    QString sourceLabel() const;
};

struct QueueItemGrouping {
    QList<QueueItemGroup> groups;
    QHash<QUuid, qsizetype> groupIndexByItemID;

    bool operator==(const QueueItemGrouping&) const = default;

    const QueueItemGroup* group(const QUuid& itemID) const;
};

// The source title of a context: for the Zen browser its trimmed window title when there is one, else
// the trimmed display name, else the bundle identifier as stored.
QString readSourceGroupingKey(const ReadSourceContext& context);

} // namespace vz
