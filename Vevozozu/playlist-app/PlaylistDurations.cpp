// Measured durations written back to the Playlist, and the durations its rows show.

#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playlist-app/detail/PlaylistStoreCall.h"
#include "platform/async/Async.h"

#include <cmath>

namespace vz {

namespace {

double clean(double x)
{
    return std::isfinite(x) && x >= 0 ? x : 0;
}

} // namespace

void PlaylistOperations::publishTargetedPlaylistDuration(const QueueItem& item)
{
    // Asked at every chunk of a read: while its last chunk is unmeasured the scan below would find a gap.
    if (item.playbackChunks.isEmpty() || !item.playbackChunks.back().actualDurationSeconds)
        return;
    double measured = 0;
    for (const QueueItemPlaybackChunk& chunk : item.playbackChunks) {
        if (!chunk.actualDurationSeconds)
            return;
        measured += *chunk.actualDurationSeconds;
    }
    Playlist& playlist = m_state.playlist();
    const QList<PlaylistItem>& items = playlist.playlistItems();
    qsizetype position = -1;
    const PlaylistSegment* segment = nullptr;
    for (qsizetype i = 0; i < items.size() && !segment; ++i)
        for (const PlaylistSegment& s : items[i].segments())
            if (s.id == item.id) {
                position = i;
                segment = &s;
                break;
            }
    if (!segment)
        return;
    const double multiplier = m_cache.items().speedMultiplier(item.id);
    double seconds = measured >= 0 ? measured : 0;
    if (multiplier > 0 && std::isfinite(multiplier))
        seconds *= multiplier; // stored at normal speed
    if (!(seconds > 0) || std::abs(segment->estimatedDurationSeconds - seconds) <= 0.0001)
        return;
    playlist.publishTargetedSegmentUpdate(position, items[position].updatingSegment(item.id, seconds),
                                          item.id);
    const std::shared_ptr<PlaylistStoring> store = m_store;
    m_tasks.spawn([](PlaylistOperations* self, WeakLifetime alive, std::shared_ptr<PlaylistStoring> store,
                     QUuid id, double seconds) -> Task<void> {
        auto update = playlistStoreCall(
            self->m_storeLane, [store, id, seconds] { return store->updateEstimatedDuration(id, seconds); });
        const auto updated = co_await std::move(update);
        if (alive && !updated)
            self->m_state.status().setInteractionStatus(QStringLiteral("Playlist duration update failed: ") +
                                                        updated.error().description());
    }(this, m_lifetime.weak(), store, item.id, seconds));
}

PlaylistDurationEstimate PlaylistOperations::playlistVisibleDuration(const PlaylistItem& item) const
{
    const auto& stored = m_state.playlist().playlistVisibleDurationByItemID();
    if (const auto it = stored.constFind(item.id()); it != stored.constEnd())
        return {clean(*it), false};
    PlaylistDurationEstimate total;
    for (const PlaylistSegment& segment : item.segments()) {
        const PlaylistDurationEstimate part = PlaylistRemainingTime::segmentDisplayDuration(m_state, segment);
        total.seconds = clean(total.seconds + part.seconds);
        total.approximate |= part.approximate;
    }
    return total;
}

QList<PlaylistQueueItemCacheHydrationRequest>
PlaylistOperations::visibleDurationRequests(const PlaylistItem& item) const
{
    QList<PlaylistQueueItemCacheHydrationRequest> requests;
    // A segment whose text cannot be read back has no duration to show.
    for (const PlaylistSegment& segment : item.segments())
        if (const auto queueItem = makePlaylistQueueItem(item, segment))
            if (auto request = hydrationRequest(*queueItem))
                requests.append(std::move(request).value());
    return requests;
}

Task<void> PlaylistOperations::hydratePlaylistVisibleDuration(QUuid itemID)
{
    Playlist& playlist = m_state.playlist();
    if (playlist.playlistVisibleDurationByItemID().contains(itemID))
        co_return;
    if (const auto it = m_visibleDurationHydrationTasks.constFind(itemID);
        it != m_visibleDurationHydrationTasks.constEnd()) {
        const TaskHandle<> running = *it;
        co_await running;
        co_return;
    }
    const QUuid token = QUuid::createUuid();
    const TaskHandle<> task = m_tasks.spawn(runVisibleDurationHydration(itemID));
    m_visibleDurationHydrationTasks.insert(itemID, task);
    m_visibleDurationHydrationTokenByItemID.insert(itemID, token);
    const auto alive = m_lifetime.weak();
    try {
        co_await task;
    } catch (const CancellationError&) {
    }
    if (alive && m_visibleDurationHydrationTokenByItemID.value(itemID) == token) {
        m_visibleDurationHydrationTasks.remove(itemID);
        m_visibleDurationHydrationTokenByItemID.remove(itemID);
    }
}

Task<void> PlaylistOperations::runVisibleDurationHydration(QUuid itemID)
{
    const auto alive = m_lifetime.weak();
    const auto findItem = [this, itemID]() -> std::optional<PlaylistItem> {
        const auto position = m_state.playlist().playlistItemPosition(itemID);
        if (!position)
            return std::nullopt;
        return m_state.playlist().playlistItems()[*position];
    };
    const auto item = findItem();
    if (!item)
        co_return;
    const auto requests = visibleDurationRequests(*item);
    const std::shared_ptr<PlaylistAudioCaching> store = m_audioCache;
    if (!store)
        co_return;
    // Manifests are read and checked off the loop; the requests are values. A cancelled pass (its row went
    // away) reads no further manifest.
    const std::stop_token stop = co_await currentStopToken();
    auto totalling = runOnThreadPool([store, requests, stop]() -> std::optional<double> {
        double sum = 0;
        for (const auto& request : requests) {
            if (stop.stop_requested())
                return std::nullopt;
            auto answer = store->validateOriginalCache(request.queueItemID, request.snapshot,
                                                       request.expectedChunks, request.queueItemID);
            if (!answer || !answer.value())
                return std::nullopt;
            const HistoryOriginalCacheValidation& cached = *answer.value();
            if (!cached.missingChunkIndexes.isEmpty() || !cached.wordTimingRecoveryChunkIndexes.isEmpty() ||
                cached.retainedChunks.size() != request.expectedChunks.size())
                return std::nullopt;
            for (const PreparedAudioChunk& chunk : cached.retainedChunks)
                sum += chunk.durationSeconds;
        }
        return sum > 0 ? std::optional<double>(sum) : std::nullopt;
    });
    const std::optional<double> total = co_await totalling;
    // A pass cancelled while it read keeps nothing of what it read.
    if (!alive || !total || stop.stop_requested())
        co_return;
    const auto again = findItem();
    if (!again || visibleDurationRequests(*again) != requests)
        co_return; // the item, its text or the speech settings changed while the cache was read
    m_state.playlist().playlistVisibleDurationByItemIDField().change(
        [&](PlaylistVisibleDurations& durations) { durations.insert(itemID, *total); });
}

void PlaylistOperations::cancelPlaylistVisibleDurationHydration(const QUuid& itemID)
{
    Playlist& playlist = m_state.playlist();
    if (const auto it = m_visibleDurationHydrationTasks.constFind(itemID);
        it != m_visibleDurationHydrationTasks.constEnd())
        it->cancel();
    m_visibleDurationHydrationTasks.remove(itemID);
    m_visibleDurationHydrationTokenByItemID.remove(itemID);
    if (playlist.playlistVisibleDurationByItemID().contains(itemID))
        playlist.playlistVisibleDurationByItemIDField().change(
            [&](PlaylistVisibleDurations& durations) { durations.remove(itemID); });
}

} // namespace vz
