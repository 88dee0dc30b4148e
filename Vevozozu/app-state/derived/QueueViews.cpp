#include "Vevozozu/app-state/derived/QueueViews.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/derived/QueueIndexes.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz::QueueViews {

namespace {

std::optional<QueueItem> lookUp(const QHash<QUuid, QueueItem>& items, const std::optional<QUuid>& id)
{
    if (!id)
        return std::nullopt;
    const auto it = items.constFind(*id);
    if (it == items.constEnd())
        return std::nullopt;
    return *it;
}

const IdleReadNowTransport* activeIdleTransport(const AppState& state)
{
    return isIdleReadNowTransportActive(state) ? &*state.playerTransport().idleReadNowTransport() : nullptr;
}

} // namespace

bool isIdleReadNowTransportActive(const AppState& state)
{
    if (state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        return false;
    const auto& request = state.playerTransport().idleHugeReadingRequest();
    return request && request->snapshot.source == TextInspectionPanelSource::queue &&
           state.playerTransport().idleReadNowTransport().has_value();
}

const QList<QueueItem>& readNowTransportItems(const AppState& state)
{
    const auto* idle = activeIdleTransport(state);
    return idle ? idle->items : state.queue().queueItems();
}

const QHash<QUuid, QueueItem>& readNowTransportItemsByID(const AppState& state)
{
    const auto* idle = activeIdleTransport(state);
    return idle ? idle->itemsByID : state.queue().queueItemsByID();
}

const QueueTransportMetrics& readNowTransportMetrics(const AppState& state)
{
    const auto* idle = activeIdleTransport(state);
    return idle ? idle->metrics : state.queue().queueTransportMetrics();
}

std::optional<QueueItem> currentQueueItem(const AppState& state)
{
    const Queue& queue = state.queue();
    if (const auto& current = state.timeline().currentPlaybackItemID())
        return lookUp(queue.queueItemsByID(), current);
    return lookUp(queue.queueItemsByID(), queue.queueTransportMetrics().firstPlayingItemID);
}

std::optional<QueueItem> nextQueuedItem(const AppState& state)
{
    return lookUp(state.queue().queueItemsByID(), state.queue().queueTransportMetrics().nextQueuedItemID);
}

const QueueItemGrouping& liveQueueItemGrouping(const AppState& state)
{
    const Queue& queue = state.queue();
    return queue.liveGrouping(
        [&] { return queueItemGrouping(queue.queueItems(), state.playlist().playlistItemIDBySegmentID()); });
}

const QueueItemGrouping& displayedQueueItemGrouping(const AppState& state)
{
    const auto* idle = activeIdleTransport(state);
    return idle ? idle->grouping : liveQueueItemGrouping(state);
}

const QList<QueueItemGroup>& liveQueueItemGroups(const AppState& state)
{
    return displayedQueueItemGrouping(state).groups;
}

double liveQueueTotalDurationSeconds(const AppState& state)
{
    return readNowTransportMetrics(state).totalDurationSeconds;
}

std::optional<QueueItemGroup> queueItemGroup(const AppState& state, const QUuid& afterItemID)
{
    const QueueItemGrouping& grouping = displayedQueueItemGrouping(state);
    const auto it = grouping.groupIndexByItemID.constFind(afterItemID);
    if (it == grouping.groupIndexByItemID.constEnd() || *it + 1 >= grouping.groups.size())
        return std::nullopt;
    return grouping.groups[*it + 1];
}

std::optional<QueueItem> displayedQueueItem(const AppState& state)
{
    if (const auto* idle = activeIdleTransport(state))
        return idle->currentItem();
    return currentQueueItem(state);
}

const QueueItemGroup* displayedQueueItemGroup(const AppState& state)
{
    const auto item = displayedQueueItem(state);
    return item ? displayedQueueItemGrouping(state).group(item->id) : nullptr;
}

double readNowElapsedSeconds(const AppState& state)
{
    if (const auto* idle = activeIdleTransport(state))
        return idle->currentMessageElapsedSeconds;
    return state.timeline().currentPlaybackBaseOffsetSeconds() +
           PlayerClock::overlayClockElapsedSeconds(state);
}

} // namespace vz::QueueViews
