#pragma once
// The Playlist as loaded from its store, the lookups derived from it (rebuilt by the change hook of
// playlistItems, installed by AppState), the visible durations, the cursor and its persistence, the
// selection and the undo and redo stacks. The Playlist operations keep their own tasks and counters.
//
// playlistNotSavingNotice is empty while new reads are stored somewhere that lasts. Otherwise (the
// Playlist file did not open, or there is no app storage) it is the sentence the popover and the Playlist
// window show; its writers are the composition root, at start, and the Playlist operations' load.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/playlist/PlaylistEditHistoryEntry.h"
#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

namespace vz {

using PlaylistVisibleDurations = QHash<QUuid, double>;
using PlaylistEditHistory = QList<PlaylistEditHistoryEntry>;

class Playlist : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QList<PlaylistItem>, playlistItems, setPlaylistItems)
    VZ_OBSERVABLE(PlaylistVisibleDurations, playlistVisibleDurationByItemID,
                  setPlaylistVisibleDurationByItemID)
    VZ_OBSERVABLE(std::optional<PlaylistPlaybackLocation>, currentPlaylistLocation,
                  setCurrentPlaylistLocation)
    VZ_OBSERVABLE(bool, hasLoadedPersistedPlaylist, setHasLoadedPersistedPlaylist)
    VZ_OBSERVABLE(std::optional<QUuid>, selectedPlaylistItemID, setSelectedPlaylistItemID)
    VZ_OBSERVABLE(PlaylistEditHistory, playlistEditUndoStack, setPlaylistEditUndoStack)
    VZ_OBSERVABLE(PlaylistEditHistory, playlistEditRedoStack, setPlaylistEditRedoStack)
    VZ_OBSERVABLE(bool, isApplyingPlaylistEdit, setIsApplyingPlaylistEdit)
    VZ_OBSERVABLE(bool, playlistCacheCleanupNeedsRetry, setPlaylistCacheCleanupNeedsRetry)
    VZ_OBSERVABLE(std::optional<PlaylistHistorySelectionChange>, playlistHistorySelectionChange,
                  setPlaylistHistorySelectionChange)
    VZ_OBSERVABLE(QString, playlistNotSavingNotice, setPlaylistNotSavingNotice)

public:
    using QObject::QObject;

    // New reads outlive the run: nothing that exists only in the Playlist may be let go of elsewhere.
    bool isPlaylistDurable() const { return playlistNotSavingNotice().isEmpty(); }

    // Lookups; an id that is not in the Playlist gives nothing.
    std::optional<qsizetype> playlistItemPosition(const QUuid& itemID) const;
    std::optional<QUuid> playlistItemID(const QUuid& segmentID) const;
    std::optional<PlaylistSegment> playlistSegment(const QUuid& segmentID) const;
    // The position of the Playlist item that holds the queue item's segment, and the item count. The id is
    // looked up as a segment only.
    std::optional<ReadNowOverlayQueueNavigationPosition>
    playlistPositionAndCount(const std::optional<QUuid>& queueItemID) const;

    // Publishes a new duration of one segment without disturbing the rest of the Playlist state: the item
    // at the position is replaced as an in-place change while isPublishingTargetedDurationUpdate() is set
    // (observers hear of it, the hook only drops the queue grouping), then that one segment is stored.
    void publishTargetedSegmentUpdate(qsizetype position, PlaylistItem updatedItem, const QUuid& segmentID);
    // Set while the Playlist publishes one segment's new duration; the hook then keeps the lookups.
    bool isPublishingTargetedDurationUpdate() const { return m_isPublishingTargetedDurationUpdate; }

    // The change hook's rebuild of the lookups from the items.
    void replaceLookups(QHash<QUuid, qsizetype> positionByItemID, QHash<QUuid, QUuid> itemIDBySegmentID,
                        QHash<QUuid, PlaylistSegment> segmentByID);
    // Each segment's Playlist item, for grouping queue items by the item they came from.
    const QHash<QUuid, QUuid>& playlistItemIDBySegmentID() const { return m_itemIDBySegmentID; }

private:
    bool m_isPublishingTargetedDurationUpdate = false;
    QHash<QUuid, qsizetype> m_positionByItemID;
    QHash<QUuid, QUuid> m_itemIDBySegmentID;
    QHash<QUuid, PlaylistSegment> m_segmentByID;
};

} // namespace vz
