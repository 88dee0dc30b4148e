// A click in inspected text moves playback to the clicked chunk.

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/text-inspection/detail/ReadGroups.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <algorithm>

namespace vz {

namespace {

// Turns a click on an inspected chunk into a playback move. A click from the history panel goes
// straight to the history path; any other is tried as a Playlist segment, then as a queue item
// with chunks, then as a history read. Each path ends in a jumpChosen signal, a host call, a moved
// Playlist cursor or a replay spawned on m_replays, and the returned outcome names the chunk to
// show as active or says the click was ignored. Queue lookups hand out pointers into the queue's
// list, so callers take what they need before emitting a signal that may change it.
const QueueItem* queueItem(const AppState& state, const QUuid& id)
{
    const QList<QueueItem>& items = state.queue().queueItems();
    const auto it =
        std::find_if(items.cbegin(), items.cend(), [&](const QueueItem& item) { return item.id == id; });
    return it == items.cend() ? nullptr : &*it;
}

// The queue item of a group's joined replay: read start names it after the group or keeps the group as
// its History source.
const QueueItem* joinedReplayItem(const AppState& state, const QUuid& groupID)
{
    // An item whose own id is the group's wins over one that only names the group in
    // historySourceID, wherever the two stand in the queue.
    if (const QueueItem* item = queueItem(state, groupID))
        return item;
    const QList<QueueItem>& items = state.queue().queueItems();
    const auto it = std::find_if(items.cbegin(), items.cend(),
                                 [&](const QueueItem& item) { return item.historySourceID == groupID; });
    return it == items.cend() ? nullptr : &*it;
}

} // namespace

TextInspectionClickNavigationOutcome TextInspectionOperations::navigateTextInspectionClick(
    const TextInspectionChunkSpan& span, std::optional<qint64> sourceUTF16Index,
    TextInspectionPanelSource panelSource, const QUuid& ownerID)
{
    // With click-to-jump off, nothing is emitted and no state changes.
    if (!m_state.textInspection().textInspectionClickToJumpEnabled())
        return TextInspectionClickNavigationOutcome::ignored();
    // A negative offset becomes 0, so -3 gives 0. A missing offset stays missing and is not turned
    // into 0, because later steps treat "no character known" differently.
    const std::optional<qint64> offset =
        sourceUTF16Index ? std::optional(std::max<qint64>(*sourceUTF16Index, 0)) : std::nullopt;
    // The history panel reports the clicked span itself as active, whatever the history path
    // finds. The false means ownerID has to name a session; other sessions are not searched for
    // the item.
    if (panelSource == TextInspectionPanelSource::history) {
        navigateHistoryTextInspectionClick(ownerID, span.itemID, span.chunkIndex, offset, false);
        return TextInspectionClickNavigationOutcome::activeDestination(span.id());
    }
    // Only nullopt lets the click go on to the queue and history. An ignored() outcome is still a
    // value and ends the click here, for instance after a failed rebuild.
    if (auto outcome = playlistTextInspectionClickOutcome(span.itemID, span.chunkIndex, offset))
        return *outcome;
    // A queue item without chunks has nothing to jump to, so it falls through to history like an
    // item that is not queued.
    if (const QueueItem* item = queueItem(m_state, span.itemID); item && !item->playbackChunks.isEmpty()) {
        const qint64 chunk = clampedChunk(span.chunkIndex, item->playbackChunks.size());
        emit jumpChosen({span.itemID, chunk, offset}, m_state.playback().isPlaybackPaused());
        return TextInspectionClickNavigationOutcome::activeDestination({span.itemID, chunk});
    }
    // The last resort may start a replay from any session that holds the item, yet the outcome is
    // ignored(), so the caller gets no chunk to mark as active.
    navigateHistoryTextInspectionClick(ownerID, span.itemID, span.chunkIndex, offset, true);
    return TextInspectionClickNavigationOutcome::ignored();
}

// Here itemID names a segment, and the Playlist gives the entry that owns it. The result is
// nullopt when the click does not belong to the Playlist, and ignored() when it does but cannot be
// carried out.
std::optional<TextInspectionClickNavigationOutcome>
TextInspectionOperations::playlistTextInspectionClickOutcome(const QUuid& itemID, qint64 chunkIndex,
                                                             std::optional<qint64> sourceUTF16Index)
{
    const Playlist& playlist = m_state.playlist();
    const auto playlistItemID = playlist.playlistItemID(itemID);
    const auto segment = playlist.playlistSegment(itemID);
    if (!playlistItemID || !segment)
        return std::nullopt;
    const QList<PlaylistItem>& entries = playlist.playlistItems();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const PlaylistItem& item) { return item.id() == *playlistItemID; });
    if (entry == entries.cend())
        return std::nullopt;
    // When the segment is already queued with chunks, the jump uses those and the item is not
    // rebuilt from the entry.
    if (const QueueItem* item = queueItem(m_state, itemID); item && !item->playbackChunks.isEmpty()) {
        const qint64 chunk = clampedChunk(chunkIndex, item->playbackChunks.size());
        emit jumpChosen({itemID, chunk, sourceUTF16Index}, m_state.playback().isPlaybackPaused());
        return TextInspectionClickNavigationOutcome::activeDestination({itemID, chunk});
    }

    // The segment is not playable from the queue, so the host builds an item from the entry. A
    // failure is shown in the status and ends the click.
    const auto made = m_host.playlistQueueItem(*entry, *segment);
    if (!made) {
        m_state.status().setInteractionStatus(made.error().description());
        return TextInspectionClickNavigationOutcome::ignored();
    }
    const QueueItem& rebuilt = *made;
    if (rebuilt.playbackChunks.isEmpty())
        return TextInspectionClickNavigationOutcome::ignored();
    // Stays empty unless the idle reading holds the clicked chunk; the whole-text mapping below
    // then fills it.
    std::optional<ReadNowPlaybackLocation> target;
    const auto& cursor = playlist.currentPlaylistLocation();
    // The cursor's itemID names an entry while the clicked itemID names a segment, which is why
    // the cursor is compared with *playlistItemID and the base items with itemID.
    if (QueueViews::isIdleReadNowTransportActive(m_state) && cursor && cursor->itemID == *playlistItemID) {
        // The idle reading shows this entry: its chunks are the ones clicked.
        const QList<QueueItem>& base = m_state.playerTransport().idleReadNowTransportBaseItems();
        const auto shown = std::find_if(base.cbegin(), base.cend(),
                                        [&](const QueueItem& item) { return item.id == itemID; });
        if (shown != base.cend()) {
            // Chunks are matched by id and not by position in the list. With no match the target
            // stays empty and the whole-text mapping takes over.
            const auto chunk =
                std::find_if(shown->playbackChunks.cbegin(), shown->playbackChunks.cend(),
                             [&](const QueueItemPlaybackChunk& c) { return c.id == chunkIndex; });
            // The offset is capped at the chunk's length: in a chunk of 40 UTF-16 units, 55
            // becomes 40 and 12 stays 12.
            if (chunk != shown->playbackChunks.cend())
                target = ReadNowPlaybackLocation{
                    itemID, chunk->id,
                    sourceUTF16Index ? std::optional(std::min<qint64>(*sourceUTF16Index, chunk->text.size()))
                                     : std::nullopt};
        }
    }
    if (!target) {
        // Anywhere else the offset counts from the start of the segment's text.
        QueueItem whole = rebuilt;
        // One chunk numbered 0 over the whole text makes a segment-wide offset an offset within
        // chunk 0, which the host can then resolve against the rebuilt item's real chunks.
        QueueItemPlaybackChunk all;
        all.id = 0;
        all.text = rebuilt.fullText.loadedOrPreview();
        all.estimatedDurationSeconds = rebuilt.resolvedDurationSeconds();
        whole.playbackChunks = {all};
        target = m_host.resolvedPlaybackLocation(whole, 0, sourceUTF16Index, rebuilt.playbackChunks,
                                                 rebuilt.backendID);
    }
    // The reported chunk comes from the resolved target and not from the click, so the view marks
    // the place where reading starts.
    const TextInspectionChunkID chunk{itemID, target->originalChunkIndex};
    // During active timeline playback the entry is played from the target at once; otherwise only
    // the cursor moves and nothing starts to play.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
        if (!m_host.playPlaylistItem(*playlistItemID, target, false, false, false))
            return TextInspectionClickNavigationOutcome::ignored();
        return TextInspectionClickNavigationOutcome::activeDestination(
            chunk, m_state.textInspection().textInspectionPlaybackTimelineID());
    }
    // The cursor is announced before the idle reading is rebuilt, because the rebuild takes its
    // entry and its highlight from the cursor.
    emit playlistLocationChosen(itemID, target->sourceUTF16Index.value_or(0), target->originalChunkIndex,
                                std::nullopt, false);
    showIdleHugeReadingForPlaylist(std::nullopt);
    return TextInspectionClickNavigationOutcome::idlePlaylistCursor(chunk);
}

// Tries in turn a replay of the whole session, a jump to a queued item with the clicked id, and a
// replay of the history run that starts with ownerID. If none applies, nothing happens.
void TextInspectionOperations::navigateHistoryTextInspectionClick(const QUuid& ownerID, const QUuid& itemID,
                                                                  qint64 chunkIndex,
                                                                  std::optional<qint64> sourceUTF16Index,
                                                                  bool matchingEntryInAnySession)
{
    const QList<HistorySessionEntries> sessions = m_state.history().historyReadSessionGroups();
    std::optional<QUuid> sessionID;
    for (const HistorySessionEntries& session : sessions)
        if (session.session.id == ownerID) {
            sessionID = ownerID;
            break;
        }
    // Only when ownerID is not a session does the flag allow the first session containing the item
    // to stand in for it.
    if (!sessionID && matchingEntryInAnySession)
        for (const HistorySessionEntries& session : sessions) {
            if (std::any_of(session.entries.cbegin(), session.entries.cend(),
                            [&](const HistoryEntry& entry) { return entry.id == itemID; })) {
                sessionID = session.session.id;
                break;
            }
        }
    const bool paused = m_state.playback().isPlaybackPaused();
    if (sessionID)
        if (auto destination = historyTextInspectionReplayDestination(*sessionID, itemID, chunkIndex)) {
            // If the session's joined replay is already queued, playback seeks inside it and no
            // second replay is started.
            if (const QueueItem* joined = joinedReplayItem(m_state, destination->group.id)) {
                const QUuid id = joined->id; // the seek may replace the queue
                // The map is stored before the jump is emitted, so that a handler of the jump
                // already finds which entry chunk belongs to each joined chunk.
                m_state.textInspection().setActiveChunkIDMap(id, destination->activeChunkIDMap);
                emit jumpChosen({id, destination->startChunkIndex, sourceUTF16Index}, paused);
                return;
            }
            m_replays.spawn(
                replayHistoryTextInspectionDestination(std::move(*destination), sourceUTF16Index));
            return;
        }
    if (queueItem(m_state, itemID)) {
        emit jumpChosen({itemID, chunkIndex, sourceUTF16Index}, paused);
        return;
    }
    // A run is known by the id of its first entry; the empty check comes first because front()
    // needs an element.
    for (const QList<HistoryEntry>& run : historyEntryGroups(m_state.history().historyEntries()))
        if (!run.isEmpty() && run.front().id == ownerID) {
            m_replays.spawn(
                replayHistoryTextInspectionGroup({run.front().id, run}, chunkIndex, sourceUTF16Index));
            return;
        }
}

// Translates a chunk of one entry into a chunk of the session's joined text. The result is nullopt
// when the entry is not in the session or the layout offers no matching joined chunk.
std::optional<TextInspectionHistoryReplayDestination>
TextInspectionOperations::historyTextInspectionReplayDestination(const QUuid& sessionID, const QUuid& itemID,
                                                                 qint64 chunkIndex) const
{
    const QList<HistoryEntry> entries = sessionEntries(sessionID);
    const auto entry =
        std::find_if(entries.cbegin(), entries.cend(), [&](const HistoryEntry& e) { return e.id == itemID; });
    if (entry == entries.cend())
        return std::nullopt;
    // Counted with the same preference for saved replay chunks as the layout below, so that the
    // clicked index and the entry spans refer to one chunking.
    const qsizetype count = textInspectionPlaybackChunks(*entry, true).size();
    // Keeps the index within the entry: with 5 chunks, 7 becomes 4 and -1 becomes 0. With no
    // chunks the upper bound is held at 0.
    const TextInspectionChunkID clicked{
        entry->id, std::min(std::max<qint64>(chunkIndex, 0), std::max<qint64>(count - 1, 0))};
    TextInspectionHistoryGroup group;
    // The group holds the session in reverse. Session order A, B, C gives C, B, A, and the group
    // takes the id of C. The entry found above guarantees that front() exists.
    group.entries = QList<HistoryEntry>(entries.crbegin(), entries.crend());
    group.id = group.entries.front().id;
    const HistoryGroupTextInspectionLayout layout = historyGroupTextInspectionLayout(group, entries, true);
    const auto start =
        mappedTextInspectionChunkIndex(clicked, layout.entryChunkSpans, layout.joinedChunkSpans);
    if (!start)
        return std::nullopt;
    return TextInspectionHistoryReplayDestination{group, *start, layout.activeChunkIDMap,
                                                  layout.joinedChunks};
}

// The destination is taken by value, so the coroutine owns it after the caller has returned.
Task<bool> TextInspectionOperations::replayHistoryTextInspectionDestination(
    TextInspectionHistoryReplayDestination destination, std::optional<qint64> sourceUTF16Index)
{
    TextInspectionHistoryReplay replay;
    replay.group = destination.group;
    replay.start = HistoryReplayStartPosition::savedCheckpoint;
    replay.startChunkIndex = destination.startChunkIndex;
    replay.startSourceUTF16Index = sourceUTF16Index;
    replay.joinsActivePlayback = false;
    replay.activeChunkIDMap = destination.activeChunkIDMap;
    // Original audio is replayed without joinedChunks; they are filled in only for the replay that
    // passes false.
    if (m_host.canReplayOriginalAudio(replay.group.entries))
        co_return co_await m_host.replayHistoryGroup(std::move(replay), true);
    replay.joinedChunks = destination.joinedChunks;
    co_return co_await m_host.replayHistoryGroup(std::move(replay), false);
}

Task<bool> TextInspectionOperations::replayHistoryTextInspectionGroup(TextInspectionHistoryGroup group,
                                                                      qint64 chunkIndex,
                                                                      std::optional<qint64> sourceUTF16Index)
{
    TextInspectionHistoryReplay replay;
    replay.group = std::move(group);
    replay.start = HistoryReplayStartPosition::savedCheckpoint;
    replay.startChunkIndex = chunkIndex;
    replay.startSourceUTF16Index = sourceUTF16Index;
    // Asks about replay.group because group has already been moved from.
    if (m_host.canReplayOriginalAudio(replay.group.entries))
        co_return co_await m_host.replayHistoryGroup(std::move(replay), true);
    co_return co_await m_host.replayHistoryGroup(std::move(replay), false);
}

} // namespace vz
