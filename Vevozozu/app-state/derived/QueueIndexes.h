#pragma once
// The lookups and views built from the queue and Playlist lists by their change hooks: whole rebuilds, a
// dictionary created at its final size, the first occurrence of a repeated key winning; plus the check of
// whether two queue lists differ in what text inspection shows.

#include "Vevozozu/app-state/records/QueueTransport.h"
#include "Vevozozu/playlist/PlaylistItem.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace vz {

QHash<QUuid, QueueItem> queueItemIndex(const QList<QueueItem>& items);

// One pass: active playback, the first playing and the first upNext item, total and past durations, and
// whether some item that is not past lacks a measured duration.
QueueTransportMetrics queueTransportMetrics(const QList<QueueItem>& items);

// Runs of consecutive items of one Playlist item (an item's key: the Playlist item of its segment, else
// its own id); each group's id is its first item's.
QueueItemGrouping queueItemGrouping(const QList<QueueItem>& items,
                                    const QHash<QUuid, QUuid>& playlistItemIDBySegmentID);

// Same length, and pairwise equal in the fields text inspection projects (id, title, source, model name,
// estimated duration, texts, source context, and per chunk its id, text and retained word timing).
bool queueItemsMatchForTextInspection(const QList<QueueItem>& previous, const QList<QueueItem>& current);

QHash<QUuid, qsizetype> playlistItemPositions(const QList<PlaylistItem>& items);
QHash<QUuid, QUuid> playlistItemIDsBySegmentID(const QList<PlaylistItem>& items);
QHash<QUuid, PlaylistSegment> playlistSegmentsByID(const QList<PlaylistItem>& items);

} // namespace vz
