// Measured durations written back to the Playlist.

#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playlist-app/detail/PlaylistStoreCall.h"
#include "platform/async/Async.h"

#include <cmath>

namespace vz {

// Adds up the measured chunk lengths of a read and stores the total as the duration of the segment
// with the same id, first in memory and then, on a spawned task, in the store. One unmeasured
// chunk is enough to leave the old estimate in place.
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
    // Scales back to normal speed: 90 s measured at a multiplier of 1.5 is stored as 135 s. A
    // zero, negative or non-finite multiplier leaves the measured sum as it is.
    const double multiplier = m_cache.items().speedMultiplier(item.id);
    double seconds = measured >= 0 ? measured : 0;
    if (multiplier > 0 && std::isfinite(multiplier))
        seconds *= multiplier; // stored at normal speed
    if (!(seconds > 0) || std::abs(segment->estimatedDurationSeconds - seconds) <= 0.0001)
        return;
    // segment and items refer into the Playlist's own list, so neither is read after this update.
    playlist.publishTargetedSegmentUpdate(position, items[position].updatingSegment(item.id, seconds),
                                          item.id);
    const std::shared_ptr<PlaylistStoring> store = m_store;
    // The lambda captures nothing and takes its values as parameters, which are kept in the
    // coroutine frame. Captures would live in the temporary lambda object and be gone once the
    // coroutine resumes.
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

} // namespace vz
