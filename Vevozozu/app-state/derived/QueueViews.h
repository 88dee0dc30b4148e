#pragma once
// The views of the queue that the player, the Playlist and text inspection read, computed on every read:
// the idle transport (the player's model of the Playlist while nothing plays) or else the live queue, the
// item playback is on and the one up next, the groups, and where in its item playback stands.

#include "Vevozozu/app-state/records/QueueTransport.h"

#include <QHash>
#include <QList>
#include <optional>

namespace vz {

class AppState;

namespace QueueViews {

// No timeline plays, the idle reading view shows the Playlist, and an idle transport is set.
bool isIdleReadNowTransportActive(const AppState& state);

const QList<QueueItem>& readNowTransportItems(const AppState& state);
const QHash<QUuid, QueueItem>& readNowTransportItemsByID(const AppState& state);
const QueueTransportMetrics& readNowTransportMetrics(const AppState& state);

// The item of the current playback id (none when it left the queue), else the first playing item.
std::optional<QueueItem> currentQueueItem(const AppState& state);
// The first upNext item.
std::optional<QueueItem> nextQueuedItem(const AppState& state);

// The grouping of queueItems, computed on first use and kept until the queue or Playlist changes.
const QueueItemGrouping& liveQueueItemGrouping(const AppState& state);
// The idle transport's grouping while it is active, else the live one.
const QueueItemGrouping& displayedQueueItemGrouping(const AppState& state);
const QList<QueueItemGroup>& liveQueueItemGroups(const AppState& state);
double liveQueueTotalDurationSeconds(const AppState& state);
// The group after the one holding the item; none for the last group or an item in no group.
std::optional<QueueItemGroup> queueItemGroup(const AppState& state, const QUuid& afterItemID);

// The idle transport's current item while it is active (none when its id has no entry), else the
// current queue item.
std::optional<QueueItem> displayedQueueItem(const AppState& state);
const QueueItemGroup* displayedQueueItemGroup(const AppState& state);

// Seconds played of the displayed item: the idle transport's saved position, else the offset of the
// playing item plus the player's clock.
double readNowElapsedSeconds(const AppState& state);

} // namespace QueueViews
} // namespace vz
