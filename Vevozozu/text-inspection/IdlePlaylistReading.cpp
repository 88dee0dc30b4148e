// The idle reading of the Playlist and the player's settling after a read.

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionProjection.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <QPointer>
#include <algorithm>

namespace vz {

// Shows the Playlist entry at the cursor while nothing plays, and settles the player after a read.
// The entry's segments become queue items, either at once or in a spawned task for long texts, and
// a projection turns them into the request, transport and highlight the player displays.
// m_idleReadingBuild holds the running task and m_hydrating the reading that may still receive
// fuller items; showing another reading drops both first. Later hydration runs through the same
// projection under the same presentation id.
TextInspectionOperations::TextInspectionOperations(AppState& state, TextInspectionHost& host)
    : m_state(state), m_host(host), m_replays(state.executor())
{
}

std::optional<PlaylistItem> TextInspectionOperations::idlePlaylistReadingTarget() const
{
    const Playlist& playlist = m_state.playlist();
    const auto& cursor = playlist.currentPlaylistLocation();
    // The cursor outranks the selection. If the cursor names an entry no longer in the list, the
    // result is empty and the selection is not tried.
    const std::optional<QUuid> id =
        cursor ? std::optional(cursor->itemID) : playlist.selectedPlaylistItemID();
    if (!id)
        return std::nullopt;
    for (const PlaylistItem& item : playlist.playlistItems())
        if (item.id() == *id)
            return item;
    return std::nullopt;
}

bool TextInspectionOperations::hasIdlePlaylistReadingTarget() const
{
    const auto target = idlePlaylistReadingTarget();
    // An entry without segments does not count as a target here, though idlePlaylistReadingTarget
    // returns it.
    return target && !target->segments().isEmpty();
}

void TextInspectionOperations::cancelIdleReadingHydration()
{
    // Once this is reset, applyIdleReadingHydration drops items that still arrive for the old
    // reading.
    m_hydrating.reset();
    emit idlePlaylistHydrationCancelled();
}

void TextInspectionOperations::showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID)
{
    // Work for the previous reading ends before any of the early returns, so it cannot replace
    // what this call decides to show.
    cancelIdleReadingHydration();
    m_idleReadingBuild.cancel();
    m_idleReadingBuild = {};
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
        emit idleTransportCleared();
        return;
    }
    const auto entry = idlePlaylistReadingTarget();
    if (!entry) {
        emit idleTransportCleared();
        return;
    }
    // An entry chosen only by selection has no cursor yet, so one is set at the start of its first
    // segment. The highlight step later returns early without a cursor.
    if (!m_state.playlist().currentPlaylistLocation() && !entry->segments().isEmpty())
        emit playlistLocationChosen(entry->segments().front().id, 0, 0, std::nullopt, false);
    const auto& segments = entry->segments();
    // One segment longer than the limit is enough to move the whole entry to the task.
    if (std::any_of(segments.cbegin(), segments.cend(), [](const PlaylistSegment& segment) {
            return segment.fullText.size() > textCutOnTheLoop;
        })) {
        m_idleReadingBuild = m_replays.spawn(showIdleHugeReadingOffTheLoop(*entry, presentationID));
        return;
    }
    QList<QueueItem> items;
    for (const PlaylistSegment& segment : segments) {
        auto item = m_host.playlistQueueItem(*entry, segment);
        // Nothing is shown for a read whose text is gone: the status says why.
        if (!item) {
            m_state.status().setInteractionStatus(item.error().description());
            emit idleTransportCleared();
            return;
        }
        items.append(std::move(item).value());
    }
    showIdleHugeReading(*entry, items, presentationID);
}

// Entry and id are taken by value because they must outlive the caller across each co_await.
Task<void> TextInspectionOperations::showIdleHugeReadingOffTheLoop(PlaylistItem entry,
                                                                   std::optional<QUuid> presentationID)
{
    // Taken before the first wait: the object may be destroyed while the task is suspended, so no
    // member may be touched until alive has been checked.
    const WeakLifetime alive = m_lifetime.weak();
    QList<QueueItem> items;
    for (const PlaylistSegment& segment : entry.segments()) {
        auto item = co_await m_host.playlistQueueItemOffTheLoop(entry, segment);
        if (!alive)
            co_return;
        if (!item) {
            m_state.status().setInteractionStatus(item.error().description());
            emit idleTransportCleared();
            co_return;
        }
        items.append(std::move(item).value());
    }
    // A read that started meanwhile, or another entry at the cursor, has its own view.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        co_return;
    if (const auto target = idlePlaylistReadingTarget(); !target || !(*target == entry))
        co_return;
    m_idleReadingBuild = {};
    showIdleHugeReading(entry, items, presentationID);
}

void TextInspectionOperations::showIdleHugeReading(const PlaylistItem& entry, const QList<QueueItem>& items,
                                                   const std::optional<QUuid>& presentationID)
{
    applyIdleHugeReadingProjection(entry, items, presentationID);
    // The hydrated items rebuild the same presentation, whose identity the first build may have made.
    const auto& built = m_state.playerTransport().idleHugeReadingRequest();
    // Set after the projection, which settles the presentation id, and before the signal, so that
    // a handler that hydrates at once is not turned away.
    m_hydrating = ShownIdleReading{entry, built ? std::optional(built->presentationID) : presentationID};
    emit idleReadingShown(entry, items);
}

void TextInspectionOperations::applyIdleReadingHydration(const QUuid& itemID,
                                                         const QList<QueueItem>& hydrated)
{
    // Hydrated items count only for the entry on show; those for an entry left meanwhile are
    // dropped.
    if (!m_hydrating || m_hydrating->entry.id() != itemID)
        return;
    // A copy, because the projection emits signals and a handler may reset m_hydrating while it
    // runs.
    const ShownIdleReading shown = *m_hydrating;
    applyIdleHugeReadingProjection(shown.entry, hydrated, shown.presentationID);
}

void TextInspectionOperations::applyIdleHugeReadingProjection(const PlaylistItem& entry,
                                                              const QList<QueueItem>& items,
                                                              const std::optional<QUuid>& presentationID)
{
    // The group takes the id of its first item, or a fresh one when there are no items.
    const QueueItemGroup group{items.isEmpty() ? QUuid::createUuid() : items.front().id, items};
    auto request = makeTextInspectionRequest(m_state, group, TextInspectionPanelSource::queue);
    // The chunk ids of the new layout limit which earlier word timings are carried over; timings
    // for chunks that no longer exist are left behind.
    QSet<TextInspectionChunkID> laidOut;
    for (const TextInspectionChunkSpan& span : request->chunkSpans)
        laidOut.insert(span.id());
    // Timings an earlier hydration found outlive a rebuild from items that do not carry them yet.
    if (const auto& previous = m_state.playerTransport().idleHugeReadingRequest())
        request->wordTimings = mergingTextInspectionWordTimings(
            textInspectionWordTimings(previous->wordTimings, laidOut), request->wordTimings);
    request->presentationID = presentationID.value_or(QUuid::createUuid());
    // The callback is stored in the request and may be called after this object or the state is
    // gone. It checks both before using the host, and keeps the entry's id by value.
    request->onPlay = [state = QPointer<AppState>(&m_state), alive = m_lifetime.weak(), &host = m_host,
                       id = entry.id()] {
        if (state && alive)
            host.playPlaylistItem(id, std::nullopt, true, false, true);
    };
    m_state.playerTransport().setIdleHugeReadingRequest(std::move(request));

    // The transport is announced before the highlight is synced, because lastCharacterOf looks the
    // segment up in the idle transport.
    emit idleTransportBuilt(entry, items);
    syncIdlePlaylistHighlight(entry);
    emit readingViewUpdated();
}

std::optional<ReadNowPlaybackLocation> TextInspectionOperations::lastCharacterOf(const QUuid& segmentID) const
{
    const auto& transport = m_state.playerTransport().idleReadNowTransport();
    if (!transport)
        return std::nullopt;
    const auto item = transport->itemsByID.constFind(segmentID);
    if (item == transport->itemsByID.cend())
        return std::nullopt;
    // As the strip pages it: one chunk of the whole text when the item has none.
    const bool chunked = !item->playbackChunks.isEmpty();
    // The offset is that of the last unit: a final chunk of 120 units gives 119. Empty text gives
    // 0 and not -1.
    const qint64 length = chunked ? item->playbackChunks.back().text.size() : item->fullText.size();
    return ReadNowPlaybackLocation{segmentID, chunked ? item->playbackChunks.back().id : 0,
                                   std::max<qint64>(length - 1, 0)};
}

// The cursor decides among three displays: a finished entry shows its last page, a stopped start
// shows its place with no word lit, and any other place gets a word highlight. A cursor on another
// entry changes nothing.
void TextInspectionOperations::syncIdlePlaylistHighlight(const PlaylistItem& entry)
{
    const auto cursor = m_state.playlist().currentPlaylistLocation();
    if (!cursor || cursor->itemID != entry.id())
        return;
    const auto clearWord = [this] {
        m_state.playerProgress().setPlaybackTextHighlight(std::nullopt);
        m_state.player().setReadNowOverlayActiveWordRange(std::nullopt);
        m_state.player().setReadNowOverlayUsesWordTiming(false);
    };
    if (cursor->terminalCompletion.value_or(false)) {
        clearWord();
        // The player shows the page the entry ended on: after a restart nothing else has put the
        // entry's text there.
        if (const auto end = lastCharacterOf(cursor->segmentID))
            emit miniStripLocationSet(*end, PlaybackTextHighlightKind::silence(), false);
        return;
    }
    const ReadNowPlaybackLocation location{cursor->segmentID, cursor->chunkIndex, cursor->sourceUTF16Index};
    // The comparison covers the whole location, so the plain display applies only while the cursor
    // still stands exactly where the stop left it.
    if (m_state.playback().stoppedPlaylistStartLocation() == cursor) {
        clearWord();
        emit miniStripLocationSet(location, PlaybackTextHighlightKind::silence(), false);
        return;
    }
    applyWordHighlight(m_state, location);
    emit miniStripLocationSynced(location);
}

// The result says whether the panel exists and shows the huge reading, not whether a request was
// replaced.
bool TextInspectionOperations::refreshIdleHugeReadingRequest()
{
    const TextInspectionPlayerPanel panel = m_host.playerPanel();
    if (!panel.exists || !panel.showsHugeReading)
        return false;
    // A live request takes the place of the idle one. Hydration is cancelled first, as items
    // arriving later would otherwise put the idle reading back over it.
    if (auto live = liveTextInspectionRequest(m_state)) {
        cancelIdleReadingHydration();
        m_state.playerTransport().setIdleHugeReadingRequest(std::move(live));
    }
    return true;
}

// Either returns the player to the idle Playlist reading, releases it, or leaves it and only
// refreshes the view. A Playlist target that may be shown rules out the release, even if the
// reading itself is not rebuilt.
void TextInspectionOperations::settleReadNowOverlayAfterPlayback(bool showsHugeReading,
                                                                 bool mayShowIdlePlaylist,
                                                                 bool keepsPlayerOpen, bool rewoundPlaylist)
{
    if (mayShowIdlePlaylist && hasIdlePlaylistReadingTarget()) {
        const auto& cursor = m_state.playlist().currentPlaylistLocation();
        const bool finishedPlaylist = cursor && cursor->terminalCompletion.value_or(false);
        // A huge reading that is open stays untouched unless the Playlist was rewound or the
        // cursor marks the entry as finished.
        if (rewoundPlaylist || !showsHugeReading || finishedPlaylist) {
            // While the timeline still counts as active, showIdleHugeReadingForPlaylist would
            // clear the idle transport and show nothing, so the reading is put off with a signal.
            if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
                emit idleReadingWaitsForCleanup();
            } else {
                const auto& request = m_state.playerTransport().idleHugeReadingRequest();
                // Reusing the current presentation id lets the rebuilt reading continue the one on
                // screen; without a request a new id is made.
                showIdleHugeReadingForPlaylist(request ? std::optional(request->presentationID)
                                                       : std::nullopt);
            }
        }
    } else if (!showsHugeReading && !keepsPlayerOpen && !m_host.playerPanel().explicitlyHidden) {
        if (m_state.player().readNowOverlayStopConfirmationContext())
            m_state.player().setReadNowOverlayStopConfirmationContext(std::nullopt);
        // The release returns early, so no readingViewUpdated follows it.
        emit playerReleased();
        return;
    }
    emit readingViewUpdated();
}

} // namespace vz
