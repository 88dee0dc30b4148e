// Restoring a History read session onto the queue timeline.

#include "Vevozozu/read-start/ReadStart.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/OriginalReplayPlan.h"
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vz {

namespace {

// Sorts a copy, so the caller's list keeps its own order. An entry without a sessionOrder gets the
// largest qint64 and goes last: orders 2, none, 1 come out as 1, 2, none. Equal orders fall back
// to startedAt, and the stable sort leaves full ties in the order they came in.
QList<HistoryEntry> inSessionOrder(QList<HistoryEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        const qint64 oa = a.sessionOrder.value_or(std::numeric_limits<qint64>::max());
        const qint64 ob = b.sessionOrder.value_or(std::numeric_limits<qint64>::max());
        if (oa != ob)
            return oa < ob;
        return a.startedAt < b.startedAt;
    });
    return entries;
}

} // namespace

// Picks the first entry, in session order, that was interrupted and still has a usable checkpoint.
// No value means there is nothing to resume, and restoreQueueSession then starts at index 0.
std::optional<HistoryEntry> ReadStart::resumeEntry(const QList<HistoryEntry>& sessionEntries,
                                                   HistoryReplayStartPosition start) const
{
    if (start == HistoryReplayStartPosition::beginning)
        return std::nullopt;
    const ReadNowPlaybackPolicy policy = defaultReadNowPlaybackPolicy();
    for (const HistoryEntry& entry : inSessionOrder(sessionEntries)) {
        if (entry.status != HistoryEntryStatus::interrupted || !entry.resumeChunkIndex ||
            !entry.approximateElapsedSeconds || *entry.resumeChunkIndex < 0)
            continue;
        const double elapsed = *entry.approximateElapsedSeconds;
        // The measured duration wins over the estimate when there is one. A checkpoint at or past
        // the end does not count: 30 s elapsed of a 30 s read is skipped, as are zero and
        // non-finite times.
        const double length = entry.actualDurationSeconds.value_or(double(entry.estimatedDurationSeconds));
        if (!std::isfinite(elapsed) || elapsed <= 0 || elapsed >= length)
            continue;
        // The text is chunked again with the current policy, because the saved index is usable
        // only if such a chunk exists now. With 5 chunks, index 4 passes and index 5 is skipped.
        if (*entry.resumeChunkIndex < policy.chunks(entry.fullText.trimmed(), entry.backendID).size())
            return entry;
    }
    return std::nullopt;
}

// Rebuilds every entry as a queue item first and appends them together at the end, so an entry
// that fails returns false without leaving half a session in the queue. The parameters are taken
// by value because the coroutine still needs them after it suspends.
Task<bool> ReadStart::restoreQueueSession(HistoryReadSession session, QList<HistoryEntry> entries,
                                          std::optional<HistoryEntry> resumeEntry, bool usesOriginalVoice,
                                          HistoryReplayStartPosition start,
                                          std::optional<ReadNowConflictMode> conflictMode)
{
    auto& status = d.state.status();
    const QString displayTitle =
        preferredTitle(session.title, entries.isEmpty() ? QString() : entries.front().fullText);
    const QList<HistoryEntry> ordered = inSessionOrder(entries);
    if (ordered.isEmpty()) {
        status.setInteractionStatus(QStringLiteral("This queue session does not have any text to replay."));
        co_return false;
    }
    // One engine missing from the catalogue refuses the whole session. The test comes before
    // clearFinishedTimeline, so a refusal leaves the timeline as it was.
    if (usesOriginalVoice && std::any_of(ordered.cbegin(), ordered.cend(), [](const HistoryEntry& e) {
            return !BackendDefinition::isCatalogued(e.backendID);
        })) {
        status.setInteractionStatus(
            QStringLiteral("This History session contains an engine that is no longer "
                           "available, so its original audio cannot be replayed."));
        co_return false;
    }
    // Index 0 stands both for no resume entry and for one whose id is not among the ordered
    // entries.
    qsizetype resumeIndex = 0;
    if (resumeEntry)
        for (qsizetype i = 0; i < ordered.size(); ++i)
            if (ordered[i].id == resumeEntry->id) {
                resumeIndex = i;
                break;
            }
    const bool wasActive = clearFinishedTimeline();
    bool allowed = false;
    if (usesOriginalVoice) {
        allowed = d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
        if (!allowed) {
            d.cachePresentation->synchronizeProtectedEntryIDs(d.cache.protectedPlaylistAudioCacheEntryIDs());
            d.cache.requestMaintenance();
        }
    }

    QList<QueueItem> built;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // With resumeIndex 2 of four entries, items 0 and 1 become past, 2 and 3 upNext, and only
        // 2 is the start. The read lives in this loop pass and is handed on by reference, so its
        // await has to finish within the same pass.
        const RestoredRead read{ordered[i], i == resumeIndex,
                                i < resumeIndex ? PlaybackTimelineState::past : PlaybackTimelineState::upNext,
                                start};
        // Each awaited in a statement of its own: GCC 12 corrupts the frame of a co_await inside ?:.
        std::optional<QueueItem> item;
        if (usesOriginalVoice)
            item = co_await restoredInOriginalVoice(read, allowed);
        else
            item = co_await restoredInCurrentVoice(read);
        if (!item)
            co_return false;
        built.append(std::move(*item));
    }
    co_return co_await startRestoredQueue(std::move(built), resumeIndex, session.id, wasActive,
                                          usesOriginalVoice, displayTitle, conflictMode);
}

// Fills only what both voice paths share; each caller adds backend, voice, chunks and durations.
// The id is new each time, so restoring the same entry twice gives two distinct items, while
// historySourceID keeps the link to the History entry.
QueueItem ReadStart::RestoredRead::queueItem() const
{
    QueueItem item;
    item.id = QUuid::createUuid();
    item.historySourceID = entry.id;
    item.title = entry.title;
    item.source = entry.source;
    item.fullText = entry.fullText;
    item.originalSourceText = entry.originalSourceText;
    item.sourceContext = entry.sourceContext;
    item.detail = queueItemSourceNote(entry.source);
    item.preparationState = QueueItemPreparationState::idle;
    item.completionOwner = ReadNowCompletionOwner::normal();
    item.playbackState = state;
    return item;
}

// Replays one entry with the voice and chunks of its saved audio. The manifests are prepared
// before the cache plan is made, and a failure in either sets a status text and yields no item,
// which ends the whole restore.
Task<std::optional<QueueItem>> ReadStart::restoredInOriginalVoice(const RestoredRead& read, bool allowed)
{
    auto& status = d.state.status();
    const HistoryEntry& entry = read.entry;
    if (const auto failure = d.playlist.savedAudio().prepareReplayAudioManifests({entry}, allowed)) {
        status.setInteractionStatus(QStringLiteral("Could not prepare original replay audio for ") +
                                    entry.title + QStringLiteral(": ") + *failure);
        co_return std::nullopt;
    }
    auto planned = originalReplayCachePlan(d.cacheStore.get(), {entry}, QUuid::createUuid(), allowed);
    // Two ways to fail share one message: the call itself failed, or it succeeded without
    // producing a plan.
    if (!planned || !planned.value()) {
        status.setInteractionStatus(QStringLiteral("Original replay needs matching saved synthesis settings "
                                                   "and readable Playlist text for ") +
                                    entry.title + QStringLiteral("."));
        co_return std::nullopt;
    }
    const OriginalReplayCachePlan plan = std::move(*planned.value());
    qint64 startChunk = 0;
    // The saved chunk index is used directly here, since playback follows the plan's own chunks.
    // It is clamped to them: index 9 in a plan of 6 chunks starts at 5. A start at the beginning,
    // or a checkpoint without a valid elapsed time, stays at 0.
    if (read.isStart && read.start == HistoryReplayStartPosition::savedCheckpoint &&
        PlaybackPositions::validatedResumeElapsedSeconds(entry) && entry.resumeChunkIndex)
        startChunk = std::clamp<qint64>(*entry.resumeChunkIndex, 0, plan.playbackChunks.size() - 1);
    QueueItem item = read.queueItem();
    item.backendID = plan.backendID;
    item.voiceID = plan.voiceID;
    item.modelName = plan.backendName;
    item.playbackChunks = plan.playbackChunks;
    item.estimatedDurationSeconds = wholeSecondsOf(plan.playbackChunks);
    item.durationEstimate = compactDurationLabel(item.estimatedDurationSeconds);
    item.playbackSettingsLocked = true;
    // Items other than the start keep activeChunkIndex unset; startRestoredQueue reads this one to
    // build the playback location.
    if (read.isStart)
        item.activeChunkIndex = startChunk;
    co_await d.timeline.history().repairHistoryDurations(plan.validatedTotalDurationByEntryID);
    adoptOriginalReplayCache(item, plan, {entry.id});
    co_return item;
}

// Chunks the text anew for the backend and voice selected now, then resolves the item for
// playback. Unlike the original-voice path, it leaves the playback settings unlocked.
Task<std::optional<QueueItem>> ReadStart::restoredInCurrentVoice(const RestoredRead& read)
{
    const HistoryEntry& entry = read.entry;
    QueueItem item = read.queueItem();
    const QString backendID = d.state.voices().selectedBackendID();
    // The estimate is raised to at least 1 second, so an entry with a zero duration still has time
    // to share out among its chunks.
    item.playbackChunks = makePlaybackChunks(entry.fullText, backendID,
                                             double(std::max<qint64>(entry.estimatedDurationSeconds, 1)));
    item.backendID = backendID;
    item.voiceID = d.state.voices().selectedVoiceID();
    item.modelName = d.state.engines().backendDisplayName(backendID);
    item.estimatedDurationSeconds = wholeSecondsOf(item.playbackChunks);
    item.durationEstimate = compactDurationLabel(item.estimatedDurationSeconds);
    item.playbackSettingsLocked = false;
    auto resolvedText = d.timeline.resolution().queueItemResolvedForPlayback(item, true);
    if (!resolvedText)
        co_return std::nullopt;
    QueueItem resolved = std::move(resolvedText).value();
    std::optional<qint64> active;
    if (read.isStart) {
        active = 0;
        // The position comes from elapsed time, not from the saved chunk index, because the new
        // chunks may be cut differently from those the index was saved for. It is looked up in the
        // resolved chunks, so this must follow the resolution above. Without a valid elapsed time
        // the start stays at chunk 0.
        if (read.start == HistoryReplayStartPosition::savedCheckpoint)
            if (const auto elapsed = PlaybackPositions::validatedResumeElapsedSeconds(entry))
                active = PlaybackPositions::playbackChunkID(*elapsed, resolved.playbackChunks);
    }
    resolved = resolved.updatingPlaybackState(read.state, active);
    // The voice is first marked invalid and then resolved again; the resolve acts on that mark, so
    // the order matters.
    d.timeline.resolution().invalidateVoiceOf({resolved.id});
    if (!co_await d.timeline.resolution().resolveInvalidatedVoice(resolved))
        co_return std::nullopt;
    co_return resolved;
}

// Appends the session behind whatever the queue already holds, then either leaves it waiting or
// starts playing it. resumeIndex must lie within built, which holds because the caller adds one
// item per entry in the same order.
Task<bool> ReadStart::startRestoredQueue(QList<QueueItem> built, qsizetype resumeIndex, QUuid sessionID,
                                         bool wasActive, bool usesOriginalVoice, QString displayTitle,
                                         std::optional<ReadNowConflictMode> conflictMode)
{
    auto& status = d.state.status();
    const QueueItem startItem = built[resumeIndex];
    // Tested before the append, since afterwards the queue is no longer empty. Items joining a
    // filled queue keep the current timeline id.
    if (d.state.queue().queueItems().isEmpty())
        d.state.textInspection().renewTextInspectionPlaybackTimelineID();
    auto queue = d.state.queue().queueItems();
    queue.append(built);
    d.state.queue().setQueueItems(std::move(queue));
    d.state.history().setActiveHistorySession(sessionID);
    const ReadNowPlaybackLocation location{startItem.id, startItem.activeChunkIndex.value_or(0),
                                           std::nullopt};
    // The start position is stored before lookahead begins, and also when the session is only
    // queued, so it is already there when the item's turn comes.
    d.timeline.positions().setInitialPlaybackLocation(startItem.id, location);
    d.lookahead.startQueueLookahead();

    // An absent conflictMode also differs from playNow, so with an active timeline only an
    // explicit playNow goes on to start playback.
    if (wasActive && conflictMode != ReadNowConflictMode::playNow) {
        status.setInteractionStatus(QStringLiteral("Added ") + displayTitle +
                                    QStringLiteral(" to the queue."));
        co_return true;
    }
    d.readActionTiming.beginReadActionTiming();
    const qint64 from = std::max<qint64>(location.originalChunkIndex, 0);
    // The other backend's runtime is retired only when every chunk from the start onward already
    // has retained audio. Starting at chunk 2 of 0 to 4, chunks 0 and 1 are ignored, and 2, 3 and
    // 4 must each have an audio URL.
    if (std::all_of(
            startItem.playbackChunks.cbegin(), startItem.playbackChunks.cend(),
            [&](const QueueItemPlaybackChunk& c) { return c.id < from || c.retainedAudioURL.has_value(); }))
        co_await retireRuntimeOfOtherBackend(startItem.backendID);
    d.timeline.playQueueItem(startItem, conflictMode == ReadNowConflictMode::addToPlaylist, location);
    status.setInteractionStatus(
        (usesOriginalVoice ? QStringLiteral("Replaying ") : QStringLiteral("Started reading ")) +
        displayTitle + QStringLiteral("."));
    co_return true;
}

} // namespace vz
