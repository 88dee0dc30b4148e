// The background half of a paused read's change: History first, then the rewrite, then the seek back.

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/VoiceWorkerResetting.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Errors.h"

#include <algorithm>

namespace vz {

namespace {

// An item with a historySourceID H maps to record H; an item without one uses its own id. The
// save, the cache clean-up and the new manifest share this id, so they must derive it the same
// way.
QUuid historyEntryIDOf(const QueueItem& item)
{
    return item.historySourceID.value_or(item.id);
}

// Works on its own copy of the record and returns it, so the in-memory history keeps the old
// settings until stopAndRewrite stores the result there. An abandoned change relies on this to put
// the store back.
HistoryEntry rewrittenRecord(const AppState& state, HistoryEntry record, const PausedReadChangePlan& plan)
{
    record.backendID = plan.option.backendID;
    record.voiceID = plan.option.id;
    record.voiceName =
        VoiceSelection::voiceLabelWithRating(state, plan.option.id, state.voices().selectedBackendID());
    record.backendName = VoiceSelection::backendDisplayName(state, plan.option.backendID);
    record.synthesisSnapshot = plan.snapshot;
    // The measured duration belongs to audio spoken with the old settings and says nothing about
    // the new voice or speed.
    record.actualDurationSeconds.reset();
    return record;
}

// Builds a new list of the same length and order. The switched item takes the new engine, voice
// and chunks, up-next items lose what was prepared for them, and an item in any other state is
// copied unchanged.
QList<QueueItem> rewrittenQueueItems(const AppState& state, const QList<QueueItem>& items,
                                     const PausedReadChangePlan& plan)
{
    QList<QueueItem> rewritten;
    rewritten.reserve(items.size());
    for (QueueItem item : items) {
        if (item.id == plan.itemID) {
            item.backendID = plan.option.backendID;
            item.voiceID = plan.option.id;
            item.modelName = VoiceSelection::backendDisplayName(state, plan.option.backendID);
            item.detail = queueItemSourceNote(item.source);
            item.playbackChunks = plan.replacementChunks;
            // Stays playing even while the read is paused: the pause is a separate flag, which
            // finish reads. Preparation goes back to idle because the replacement chunks have no
            // audio yet.
            item.playbackState = PlaybackTimelineState::playing;
            item.preparationState = QueueItemPreparationState::idle;
            item.playbackSettingsLocked = true;
            item.activeChunkIndex = plan.resumeChunkIndex;
        } else if (item.playbackState == PlaybackTimelineState::upNext) {
            // Their own voice stays; only audio prepared ahead under the old settings goes. An item
            // without chunks has none and stays so, its text unread: it is cut when it plays. One whose
            // text is no longer there loses its chunks and fails when it plays.
            if (!item.playbackChunks.isEmpty()) {
                const auto text = item.fullText.load();
                item.playbackChunks =
                    text ? makePlaybackChunks(*text, item.backendID, double(item.estimatedDurationSeconds))
                         : QList<QueueItemPlaybackChunk>();
            }
            item.preparationState = QueueItemPreparationState::idle;
            item.playbackSettingsLocked = false;
            item.activeChunkIndex.reset();
        }
        rewritten.append(std::move(item));
    }
    return rewritten;
}

} // namespace

// Both conditions are needed: the user can move to another item without this task being stopped.
// If the plan is for item A and the timeline now plays B, the result is false even with no stop
// requested.
bool PausedReadConfigurationChange::isStillCurrent(const std::stop_token& stop, const QUuid& itemID) const
{
    return !stop.stop_requested() && m_state.timeline().currentPlaybackItemID() == itemID;
}

// Ends the change's bookkeeping, after a success as well as after an abandoned change: finish
// calls it too. It leaves the selection, speeds and queue as they are; the failed-save path goes
// through rollBackPausedReadConfiguration instead.
void PausedReadConfigurationChange::giveUp()
{
    m_state.playback().setIsPausedVoiceSwitchInProgress(false);
    m_switchTask = {};
}

// A static coroutine, because the object may be destroyed while it is suspended. After each
// co_await, state and alive must be tested before self is touched again; the plan is held by value
// so it outlives the request that made it.
Task<void> PausedReadConfigurationChange::reprepare(PausedReadConfigurationChange* self,
                                                    QPointer<AppState> state, WeakLifetime alive,
                                                    PausedReadChangePlan plan)
{
    const std::stop_token stop = co_await currentStopToken();
    if (!state || !alive)
        co_return;
    if (!self->isStillCurrent(stop, plan.itemID)) {
        self->giveUp();
        co_return;
    }
    AppState& s = *state;
    const auto item = std::ranges::find(s.queue().queueItems(), plan.itemID, &QueueItem::id);
    // Looked up before the first save suspends, while the iterator is still good. Later steps use
    // the copied id, not the iterator. An item missing from the queue falls back to the plan's
    // item id.
    const QUuid historyID = item == s.queue().queueItems().end() ? plan.itemID : historyEntryIDOf(*item);

    // 1. The History record, while nothing else has changed and a failure can still be undone.
    std::optional<HistoryEntry> savedRecord;
    const auto& entries = s.history().historyEntries();
    if (const auto found = std::ranges::find(entries, historyID, &HistoryEntry::id); found != entries.end()) {
        const HistoryEntry record = rewrittenRecord(s, *found, plan);
        std::optional<Result<double, HistoryEntryStoreError>> saved;
        // A cancelled save leaves saved empty, which counts neither as a failure to roll back nor
        // as a latency to report; the isStillCurrent check below then decides whether to go on.
        try {
            saved.emplace(co_await self->m_host->saveHistoryEntry(record));
        } catch (const CancellationError&) {
        }
        if (!state || !alive)
            co_return;
        // The outer test asks whether the save returned at all, the inner one whether it
        // succeeded. A failure is rolled back without asking whether the read is still current,
        // since the previous settings have to return either way.
        if (saved && !*saved) {
            self->rollBackPausedReadConfiguration(
                QStringLiteral("Could not save the new Playlist synthesis settings: ") +
                    saved->error().message,
                plan.previousBackendID, plan.previousVoiceID, plan.previousKokoroSpeed,
                plan.previousSupertonicSpeed);
            co_return;
        }
        // The save reports seconds and the field holds milliseconds: 0.25 becomes 250.
        if (saved)
            s.history().setLatestHistoryCommitLatencyMilliseconds(saved->value() * 1000);
        if (!self->isStillCurrent(stop, plan.itemID)) {
            // The in-memory record was never touched: it puts the store back as it was.
            const auto& now = s.history().historyEntries();
            // Searched again because the history may have changed during the save, so the earlier
            // iterator can't be reused. If the record has gone from memory, nothing is written
            // back.
            if (const auto earlier = std::ranges::find(now, historyID, &HistoryEntry::id);
                earlier != now.end())
                (void)self->m_historyStore->upsertEntry(*earlier);
            self->giveUp();
            co_return;
        }
        savedRecord = record;
    } else if (!self->isStillCurrent(stop, plan.itemID)) {
        self->giveUp();
        co_return;
    }

    // 2. Everything up to the worker reset runs in one turn of the loop.
    InteractiveRuntimeEpoch epoch;
    // Receives the epoch by reference, because the worker reset below must carry the number that
    // this very change advanced to.
    const Rewrite rewrite = self->stopAndRewrite(plan, historyID, savedRecord, epoch);
    if (!rewrite.itemFound) {
        self->endPausedReadConfigurationChange(plan.itemID, vanishedItemMessage);
        co_return;
    }

    // 3. The engine's workers, when the change needs them fresh; a later epoch makes this do nothing.
    if (plan.workerResetBackendID) {
        // A failed or cancelled reset doesn't undo the change: by now the queue and history are
        // rewritten, so the task goes on to the currency check and, if that passes, to the seek.
        try {
            co_await self->m_workers->resetInteractiveWorkers(*plan.workerResetBackendID, epoch);
        } catch (...) {
        }
        if (!state || !alive)
            co_return;
    }

    // 4. Back to the paused word.
    if (!self->isStillCurrent(stop, plan.itemID)) {
        // Needed here and not in the earlier exits, because stopAndRewrite has since restarted
        // this item's timing from play.
        self->m_readActionTiming.cancelUnstartedReadActionTiming(plan.itemID);
        self->giveUp();
        co_return;
    }
    self->finish(plan, rewrite.notice);
}

PausedReadConfigurationChange::Rewrite
PausedReadConfigurationChange::stopAndRewrite(const PausedReadChangePlan& plan, const QUuid& historyID,
                                              const std::optional<HistoryEntry>& savedRecord,
                                              InteractiveRuntimeEpoch& epoch)
{
    AppState& s = m_state;
    PlaylistAudioCacheItems& cacheItems = m_cache.items();
    Rewrite result;

    // Stop the old read. Its session's late events carry an attempt no item has any more.
    m_lookahead.cancelQueueLookahead();
    s.cancelWarmIdleWorker();
    if (m_workerReset)
        m_workerReset->dropReset();
    m_readActionTiming.restartReadActionTimingFromPlay(plan.itemID);
    m_timeline.dropPlaybackAttempts();
    // Advanced before the session is interrupted, so chunks still arriving from the old synthesis
    // already belong to a past epoch.
    epoch = m_speech->interactiveRuntimeEpochClock()->advance();
    // Ends a running session and, with or without one, the service's playback; the workers stay.
    m_coordinator->interruptActiveSession();

    // Discard the audio prepared under the old settings.
    QSet<QUuid> itemIDs;
    QSet<QUuid> upNextIDs;
    QSet<QUuid> historyIDs;
    // With A finished, B being switched and C up next, itemIDs becomes {B, C}, upNextIDs {C}, and
    // historyIDs the records of B and C. A's replay audio is left alone.
    for (const QueueItem& item : s.queue().queueItems()) {
        const bool upNext = item.playbackState == PlaybackTimelineState::upNext;
        if (item.id != plan.itemID && !upNext)
            continue;
        itemIDs.insert(item.id);
        if (upNext && item.id != plan.itemID)
            upNextIDs.insert(item.id);
        historyIDs.insert(historyEntryIDOf(item));
    }
    // Added again outside the loop so that the switched read's audio is dropped even when its item
    // is no longer in the queue; for a set, a repeat changes nothing.
    itemIDs.insert(plan.itemID);
    historyIDs.insert(historyID);
    m_timeline.resolution().invalidateVoiceOf(upNextIDs);
    m_cache.invalidateMaintenanceScan();
    // A failed removal becomes a notice and doesn't stop the change. If planning the new replay
    // audio fails as well, that later notice replaces this one.
    if (m_cacheStore)
        if (const auto removed = m_cacheStore->removeCachedAudio(historyIDs); !removed)
            result.notice = QStringLiteral("Some old prepared voice audio could not be removed yet: ") +
                            removed.error().description;
    cacheItems.forgetOwnEntryWriters(itemIDs);
    m_cache.forgetItems(itemIDs);
    m_cachePresentation->invalidate(historyIDs);
    m_timeline.history().forgetMeasuredPlaybackDurations(itemIDs);

    // Rewrite the timeline.
    s.queue().setQueueItems(rewrittenQueueItems(s, s.queue().queueItems(), plan));
    // Must follow setQueueItems, so that item refers to the rewritten entry and its chunks are the
    // replacement ones used for the manifest below.
    const auto item = std::ranges::find(s.queue().queueItems(), plan.itemID, &QueueItem::id);
    if (item == s.queue().queueItems().end())
        return result;
    result.itemFound = true;

    // The record that was saved to the store now enters the in-memory history too, so both agree.
    // Without a saved record there was none to rewrite.
    if (savedRecord)
        s.history().historyEntriesField().change([&](QList<HistoryEntry>& list) {
            const auto it = std::ranges::find(list, historyID, &HistoryEntry::id);
            if (it != list.end())
                *it = *savedRecord;
        });

    // Plan the saving of replay audio for the new chunks.
    const auto& cache = m_cacheStore;
    if (cache && m_cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed) {
        std::optional<QString> failure;
        PlaylistAudioCacheChunkWriteTargets targets;
        // The manifest comes first and the output URLs are requested after it succeeds. Each
        // target is keyed by chunk id: chunks 4 and 5 ask for URLs 4 and 5 and are stored under
        // those keys.
        if (const auto prepared = cache->prepareManifest(historyID, plan.snapshot, item->playbackChunks);
            !prepared) {
            failure = prepared.error().description;
        } else {
            QList<qint64> indexes;
            for (const QueueItemPlaybackChunk& chunk : item->playbackChunks)
                indexes.append(chunk.id);
            if (const auto urls = cache->outputURLs(historyID, indexes); !urls)
                failure = urls.error().description;
            else
                for (auto it = urls->cbegin(); it != urls->cend(); ++it)
                    targets.insert(it.key(), {historyID, it.key(), it.value()});
        }
        // Losing replay saving doesn't fail the switch: the planned writes are forgotten and the
        // read continues. The completion message is put in front because the notice is shown in
        // its place.
        if (failure) {
            cacheItems.forgetWrites(plan.itemID);
            result.notice = plan.completionMessage +
                            QStringLiteral(" This reading's audio won't be saved for replay: ") + *failure;
        } else {
            cacheItems.planWrites(plan.itemID, std::move(targets));
            m_cache.markPlaylistAudioCacheEntriesAccessed({historyID}, s.executor().wallClock());
        }
    } else {
        m_cachePresentation->synchronizeProtectedEntryIDs(m_cache.protectedPlaylistAudioCacheEntryIDs());
        m_cache.requestMaintenance();
    }
    m_timeline.resolution().forgetVoiceInvalidation(plan.itemID);
    return result;
}

void PausedReadConfigurationChange::finish(const PausedReadChangePlan& plan,
                                           const std::optional<QString>& notice)
{
    // The user may have pressed play while the change was prepared.
    const bool paused = m_state.playback().isPlaybackPaused();
    const auto& coordinator = m_coordinator;
    if (paused)
        coordinator->pause();
    else
        coordinator->resume();
    // Emitted before giveUp, so a directly connected slot still sees the change as in progress.
    // The same paused value drives the coordinator, the signal and the status, which keeps the
    // three consistent.
    emit readRewritten(plan.resumeLocation, paused);
    giveUp();
    m_state.status().setInteractionStatus(notice.value_or(plan.completionMessage));
    if (paused)
        m_state.status().setPlaybackStatus(plan.pausedStatusMessage);
}

} // namespace vz
