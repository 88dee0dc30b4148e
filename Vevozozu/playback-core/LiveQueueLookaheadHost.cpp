#include "Vevozozu/playback-core/LiveQueueLookaheadHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"

namespace vz {

void LiveQueueLookaheadHost::applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                                const PreparedAudioChunk& preparedChunk)
{
    d.timeline.applyPreparedChunk(itemID, chunkIndex, preparedChunk);
}

void LiveQueueLookaheadHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    d.timeline.insertQueueItem(item, position);
}

QueueItem LiveQueueLookaheadHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return d.timeline.queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> LiveQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return d.timeline.resolveInvalidatedVoice(std::move(item));
}

double LiveQueueLookaheadHost::currentPlaybackBaseOffsetSeconds()
{
    return d.state.timeline().currentPlaybackBaseOffsetSeconds();
}

double LiveQueueLookaheadHost::overlayClockElapsedSeconds()
{
    return PlayerClock::overlayClockElapsedSeconds(d.state);
}

Task<QueueItem> LiveQueueLookaheadHost::hydrateQueueItemFromPlaylistAudioCache(QueueItem item)
{
    return d.playlist.hydratedLookaheadQueueItem(std::move(item));
}

void LiveQueueLookaheadHost::refreshReadNowOverlayQueueState()
{
    OverlayTexts::refreshReadNowOverlayQueueState(d.state);
}

QString LiveQueueLookaheadHost::refreshReadNowOverlayProgressLabels()
{
    return OverlayTexts::refreshReadNowOverlayProgressLabels(d.state);
}

} // namespace vz
