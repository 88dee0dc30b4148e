#pragma once
// The idle player's transport: while nothing plays, the Playlist at its saved position as a queue (the
// current Playlist item's queue items, then one item per segment of every later Playlist item), with its
// grouping, metrics, current item and the seconds already played of it.

#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"

namespace vz {

class AppState;

namespace IdleTransport {

// Builds the base items from the Playlist item the idle player shows and its queue items, then the
// transport; clears both while a timeline plays or when the Playlist location is not on that item.
void setIdleReadNowTransportBaseItems(AppState& state, const PlaylistItem& item,
                                      const QList<QueueItem>& items);
void refreshIdleReadNowTransport(AppState& state);
void clearIdleReadNowTransport(AppState& state);
// The queue item of one segment of a later Playlist item, referring to the segment's texts; none when its
// title has to come from its text and that cannot be read back from the Playlist's store.
std::optional<QueueItem> makeIdleQueueItem(const AppState& state, const PlaylistItem& item,
                                           const PlaylistSegment& segment);
// Seconds already played of an item at a Playlist location, with the location's chunk clamped to c; none
// of a finished item, which Play starts again from its beginning.
double playedSeconds(const QueueItem& item, qint64 chunkIndex, const PlaylistPlaybackLocation& location);

} // namespace IdleTransport
} // namespace vz
