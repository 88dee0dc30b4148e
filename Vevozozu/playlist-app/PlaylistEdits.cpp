// Removing, clearing and reordering the Playlist, undo and redo, and the live queue and saved replay
// audio kept in step with those edits.

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include "Vevozozu/playlist-app/detail/PlaylistStoreCall.h"
#include "platform/async/Async.h"

namespace vz {

namespace {

// Bounds the undo stack only. Redo entries come from that stack, one for each undo.
constexpr qsizetype maximumUndoSteps = 20;

QList<QUuid> itemIDs(const QList<PlaylistItem>& items)
{
    QList<QUuid> ids;
    ids.reserve(items.size());
    for (const PlaylistItem& item : items)
        ids.append(item.id());
    return ids;
}

// The live queue and the replay-audio cache are keyed by segment id, while edits name Playlist
// items. Removed or restored items are translated here before either of them is told.
QSet<QUuid> segmentIDs(const QList<PlaylistItem>& items)
{
    QSet<QUuid> ids;
    for (const PlaylistItem& item : items)
        for (const PlaylistSegment& segment : item.segments())
            ids.insert(segment.id);
    return ids;
}

// Prefix and suffix bring their own spaces: "Removed " and " from the Playlist." with 1 give
// "Removed 1 item from the Playlist.", with 3 "Removed 3 items from the Playlist."
QString countedItems(const char* prefix, qsizetype count, const char* suffix)
{
    return count == 1 ? QString::fromUtf8(prefix) + QStringLiteral("1 item") + QString::fromUtf8(suffix)
                      : QString::fromUtf8(prefix) + QString::number(count) + QStringLiteral(" items") +
                            QString::fromUtf8(suffix);
}

// The next item after the anchor that stays, else the one before it.
std::optional<PlaylistItem> nearestSurvivingPlaylistItem(const std::optional<QUuid>& anchorID,
                                                         const QSet<QUuid>& removing,
                                                         const QList<PlaylistItem>& items)
{
    if (!anchorID)
        return std::nullopt;
    // The list has to be the one from before the removal, since an anchor that is not found in it
    // gives no neighbour at all.
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].id() == *anchorID) {
            anchor = i;
            break;
        }
    if (anchor < 0)
        return std::nullopt;
    // With items A B C D and anchor B, removing B and C gives D; removing B, C and D finds nothing
    // ahead and gives A.
    for (qsizetype i = anchor + 1; i < items.size(); ++i)
        if (!removing.contains(items[i].id()))
            return items[i];
    for (qsizetype i = anchor - 1; i >= 0; --i)
        if (!removing.contains(items[i].id()))
            return items[i];
    return std::nullopt;
}

} // namespace

// This flag is the lock between edits: removing, clearing, reordering, undo and redo return false
// while it is set. It stays set across their waits, so a path that ends with the object still
// alive has to reach endEdit, or no later edit can start.
void PlaylistOperations::beginEdit()
{
    m_state.playlist().setIsApplyingPlaylistEdit(true);
}

void PlaylistOperations::endEdit()
{
    m_state.playlist().setIsApplyingPlaylistEdit(false);
}

// Trims from the front, so the oldest step goes first: a 21st entry pushes out entry 0. The redo
// stack is left alone because redo pushes through here too; new edits empty it themselves.
void PlaylistOperations::pushPlaylistEditUndoEntry(PlaylistEditHistoryEntry entry)
{
    m_state.playlist().playlistEditUndoStackField().change([&](PlaylistEditHistory& stack) {
        stack.append(std::move(entry));
        if (stack.size() > maximumUndoSteps)
            stack.remove(0, stack.size() - maximumUndoSteps);
    });
}

// Turns the host's stop callback into something to await. The result is true only when the stop
// was accepted, has finished, and this object still exists, so a caller that gets false must check
// its own lifetime handle before touching members.
Task<bool> PlaylistOperations::waitForExplicitStop()
{
    const auto alive = m_lifetime.weak();
    bool declined = false;
    co_await withCompletion<void>([&](Completion<void> done) {
        // A declined stop never runs the callback, so the wait is resumed here by hand; otherwise
        // the coroutine would stay suspended for good.
        if (!m_host->performExplicitReadNowStop([done] { done.resume(); })) {
            declined = true;
            done.resume();
        }
    });
    co_return !declined && alive;
}

// Runs a partial removal under the edit flag and records it for undo. The result is false when
// another edit is running, when none of the ids is in the Playlist, or when the removal does not
// go through.
Task<bool> PlaylistOperations::removePlaylistItems(QSet<QUuid> ids)
{
    Playlist& playlist = m_state.playlist();
    if (playlist.isApplyingPlaylistEdit())
        co_return false;
    beginEdit();
    const auto alive = m_lifetime.weak();
    auto record = co_await performPlaylistRemoval(std::move(ids), false);
    // Once the object is gone its members are too, so this exit leaves the edit flag alone. The
    // other coroutines here follow the same rule after each wait.
    if (!alive)
        co_return false;
    if (record) {
        // A new edit empties the redo stack, because its entries were recorded against a Playlist
        // that has now changed.
        pushPlaylistEditUndoEntry(PlaylistEditHistoryEntry::removal(std::move(*record)));
        playlist.setPlaylistEditRedoStack({});
    }
    endEdit();
    co_return record.has_value();
}

Task<bool> PlaylistOperations::clearPlaylist()
{
    Playlist& playlist = m_state.playlist();
    if (playlist.isApplyingPlaylistEdit() || playlist.playlistItems().isEmpty())
        co_return false;
    beginEdit();
    // The clearing flag and the signal go out before the first wait, so they already hold while
    // pending submissions finish.
    m_isClearingPlaylist = true;
    emit clearStarted();
    m_state.capture().endActiveBookReadingSession();
    const auto alive = m_lifetime.weak();
    co_await waitForPlaylistSubmissions();
    if (!alive)
        co_return false;
    // The ids are read only after the wait, so an item that a submission added in the meantime is
    // cleared as well.
    const QList<QUuid> all = itemIDs(playlist.playlistItems());
    QSet<QUuid> everything(all.begin(), all.end());
    auto record = co_await performPlaylistRemoval(std::move(everything), true);
    if (!alive)
        co_return false;
    if (record) {
        pushPlaylistEditUndoEntry(PlaylistEditHistoryEntry::clear(std::move(*record)));
        playlist.setPlaylistEditRedoStack({});
    }
    // Reached after success and failure alike, so a clear that the store refused does not leave
    // the clearing flag or the edit lock set.
    m_isClearingPlaylist = false;
    endEdit();
    co_return record.has_value();
}

// Shared by removal, clear and redo; the caller holds the edit flag and keeps the returned record
// for undo. The store goes first, then playback stops if it must, and only then do the Playlist,
// queue and cache in memory change. A store error therefore leaves memory as it was.
Task<std::optional<PlaylistRemovalHistoryEntry>>
PlaylistOperations::performPlaylistRemoval(QSet<QUuid> requested, bool clearsAll)
{
    Playlist& playlist = m_state.playlist();
    // A copy, because the search for a new selection still needs the old list after
    // setPlaylistItems has replaced it.
    const QList<PlaylistItem> before = playlist.playlistItems();
    QSet<QUuid> existing;
    QList<PlaylistItem> removedItems;
    // Requested ids that are not in the Playlist drop out here, and the removed items are kept in
    // Playlist order whatever order the set has.
    for (const PlaylistItem& item : before)
        if (requested.contains(item.id())) {
            existing.insert(item.id());
            removedItems.append(item);
        }
    if (existing.isEmpty())
        co_return std::nullopt;
    const QList<QUuid> idsBefore = itemIDs(before);
    const QSet<QUuid> removedSegments = segmentIDs(removedItems);
    const auto cursor = playlist.currentPlaylistLocation();
    const bool currentRemoved = cursor && existing.contains(cursor->itemID);
    std::optional<PlaylistItem> replacement;
    // The location the store is to keep: the old cursor if its item stays, otherwise the first
    // segment of the replacement. Removing B from A B C with the cursor in B hands over the start
    // of C. It is empty when nothing survives or the replacement has no segments.
    std::optional<PlaylistPlaybackLocation> handedOver = cursor;
    if (currentRemoved) {
        replacement = nearestSurvivingPlaylistItem(cursor->itemID, existing, before);
        handedOver.reset();
        if (replacement && !replacement->segments().isEmpty())
            handedOver = PlaylistPlaybackLocation{
                replacement->id(), replacement->segments().front().id, 0, 0, std::nullopt, std::nullopt};
    }
    // Removing items other than the current one lets playback go on; only losing the current item
    // or clearing everything stops it.
    const bool stopsPlayback =
        (currentRemoved || clearsAll) && m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback;

    const auto alive = m_lifetime.weak();
    const std::shared_ptr<PlaylistStoring> store = m_store;
    // The lambda takes copies, including the shared pointer, so the store outlives the call even
    // if this object is destroyed while the coroutine waits.
    auto remove = playlistStoreCall(
        m_storeLane, [store, existing, handedOver] { return store->removeItems(existing, handedOver); });
    auto snapshot = co_await std::move(remove);
    if (!alive)
        co_return std::nullopt;
    if (!snapshot) {
        m_state.status().setInteractionStatus(
            QStringLiteral("Could not remove the selected Playlist items: ") +
            snapshot.error().description());
        co_return std::nullopt;
    }
    co_await m_host->waitForExplicitPlaybackStop();
    if (!alive)
        co_return std::nullopt;
    // Playback is checked again because a stop that was already pending may have ended it during
    // the wait above, and then no second stop is asked for.
    if (stopsPlayback && m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
        if (!co_await waitForExplicitStop()) {
            // The store has removed the items already: memory follows it rather than keep what is gone.
            if (alive) {
                playlist.setPlaylistItems(snapshot.value().items);
                playlist.setCurrentPlaylistLocation(snapshot.value().currentLocation);
            }
            co_return std::nullopt;
        }
    }
    // A cursor write still waiting was made for the Playlist before the removal, so it is dropped.
    // A cursor that survives is written again at the end.
    m_cursorPersistenceTask.cancel();
    m_cursorPersistenceTask = {};
    std::optional<PlaylistPlaybackLocation> keep;
    if (currentRemoved) {
        // The timeline is cleared here only when no stop was called for; in the other case
        // playback has already been stopped above.
        if (!stopsPlayback && m_partsBelow)
            m_timeline.clearTimelinePlaybackState();
    } else {
        forgetRemovedQueueItems(removedSegments);
        // The cursor is read afresh instead of reusing the one from the start, since playback may
        // have moved it during the waits.
        keep = playlist.currentPlaylistLocation();
    }
    playlist.setPlaylistItems(snapshot.value().items);
    // A surviving cursor wins over the store's answer, which was given before the waits. If the
    // current item was removed, keep is empty and the store's location is taken.
    playlist.setCurrentPlaylistLocation(keep ? keep : snapshot.value().currentLocation);
    const auto selected = playlist.selectedPlaylistItemID();
    if (selected && existing.contains(*selected)) {
        // If the current item went too, the selection follows it to the same replacement;
        // otherwise it moves to the neighbour of the selected item itself.
        std::optional<PlaylistItem> next =
            replacement ? replacement : nearestSurvivingPlaylistItem(selected, existing, before);
        playlist.setSelectedPlaylistItemID(next ? std::optional<QUuid>(next->id()) : std::nullopt);
    }
    // With nothing selected, the selection falls back to the item of the store's location, and
    // stays empty if there is none.
    if (!playlist.selectedPlaylistItemID())
        playlist.setSelectedPlaylistItemID(
            snapshot.value().currentLocation ? std::optional<QUuid>(snapshot.value().currentLocation->itemID)
                                             : std::nullopt);
    m_state.playerTransport().setIdleHugeReadingRequest({});
    if (!m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        emit idleReadingChanged(std::nullopt);
    // A clear deletes the whole audio cache, a partial removal only the audio of its own segments.
    // Each branch also sets the final status text.
    if (clearsAll) {
        m_cache.forgetItems(removedSegments);
        clearPlaylistAudioCache();
    } else {
        finishPlaylistRemoval(removedSegments, removedItems.size());
    }
    // Needed only for a surviving cursor: when the current item was removed, the store received
    // the new location together with the removal.
    if (!currentRemoved) {
        co_await flushPlaylistCursorPersistence();
        if (!alive)
            co_return std::nullopt;
    }
    // The full order from before, not just the removed ids, lets undo put each item back between
    // its old neighbours.
    co_return PlaylistRemovalHistoryEntry{removedItems, idsBefore};
}

// Reordering.

Task<std::optional<PlaylistSnapshot>> PlaylistOperations::storePlaylistOrder(QList<QUuid> ids,
                                                                             QString failureMessagePrefix)
{
    const auto alive = m_lifetime.weak();
    const std::shared_ptr<PlaylistStoring> store = m_store;
    auto reorder = playlistStoreCall(m_storeLane, [store, ids] { return store->reorderItems(ids); });
    auto snapshot = co_await std::move(reorder);
    if (!alive)
        co_return std::nullopt;
    if (!snapshot) {
        // The prefix comes without a colon; the colon and the store's reason are added here.
        m_state.status().setInteractionStatus(failureMessagePrefix + QStringLiteral(": ") +
                                              snapshot.error().description());
        co_return std::nullopt;
    }
    co_return std::move(snapshot.value());
}

// Takes only the order from the snapshot and keeps the items as memory has them, since memory may
// be ahead of the store, for example with a duration whose write is still under way. With A B C in
// memory and C A in the snapshot the result is C A B; stored ids unknown to memory are skipped.
void PlaylistOperations::applyReorderedPlaylistSnapshot(const PlaylistSnapshot& snapshot)
{
    Playlist& playlist = m_state.playlist();
    const QList<PlaylistItem>& current = playlist.playlistItems();
    QHash<QUuid, qsizetype> byID;
    for (qsizetype i = 0; i < current.size(); ++i)
        byID.insert(current[i].id(), i);
    QList<PlaylistItem> reordered;
    reordered.reserve(current.size());
    QSet<QUuid> placed;
    for (const PlaylistItem& stored : snapshot.items)
        if (const auto it = byID.constFind(stored.id());
            it != byID.constEnd() && !placed.contains(stored.id())) {
            placed.insert(stored.id());
            reordered.append(current[*it]);
        }
    for (const PlaylistItem& item : current)
        if (!placed.contains(item.id()))
            reordered.append(item);
    // Only items whose number no longer matches their place are rebuilt.
    for (qsizetype i = 0; i < reordered.size(); ++i)
        if (reordered[i].order() != i)
            reordered[i] = reordered[i].withOrder(i);
    playlist.setPlaylistItems(std::move(reordered));
    // While something plays, the queue behind it has to follow the new order; otherwise just the
    // idle reading, if there is one, is announced again.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        rebuildQueueFromCurrentPlaylistItem();
    else if (const auto& request = m_state.playerTransport().idleHugeReadingRequest())
        emit idleReadingChanged(request->presentationID);
}

Task<bool> PlaylistOperations::reorderPlaylist(QList<QUuid> ordered)
{
    Playlist& playlist = m_state.playlist();
    if (playlist.isApplyingPlaylistEdit())
        co_return false;
    const QList<QUuid> current = itemIDs(playlist.playlistItems());
    // Only a true rearrangement is accepted. For A B C, the order C A B passes, while A B C (no
    // change), A B (too short), A A B (duplicate) and A B D (unknown id) are turned away before
    // the store is asked.
    const QSet<QUuid> requestedSet(ordered.begin(), ordered.end());
    if (ordered == current || ordered.size() != current.size() || requestedSet.size() != ordered.size() ||
        requestedSet != QSet<QUuid>(current.begin(), current.end()))
        co_return false;
    beginEdit();
    const auto alive = m_lifetime.weak();
    QString prefix = QStringLiteral("Could not reorder the Playlist");
    const auto snapshot = co_await storePlaylistOrder(ordered, std::move(prefix));
    if (!alive)
        co_return false;
    if (!snapshot) {
        endEdit();
        co_return false;
    }
    applyReorderedPlaylistSnapshot(*snapshot);
    // The entry holds both orders: undo applies the first and redo the second.
    pushPlaylistEditUndoEntry(PlaylistEditHistoryEntry::reorder({current, ordered}));
    playlist.setPlaylistEditRedoStack({});
    m_state.status().setInteractionStatus(QStringLiteral("Reordered the Playlist."));
    endEdit();
    co_return true;
}

// Undo and redo.

bool PlaylistOperations::canUndoPlaylistEdit() const
{
    const Playlist& playlist = m_state.playlist();
    if (playlist.isApplyingPlaylistEdit() || playlist.playlistEditUndoStack().isEmpty())
        return false;
    // While the saved audio of a clear still waits for its cleanup to be retried, that clear
    // cannot be undone. A removal or reorder on top of the stack is not held back by this.
    return !(playlist.playlistCacheCleanupNeedsRetry() &&
             std::holds_alternative<PlaylistEditHistoryEntry::Clear>(
                 playlist.playlistEditUndoStack().back().edit));
}

QString PlaylistOperations::playlistUndoActionTitle() const
{
    const auto& stack = m_state.playlist().playlistEditUndoStack();
    return stack.isEmpty() ? QStringLiteral("Undo") : stack.back().undoActionTitle();
}

QString PlaylistOperations::playlistRedoActionTitle() const
{
    const auto& stack = m_state.playlist().playlistEditRedoStack();
    return stack.isEmpty() ? QStringLiteral("Redo") : stack.back().redoActionTitle();
}

// Fits a recorded order to the Playlist of today. Recorded B A with A B C present gives B A C, so
// items added since go to the end. A duplicate or an item that no longer exists makes the record
// unusable, and the result is empty.
std::optional<QList<QUuid>> PlaylistOperations::resolvedPlaylistOrder(const QList<QUuid>& recorded) const
{
    const Playlist& playlist = m_state.playlist();
    const QSet<QUuid> recordedSet(recorded.begin(), recorded.end());
    if (recordedSet.size() != recorded.size())
        return std::nullopt;
    for (const QUuid& id : recorded)
        if (!playlist.playlistItemPosition(id))
            return std::nullopt;
    QList<QUuid> resolved = recorded;
    for (const PlaylistItem& item : playlist.playlistItems())
        if (!recordedSet.contains(item.id()))
            resolved.append(item.id());
    return resolved;
}

void PlaylistOperations::applyRestoredPlaylistSnapshot(const PlaylistSnapshot& snapshot,
                                                       const QList<PlaylistItem>& restoredItems)
{
    Playlist& playlist = m_state.playlist();
    playlist.setPlaylistItems(snapshot.items);
    playlist.setCurrentPlaylistLocation(snapshot.currentLocation);
    // The restored segments come back under their old ids, so whatever the cache still remembers
    // for those ids is dropped before they can be read again.
    const QSet<QUuid> restored = segmentIDs(restoredItems);
    m_cache.items().forgetOwnEntryWriters(restored);
    m_cache.forgetPlannedPlaylistAudioCacheEntries(restored);
    m_cache.forgetItems(restored);
    // Their saved audio went with the removal.
    m_audioCachePresentation->setAudioStatus(PlaylistAudioCachePresentationStatus::missing, restored);
    m_cache.runPlaylistAudioCacheMaintenanceNow(m_state.executor().wallClock());
    m_state.playerTransport().setIdleHugeReadingRequest({});
    // Restored items may lie after the one that plays, so a live queue is built again to take them
    // in.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        rebuildQueueFromCurrentPlaylistItem();
    else
        emit idleReadingChanged(std::nullopt);
}

Task<bool> PlaylistOperations::applyRecordedPlaylistOrder(QList<QUuid> recorded, QString failureMessagePrefix,
                                                          QString appliedStatus)
{
    // Undo and redo of a reorder both come through here with the edit flag set. On failure this
    // method ends the edit itself; on success the flag stays set, and the caller moves the history
    // entry and then ends the edit.
    const auto alive = m_lifetime.weak();
    const auto resolved = resolvedPlaylistOrder(recorded);
    std::optional<PlaylistSnapshot> snapshot;
    if (resolved)
        snapshot = co_await storePlaylistOrder(*resolved, std::move(failureMessagePrefix));
    if (!alive)
        co_return false;
    if (!snapshot) {
        endEdit();
        co_return false;
    }
    applyReorderedPlaylistSnapshot(*snapshot);
    m_state.status().setInteractionStatus(appliedStatus);
    co_return true;
}

Task<bool> PlaylistOperations::undoPlaylistEdit()
{
    if (!canUndoPlaylistEdit())
        co_return false;
    Playlist& playlist = m_state.playlist();
    // A copy, because the payload references taken from it below are used across waits and after
    // the stack has changed.
    const PlaylistEditHistoryEntry entry = playlist.playlistEditUndoStack().back();
    beginEdit();
    const auto alive = m_lifetime.weak();
    // Runs only after success, so a failed undo leaves its entry on top of the stack to be tried
    // again.
    const auto finish = [&] {
        playlist.playlistEditUndoStackField().change([](PlaylistEditHistory& stack) { stack.removeLast(); });
        playlist.playlistEditRedoStackField().change(
            [&](PlaylistEditHistory& stack) { stack.append(entry); });
        endEdit();
    };
    if (const auto* reorder = std::get_if<PlaylistEditHistoryEntry::Reorder>(&entry.edit)) {
        if (!co_await applyRecordedPlaylistOrder(reorder->payload.orderedItemIDsBeforeReorder,
                                                 QStringLiteral("Could not undo the Playlist reorder"),
                                                 QStringLiteral("Undid the Playlist reorder.")))
            co_return false;
        finish();
        co_return true;
    }
    // A removal and a clear carry the same kind of record, so one restore serves both.
    const PlaylistRemovalHistoryEntry& record =
        std::holds_alternative<PlaylistEditHistoryEntry::Removal>(entry.edit)
            ? std::get<PlaylistEditHistoryEntry::Removal>(entry.edit).payload
            : std::get<PlaylistEditHistoryEntry::Clear>(entry.edit).payload;
    const std::shared_ptr<PlaylistStoring> store = m_store;
    const auto location = playlist.currentPlaylistLocation();
    auto restore = playlistStoreCall(m_storeLane, [store, record, location] {
        return store->restoreItems(record.removedItems, record.orderedItemIDsBeforeRemoval, location);
    });
    auto snapshot = co_await std::move(restore);
    if (!alive)
        co_return false;
    if (!snapshot) {
        m_state.status().setInteractionStatus(QStringLiteral("Could not undo the Playlist removal: ") +
                                              snapshot.error().description());
        endEdit();
        co_return false;
    }
    applyRestoredPlaylistSnapshot(snapshot.value(), record.removedItems);
    playlist.setPlaylistHistorySelectionChange(PlaylistHistorySelectionChange::make(
        PlaylistHistorySelectionChange::Action::restore, playlistItemIDSet(record.removedItems)));
    m_state.status().setInteractionStatus(
        countedItems("Restored ", record.removedItems.size(), " to the Playlist."));
    finish();
    co_return true;
}

Task<bool> PlaylistOperations::redoPlaylistEdit()
{
    Playlist& playlist = m_state.playlist();
    if (playlist.isApplyingPlaylistEdit() || playlist.playlistEditRedoStack().isEmpty())
        co_return false;
    // Copied for the same reason as in undo: the record below refers into it across several waits.
    const PlaylistEditHistoryEntry entry = playlist.playlistEditRedoStack().back();
    beginEdit();
    const auto alive = m_lifetime.weak();
    if (const auto* reorder = std::get_if<PlaylistEditHistoryEntry::Reorder>(&entry.edit)) {
        if (!co_await applyRecordedPlaylistOrder(reorder->payload.orderedItemIDsAfterReorder,
                                                 QStringLiteral("Could not redo the Playlist reorder"),
                                                 QStringLiteral("Redid the Playlist reorder.")))
            co_return false;
        playlist.playlistEditRedoStackField().change([](PlaylistEditHistory& stack) { stack.removeLast(); });
        // This push leaves the remaining redo entries in place, so several steps can be redone in
        // a row.
        pushPlaylistEditUndoEntry(entry);
        endEdit();
        co_return true;
    }
    const bool isClear = std::holds_alternative<PlaylistEditHistoryEntry::Clear>(entry.edit);
    const PlaylistRemovalHistoryEntry& record =
        isClear ? std::get<PlaylistEditHistoryEntry::Clear>(entry.edit).payload
                : std::get<PlaylistEditHistoryEntry::Removal>(entry.edit).payload;
    // Gives back both flags on a redo that cannot go on. The entry stays on the redo stack, since
    // it is taken off only after the removal succeeded.
    const auto refuse = [&] {
        m_isClearingPlaylist = false;
        endEdit();
        return false;
    };
    // Repeats the opening steps of clearPlaylist, and must do so before the items are looked up,
    // because pending submissions can still change the Playlist.
    if (isClear) {
        m_isClearingPlaylist = true;
        emit clearStarted();
        m_state.capture().endActiveBookReadingSession();
        co_await waitForPlaylistSubmissions();
        if (!alive)
            co_return false;
    }
    // Each recorded item has to be present. performPlaylistRemoval ignores unknown ids, so without
    // this check a redo could remove just part of what was recorded.
    for (const PlaylistItem& item : record.removedItems)
        if (!playlist.playlistItemPosition(item.id()))
            co_return refuse();
    // Redoing a clear takes everything the Playlist holds now, including items that were not there
    // the first time.
    QSet<QUuid> ids = playlistItemIDSet(isClear ? playlist.playlistItems() : record.removedItems);
    auto removed = co_await performPlaylistRemoval(std::move(ids), isClear);
    if (!alive)
        co_return false;
    if (!removed)
        co_return refuse();
    playlist.setPlaylistHistorySelectionChange(PlaylistHistorySelectionChange::make(
        PlaylistHistorySelectionChange::Action::remove, playlistItemIDSet(record.removedItems)));
    m_isClearingPlaylist = false;
    playlist.playlistEditRedoStackField().change([](PlaylistEditHistory& stack) { stack.removeLast(); });
    // The fresh record is pushed instead of the old entry, so a later undo restores exactly what
    // was removed this time and the order just before it.
    pushPlaylistEditUndoEntry(isClear ? PlaylistEditHistoryEntry::clear(std::move(*removed))
                                      : PlaylistEditHistoryEntry::removal(std::move(*removed)));
    endEdit();
    co_return true;
}

// The live queue.

void PlaylistOperations::forgetRemovedQueueItems(const QSet<QUuid>& removed)
{
    Queue& queue = m_state.queue();
    if (removed.isEmpty())
        return;
    // If none of the removed segments is queued, it returns early and leaves running navigation
    // and lookahead undisturbed.
    bool any = false;
    for (const QueueItem& item : queue.queueItems())
        if (removed.contains(item.id)) {
            any = true;
            break;
        }
    if (!any)
        return;
    // Navigation and lookahead are cancelled before the queue changes under them; the lookahead
    // starts again below, once queue and cache agree.
    if (m_partsBelow) {
        m_timeline.seek().cancelTimelineNavigation();
        m_lookahead.cancelQueueLookahead();
    }
    QList<QueueItem> kept;
    for (const QueueItem& item : queue.queueItems())
        if (!removed.contains(item.id))
            kept.append(item);
    queue.setQueueItems(std::move(kept));
    TextInspection& inspection = m_state.textInspection();
    PlaylistAudioCacheItems& cache = m_cache.items();
    if (m_partsBelow)
        for (const QUuid& id : removed)
            m_timeline.forgetItemPlayback(id);
    for (const QUuid& id : removed) {
        m_state.diagnostics().forgetDetailedDiagnosticsCapture(id);
        cache.forgetItem(id);
        m_cache.setPlaylistAudioCacheWriteGate(id, nullptr);
    }
    inspection.removeActiveChunkIDMaps(removed);
    cache.forgetOwnEntryWriters(removed);
    m_cache.forgetPlannedPlaylistAudioCacheEntries(removed);
    // Comes after the queue and the cache records have dropped the removed ids, so protection is
    // worked out from what remains.
    m_cache.synchronizeProtection();
    if (m_partsBelow)
        m_lookahead.startQueueLookahead();
    emit playerQueueStateChanged();
}

void PlaylistOperations::rebuildQueueFromCurrentPlaylistItem()
{
    // Builds the queue from the whole current item and all items after it. If B2 plays in an item
    // with segments B1 B2 B3, followed by C1, the queue becomes B1 past, B2 as it was, B3 and C1
    // up next. Items before the current one are left out.
    const auto& playing = m_state.timeline().currentPlaybackItemID();
    if (!playing)
        return;
    const Playlist& playlist = m_state.playlist();
    const auto itemID = playlist.playlistItemID(*playing);
    const auto position = itemID ? playlist.playlistItemPosition(*itemID) : std::nullopt;
    if (!position)
        return;
    const QList<PlaylistItem>& items = playlist.playlistItems();
    qsizetype currentSegment = -1;
    for (qsizetype i = 0; i < items[*position].segments().size(); ++i)
        if (items[*position].segments()[i].id == *playing)
            currentSegment = i;
    // Returns before anything is cancelled or replaced, so a playing segment that is not found
    // leaves the queue as it is.
    if (currentSegment < 0)
        return;
    if (m_partsBelow)
        m_lookahead.cancelQueueLookahead();
    // A reference into the queue's own index, so the loop has to be done with it before
    // setQueueItems is called.
    const QHash<QUuid, QueueItem>& existing = m_state.queue().queueItemsByID();
    QList<QueueItem> rebuilt;
    for (qsizetype p = *position; p < items.size(); ++p) {
        const auto& segments = items[p].segments();
        for (qsizetype s = 0; s < segments.size(); ++s) {
            // A segment that is already queued keeps its item with the chunks and measurements it
            // has; only a new one is made, without chunks.
            const auto it = existing.constFind(segments[s].id);
            auto made = it != existing.constEnd() ? Result<QueueItem, PlaylistStoreError>(*it)
                                                  : makeUnchunkedPlaylistQueueItem(items[p], segments[s]);
            // A read whose text is gone cannot play: the queue goes on without it, and says why.
            if (!made) {
                m_state.status().setInteractionStatus(made.error().description());
                continue;
            }
            QueueItem item = std::move(made).value();
            // The playing item goes over untouched, so rebuilding does not reset its playback
            // state.
            if (item.id != *playing) {
                if (p == *position && s < currentSegment)
                    item.playbackState = PlaybackTimelineState::past;
                else
                    item = item.updatingPlaybackState(PlaybackTimelineState::upNext, std::nullopt);
            }
            rebuilt.append(std::move(item));
        }
    }
    m_state.queue().setQueueItems(std::move(rebuilt));
    m_cache.synchronizeProtection();
    if (m_partsBelow)
        m_lookahead.startQueueLookahead();
    emit playerQueueStateChanged();
}

// Saved replay audio after removals.

void PlaylistOperations::finishPlaylistRemoval(const QSet<QUuid>& removed, qint64 removedItemCount)
{
    if (removed.isEmpty())
        return;
    // A scan already under way saw files that are about to be deleted, so its result must no
    // longer count.
    m_cache.invalidateMaintenanceScan();
    std::optional<QString> firstError;
    if (const auto& store = m_audioCache) {
        // A failed deletion does not end the cleanup: the metadata is still removed, and the first
        // error is kept for the status text.
        if (const auto deleted = store->removeCachedAudio(removed); !deleted)
            firstError = deleted.error().description;
        // The lock covers only the metadata removal and is released at the end of this block,
        // before the metadata is reloaded below.
        std::lock_guard guard(store->metadataLock());
        if (const auto unlisted = store->removeMetadata(removed); !unlisted && !firstError)
            firstError = unlisted.error().description;
    }
    m_cache.items().forgetOwnEntryWriters(removed);
    m_cache.forgetItems(removed);
    m_audioCachePresentation->setAudioStatus(PlaylistAudioCachePresentationStatus::missing, removed);
    m_cache.reloadMetadata(false);
    m_cache.runPlaylistAudioCacheMaintenanceNow(m_state.executor().wallClock());
    // Counts Playlist items, not segments: one removed item with five segments reads as "Removed 1
    // item".
    m_state.status().setInteractionStatus(
        firstError
            ? QStringLiteral(
                  "Playlist items were removed, but some saved replay audio could not be cleaned up: ") +
                  *firstError
            : countedItems("Removed ", removedItemCount, " from the Playlist."));
}

bool PlaylistOperations::clearPlaylistAudioCache()
{
    Playlist& playlist = m_state.playlist();
    m_cache.invalidateMaintenanceScan();
    if (const auto& store = m_audioCache) {
        // On failure it returns before any bookkeeping is forgotten and sets the retry flag, which
        // also keeps canUndoPlaylistEdit from offering the clear.
        if (const auto removed = store->removeAllCachedAudio(); !removed) {
            playlist.setPlaylistCacheCleanupNeedsRetry(true);
            m_state.status().setInteractionStatus(
                QStringLiteral(
                    "Playlist items were cleared, but saved replay audio could not be fully removed: ") +
                removed.error().description + QStringLiteral(". Retry cleanup from the Edit menu."));
            return false;
        }
    }
    // Also reached when there is no audio store, which counts as success. The in-memory records
    // are forgotten only from here on, once no saved audio is left for them to describe.
    playlist.setPlaylistCacheCleanupNeedsRetry(false);
    m_cache.forgetMetadata();
    m_cache.items().forgetAllWrites();
    m_cache.clearPlannedPlaylistAudioCacheEntries();
    m_cache.clearPlaylistAudioCacheWriteGates();
    m_audioCachePresentation->reset();
    m_cache.runPlaylistAudioCacheMaintenanceNow(m_state.executor().wallClock());
    m_state.status().setInteractionStatus(QStringLiteral("Cleared the Playlist and its saved replay audio."));
    return true;
}

} // namespace vz
