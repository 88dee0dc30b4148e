/*
 * Keeps the Playlist in memory and its store in step: loads it once, tracks the playback cursor,
 * adds reads and steps between items. An added read goes to the store first and enters memory only
 * when that succeeds; the cursor goes the other way, memory at once and the store after a pause.
 * Cursor writes form a chain in which each waits for the one before, and a count of adds in flight
 * lets other operations wait until it is zero. Coroutines take a weak lifetime before they suspend
 * and check it on resuming, since the object may have gone.
 */
#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playlist-app/detail/PlaylistStoreCall.h"
#include "Vevozozu/playlist/InMemoryPlaylistStore.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "platform/async/Async.h"

#include <algorithm>
#include <cmath>

namespace vz {

// At 170 words a minute, 340 words give 340 / 170 × 60 = 120 s. Two words would give about 0.7 s
// and are raised to 1, so an empty text also has a positive length.
double playlistSegmentEstimatedSeconds(const QString& text)
{
    return std::max(double(speechWordCount(text)) / 170.0 * 60.0, 1.0);
}

namespace {

// The store's own cause is returned untouched; only a description is reshaped, because the callers
// set it inside a sentence with their own punctuation.
QString causeOf(const PlaylistStoreError& error)
{
    if (!error.cause.isEmpty())
        return error.cause;
    // A case's own sentence, to go inside another one: "The Playlist item …" becomes "the Playlist item …".
    QString description = error.description();
    // A loop rather than a single chop, so a description ending in "..." loses all three stops.
    while (description.endsWith(u'.'))
        description.chop(1);
    // The second letter is tested so that a leading abbreviation keeps its capitals: "The file"
    // becomes "the file", while "IO failure" stays as it is. The size test comes first because
    // both characters are read.
    if (description.size() > 1 && description[0].isUpper() && description[1].isLower())
        description[0] = description[0].toLower();
    return description;
}

} // namespace

QString playlistNotOpenedNotice(const PlaylistStoreError& error)
{
    return QStringLiteral("New reads are not being saved: the Playlist file could not be opened (") +
           causeOf(error) + QStringLiteral(").");
}

QString playlistReadOnlyNotice()
{
    return QStringLiteral("New reads are not being saved: the Playlist file is read-only.");
}

QString playlistRefusalText(const PlaylistStoreError& error)
{
    const QString cause = causeOf(error);
    // Without this case an error with neither cause nor description would end the sentence in a
    // bare colon and full stop.
    if (cause.isEmpty())
        return QStringLiteral("Could not save this read to the Playlist, so playback was not started.");
    return QStringLiteral("Could not save this read to the Playlist, so playback was not started: ") + cause +
           u'.';
}

PlaylistOperations::Dependencies PlaylistOperations::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
    QueueTimeline& timeline, QueueLookaheadScheduling& lookahead, ReadActionTimingRecording& readActionTiming,
    WeakLifetime partsBelow, std::shared_ptr<PlaylistAppHost> host)
{
    // Positional aggregate initialization: the values must follow the order in which the struct
    // declares its fields, so a field added there needs its value at the same place here.
    return {state,
            cache,
            timeline,
            lookahead,
            readActionTiming,
            std::move(partsBelow),
            std::move(host),
            services.playlistStore,
            services.storeLane,
            services.playlistAudioCacheStore,
            services.playlistAudioCachePresentationStore};
}

// Members are initialized in the order the class declares them, not the order written here. The
// saved-audio part is built from the state, cache, lane and audio cache members, so these must
// stay declared ahead of it; it takes the members because the dependencies were already moved
// from.
PlaylistOperations::PlaylistOperations(Dependencies dependencies)
    : m_state(dependencies.state), m_timeline(dependencies.timeline), m_lookahead(dependencies.lookahead),
      m_readActionTiming(dependencies.readActionTiming), m_partsBelow(std::move(dependencies.partsBelow)),
      m_host(std::move(dependencies.host)), m_store(std::move(dependencies.store)),
      m_storeLane(std::move(dependencies.storeLane)), m_audioCache(std::move(dependencies.audioCache)),
      m_audioCachePresentation(std::move(dependencies.audioCachePresentation)), m_cache(dependencies.cache),
      m_savedAudio({m_state, m_cache, m_storeLane, m_audioCache}), m_tasks(m_state.executor())
{
    // Where the timeline's reads reach and what it measures become the segments' saved locations and
    // durations.
    connect(&m_timeline, &QueueTimeline::playlistLocationReached, this,
            &PlaylistOperations::recordPlaylistLocation);
    connect(&m_timeline, &QueueTimeline::playlistSegmentMeasured, this,
            &PlaylistOperations::publishTargetedPlaylistDuration);
    // The same slot serves both sources of a duration: a live measurement by the timeline and
    // saved audio matched to a queue item.
    connect(&m_savedAudio, &PlaylistSavedAudio::queueItemHydrated, this,
            &PlaylistOperations::publishTargetedPlaylistDuration);
}

// Loading and the cursor.

Task<void> PlaylistOperations::loadSavedPlaylist()
{
    Playlist& playlist = m_state.playlist();
    // The flag is tested and set before the first suspension, so a second call made while the load
    // is still running returns at once instead of replacing the items later.
    if (playlist.hasLoadedPersistedPlaylist())
        co_return;
    playlist.setHasLoadedPersistedPlaylist(true); // a failed load is not retried in this launch
    const auto alive = m_lifetime.weak();
    // The call holds its own reference to the store, which keeps it alive on the lane even if
    // these operations end or `m_store` is replaced meanwhile.
    const std::shared_ptr<PlaylistStoring> store = m_store;
    auto load = playlistStoreCall(m_storeLane, [store] { return store->loadSnapshot(); });
    auto snapshot = co_await std::move(load);
    if (!alive)
        co_return;
    if (!snapshot) {
        // Whatever the cause, the file stays as it is and this run keeps its Playlist in memory: a store
        // whose items were never read would refuse reorders that name only the items shown, and a file
        // that did not load (damaged, read-only, locked) would refuse the adds as well.
        m_store = std::make_shared<InMemoryPlaylistStore>();
        QString reason = snapshot.error().description();
        if (!reason.endsWith(u'.'))
            reason += u'.';
        m_state.status().setInteractionStatus(
            QStringLiteral("Could not load the saved Playlist: ") + reason +
            QStringLiteral(" New reads are kept in memory until Vevozozu quits."));
        // The status line is soon written over; this stays in the views for the run.
        playlist.setPlaylistNotSavingNotice(playlistNotOpenedNotice(snapshot.error()));
        co_return;
    }
    // The items go in first: the location on the next line is checked against the Playlist's
    // items, and with the old list it would come back empty.
    playlist.setPlaylistItems(snapshot.value().items);
    playlist.setCurrentPlaylistLocation(normalizedPlaylistLocation(snapshot.value().currentLocation));
    if (const auto& cursor = playlist.currentPlaylistLocation())
        playlist.setSelectedPlaylistItemID(cursor->itemID);
    else if (!playlist.playlistItems().isEmpty())
        playlist.setSelectedPlaylistItemID(playlist.playlistItems().front().id());
    else
        playlist.setSelectedPlaylistItemID(std::nullopt);
    emit idleReadingChanged(std::nullopt);
}

namespace {

Task<void> awaitTask(TaskHandle<> task)
{
    co_await task;
}

// An absent time stays absent, while a present but unusable one (NaN, infinite or negative)
// becomes 0. The finite test is needed besides the comparison because infinity passes `>= 0`.
std::optional<double> cleanElapsed(std::optional<double> seconds)
{
    if (!seconds)
        return std::nullopt;
    return std::isfinite(*seconds) && *seconds >= 0 ? *seconds : 0.0;
}

} // namespace

// A saved location is kept only if its item and segment still exist, and is then brought into
// range: with a text of 100 UTF-16 units, index 250 becomes 100 and chunk -1 becomes 0. Otherwise
// the result is empty, and the load selects the first item instead.
std::optional<PlaylistPlaybackLocation>
PlaylistOperations::normalizedPlaylistLocation(const std::optional<PlaylistPlaybackLocation>& location) const
{
    if (!location)
        return std::nullopt;
    for (const PlaylistItem& item : m_state.playlist().playlistItems()) {
        if (item.id() != location->itemID)
            continue;
        for (const PlaylistSegment& segment : item.segments()) {
            if (segment.id != location->segmentID)
                continue;
            PlaylistPlaybackLocation checked = *location;
            checked.sourceUTF16Index =
                std::clamp<qint64>(location->sourceUTF16Index, 0, segment.fullText.size());
            checked.chunkIndex = std::max<qint64>(location->chunkIndex, 0);
            checked.approximateElapsedSeconds = cleanElapsed(location->approximateElapsedSeconds);
            // Reduced to true or absent, the same two forms `recordPlaylistLocation` stores, so a
            // saved false does not become a third state when locations are compared.
            checked.terminalCompletion =
                location->terminalCompletion == true ? std::optional<bool>(true) : std::nullopt;
            return checked;
        }
        // Item ids are taken as unique: once the item is found without the segment, later items
        // are not searched.
        return std::nullopt;
    }
    return std::nullopt;
}

// Memory changes at once and the store write is put off, so frequent progress reports do not each
// reach the store. Negative indexes are raised to 0 here; the upper bound against the text's
// length is applied when the location is loaded again.
void PlaylistOperations::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                qint64 chunkIndex,
                                                std::optional<double> approximateElapsedSeconds,
                                                bool terminalCompletion)
{
    Playlist& playlist = m_state.playlist();
    const auto itemID = playlist.playlistItemID(segmentID);
    // A report can arrive for a segment that has left the Playlist; it must not move the cursor to
    // something that no longer exists.
    if (!itemID || !playlist.playlistSegment(segmentID))
        return;
    PlaylistPlaybackLocation location{*itemID,
                                      segmentID,
                                      std::max<qint64>(sourceUTF16Index, 0),
                                      std::max<qint64>(chunkIndex, 0),
                                      cleanElapsed(approximateElapsedSeconds),
                                      terminalCompletion ? std::optional<bool>(true) : std::nullopt};
    m_state.playback().setStoppedPlaylistStartLocation(std::nullopt);
    playlist.setCurrentPlaylistLocation(location);
    playlist.setSelectedPlaylistItemID(*itemID);
    // Each report restarts the 0.5 s wait: reports at 0, 0.2 and 0.4 s lead to one write, at about
    // 0.9 s, with the last location.
    m_cursorPersistenceTask.cancel();
    m_cursorPersistenceTask = m_tasks.spawn(debouncedCursorWrite(location));
}

Task<void> PlaylistOperations::debouncedCursorWrite(PlaylistPlaybackLocation location)
{
    const auto alive = m_lifetime.weak();
    try {
        co_await sleepFor(0.5);
    } catch (const CancellationError&) {
        co_return; // a newer location or a flush took over
    }
    if (!alive)
        co_return;
    co_await enqueuePlaylistCursorWrite(location);
}

// Appends a write to the chain and waits for it. `m_cursorWriteTask` is the chain's tail; nothing
// suspends between reading and replacing it, so two callers cannot end up behind the same
// predecessor.
Task<void> PlaylistOperations::enqueuePlaylistCursorWrite(std::optional<PlaylistPlaybackLocation> location)
{
    TaskHandle<> previous = m_cursorWriteTask;
    TaskHandle<> write = m_tasks.spawn(cursorWrite(std::move(previous), std::move(location)));
    m_cursorWriteTask = write;
    Task<void> awaited = awaitTask(write);
    // Shielded because the waiting task is often the debounced one, which the next recorded
    // location cancels; that must not cut short a write already in the chain.
    co_await withoutCancellation(std::move(awaited));
}

Task<void> PlaylistOperations::cursorWrite(TaskHandle<> previous,
                                           std::optional<PlaylistPlaybackLocation> location)
{
    const auto alive = m_lifetime.weak();
    if (previous.isValid()) {
        // The wait for the predecessor is shielded too: leaving it early would let two writes
        // overlap and the older cursor could land last.
        Task<void> awaited = awaitTask(previous);
        co_await withoutCancellation(std::move(awaited));
    }
    if (!alive)
        co_return;
    // A cursor that moved on meanwhile is written by the write that follows.
    if (location != m_state.playlist().currentPlaylistLocation())
        co_return;
    // The store is read only after the wait, so a write that was queued before the switch to the
    // in-memory store goes to the new one.
    const std::shared_ptr<PlaylistStoring> store = m_store;
    // A failed write is dropped: the next write or flush stores the cursor of that moment.
    auto write = playlistStoreCall(m_storeLane, [store, location] { return store->saveLocation(location); });
    const auto saved = co_await std::move(write);
    (void)saved;
}

// Writes the present cursor without the 0.5 s delay. An empty cursor is written as well, which
// replaces a location stored earlier. It still joins the chain, so it lands after writes already
// queued.
Task<void> PlaylistOperations::flushPlaylistCursorPersistence()
{
    m_cursorPersistenceTask.cancel();
    m_cursorPersistenceTask = {};
    const std::optional<PlaylistPlaybackLocation> location = m_state.playlist().currentPlaylistLocation();
    co_await enqueuePlaylistCursorWrite(location);
}

Task<void> PlaylistOperations::stopPlaylistCursorWrites()
{
    m_cursorPersistenceTask.cancel();
    m_cursorPersistenceTask = {};
    // Awaiting the tail covers the whole chain, since each write waits for its predecessor. The
    // handle is copied because the member may be replaced during the wait.
    const TaskHandle<> write = m_cursorWriteTask;
    if (write.isValid() && !write.isDone()) {
        try {
            co_await write;
        } catch (...) {
            // That write's failure is its own; the caller writes the current location next.
        }
    }
}

// Stays true beyond the 0.5 s, until the debounced task has also seen its write through. A write
// started by a flush does not count here.
bool PlaylistOperations::hasScheduledPlaylistCursorWrite() const
{
    return m_cursorPersistenceTask.isValid() && !m_cursorPersistenceTask.isDone();
}

// Adding a read.

Task<std::optional<PlaylistReadSave>>
PlaylistOperations::addReadToPlaylist(ReadNowPlaybackRequest request, QString text,
                                      std::optional<QString> originalSourceText,
                                      std::optional<QUuid> playlistItemIDOverride)
{
    Playlist& playlist = m_state.playlist();
    StatusTexts& status = m_state.status();
    if (m_isClearingPlaylist) {
        status.setPlaybackStatus(
            QStringLiteral("Wait for the Playlist to finish clearing before adding a new read."));
        co_return std::nullopt;
    }
    // The cleanup is attempted only when an earlier one is outstanding; a read is refused only if
    // this new attempt fails too.
    if (playlist.playlistCacheCleanupNeedsRetry() && !clearPlaylistAudioCache()) {
        status.setPlaybackStatus(
            QStringLiteral("Playlist cache cleanup must finish before adding a new read."));
        co_return std::nullopt;
    }
    // Counted before the first suspension, so that whoever waits for submissions sees this one.
    // From here on, each way out with the object still alive must call `finishPlaylistSubmission`
    // once, or the waiters would never resume.
    ++m_submissionsInFlight;
    const auto alive = m_lifetime.weak();
    // Counted on the stores' lane, ahead of the read's save: the words of a text of millions of
    // characters held the loop.
    auto counting = runInOrder(m_storeLane, [text] { return playlistSegmentEstimatedSeconds(text); });
    double estimatedSeconds = 0;
    try {
        estimatedSeconds = co_await std::move(counting);
    } catch (const CancellationError&) {
        if (alive)
            finishPlaylistSubmission(); // a clear waiting for it goes on
        throw;
    }
    if (!alive)
        throw CancellationError();
    // The request's id always names the segment. It names the item too unless an override is
    // given: with the override of an existing item the read becomes that item's next segment, with
    // an unknown one a new item gets that id.
    const QUuid itemID = playlistItemIDOverride.value_or(request.id);
    const QUuid segmentID = request.id;
    // Looked up after the word count, because the Playlist may have changed during that
    // suspension.
    const auto position = playlist.playlistItemPosition(itemID);
    PlaylistSegment segment{segmentID,
                            position ? qint64(playlist.playlistItems()[*position].segments().size()) : 0,
                            text, originalSourceText, estimatedSeconds};
    std::shared_ptr<PlaylistStoring> store = m_store;
    std::optional<PlaylistItem> newItem;
    if (!position)
        newItem = PlaylistItem::make(itemID, playlist.playlistItems().size(),
                                     queueItemTitle(text, request.titleOverride), request.source,
                                     request.sourceContext, m_state.executor().wallClock(), {segment});
    // Kept as a function of the store so that the same append can be repeated on the in-memory
    // store if the file turns out to be read-only.
    const auto append = [segment, itemID, newItem](const std::shared_ptr<PlaylistStoring>& into) {
        return newItem ? into->appendItem(*newItem) : into->appendSegment(segment, itemID);
    };
    auto appended = playlistStoreCall(m_storeLane, [append, store] { return append(store); });
    Status<PlaylistStoreError> saved = Unit{};
    try {
        saved = co_await std::move(appended);
    } catch (const CancellationError&) {
        if (alive)
            finishPlaylistSubmission();
        throw;
    }
    // Gone with the state meanwhile: whoever awaits this (read start, over the same state) ends as well.
    if (!alive)
        throw CancellationError();
    // Comparing the stores lets only the first refused read make the switch. A second one, sent to
    // the file before that, would otherwise replace the in-memory store and lose what had been
    // added to it.
    if (!saved && saved.error().fileIsReadOnly && store == m_store) {
        // The file reads but takes no writes: as after a load that failed, the run goes on in memory from
        // what it shows, and this read plays unsaved.
        m_store = std::make_shared<InMemoryPlaylistStore>(playlist.playlistItems(),
                                                          playlist.currentPlaylistLocation());
        store = m_store;
        playlist.setPlaylistNotSavingNotice(playlistReadOnlyNotice());
        status.setInteractionStatus(QStringLiteral("Playlist persistence failed: ") +
                                    saved.error().description() +
                                    QStringLiteral(" New reads are kept in memory until Vevozozu quits."));
        // Run directly rather than on the lane, so nothing can change the Playlist between copying
        // its items into the new store and appending to it.
        saved = append(store);
    }
    // Reached by a refusal of either store; memory has not been touched yet, so the Playlist shows
    // no read that was not stored.
    if (!saved) {
        status.setPlaybackStatus(playlistRefusalText(saved.error()));
        status.setInteractionStatus(QStringLiteral("Playlist persistence failed: ") +
                                    saved.error().description());
        finishPlaylistSubmission();
        co_return std::nullopt;
    }
    // What the Playlist keeps refers to the texts the store now holds, rather than holding them again.
    segment = store->referringToStoredTexts(segment);
    // The item was built around the segment holding the full texts, so it is made again with the
    // same values around the segment that refers to the store.
    if (newItem)
        newItem = PlaylistItem::make(newItem->id(), newItem->order(), newItem->title(), newItem->source(),
                                     newItem->sourceContext(), newItem->createdAt(), {segment});
    // The Playlist may have changed during the store call: the item is found again by its id.
    QList<PlaylistItem> items = playlist.playlistItems();
    if (newItem) {
        items.append(*newItem);
        playlist.setPlaylistItems(std::move(items));
    } else if (const auto now = playlist.playlistItemPosition(itemID)) {
        items[*now] = items[*now].appending(segment);
        playlist.setPlaylistItems(std::move(items));
    }
    playlist.setSelectedPlaylistItemID(itemID);
    const auto& redo = playlist.playlistEditRedoStack();
    if (!redo.isEmpty() && std::holds_alternative<PlaylistEditHistoryEntry::Clear>(redo.back().edit))
        playlist.setPlaylistEditRedoStack({}); // redoing that clear would now remove this read too
    // Called only once memory holds the read, so that a waiting clear finds it among the items it
    // has to remove.
    finishPlaylistSubmission();
    co_return PlaylistReadSave{itemID, segmentID};
}

Task<void> PlaylistOperations::waitForPlaylistSubmissions()
{
    // Tested first because waiters are resumed only when the count falls to 0; with nothing in
    // flight, waiting would have no end.
    if (m_submissionsInFlight >= 1)
        co_await m_submissionWaiters.wait();
}

void PlaylistOperations::finishPlaylistSubmission()
{
    // With two reads in flight the first to finish leaves 1 and wakes nobody; the second reaches 0
    // and wakes all waiters. Each call must match one increment in `addReadToPlaylist`.
    if (--m_submissionsInFlight == 0)
        m_submissionWaiters.resumeAll();
}

// Stepping.

std::optional<QUuid> PlaylistOperations::currentPlaylistItemID() const
{
    const Playlist& playlist = m_state.playlist();
    // The cursor wins over the playing item, so stepping starts from the recorded place even when
    // nothing plays. The timeline's id is that of a segment and has to be mapped to its item.
    if (const auto& cursor = playlist.currentPlaylistLocation())
        return cursor->itemID;
    if (const auto& playing = m_state.timeline().currentPlaybackItemID())
        return playlist.playlistItemID(*playing);
    return std::nullopt;
}

bool PlaylistOperations::canStepPlaylistItem(qint64 offset) const
{
    if (m_state.playback().isExplicitPlaybackStopPending() || offset == 0)
        return false;
    const auto current = currentPlaylistItemID();
    if (!current)
        return false;
    const auto position = m_state.playlist().playlistItemPosition(*current);
    if (!position)
        return false;
    // With 5 items and the current one at 4, offset 1 gives 5 and is refused, while -1 gives 3 and
    // is allowed. Stepping does not wrap round.
    const qint64 target = *position + offset;
    return target >= 0 && target < m_state.playlist().playlistItems().size();
}

void PlaylistOperations::stepPlaylistItem(qint64 offset)
{
    if (!canStepPlaylistItem(offset))
        return;
    // Both optionals may be dereferenced because the check above has just found them filled and
    // nothing suspends in between.
    const qint64 target = *m_state.playlist().playlistItemPosition(*currentPlaylistItemID()) + offset;
    // No saved location is resumed and no start position is given, so a step does not return to
    // where the item was last left.
    playPlaylistItem(m_state.playlist().playlistItems()[target].id(), false, false, std::nullopt, false);
}

void PlaylistOperations::jumpToPlaylistItem(qint64 index)
{
    const auto& items = m_state.playlist().playlistItems();
    if (index < 0 || index >= items.size() || items[index].segments().isEmpty())
        return;
    // A copy rather than a reference, so that the item stays valid whatever the calls below do to
    // the Playlist's list.
    const PlaylistItem item = items[index];
    // During live playback a jump plays the item. Otherwise it only moves the cursor to the start
    // of the item's first segment, and the idle reading view is told to follow.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
        playPlaylistItem(item.id(), false, false, std::nullopt, false);
        return;
    }
    // Going through the recorder also selects the item and schedules the store write, as for a
    // location reached by playing.
    recordPlaylistLocation(item.segments().front().id, 0, 0, std::nullopt, false);
    emit idleReadingChanged(std::nullopt);
}

} // namespace vz
