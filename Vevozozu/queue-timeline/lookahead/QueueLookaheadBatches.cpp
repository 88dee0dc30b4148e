// Planning a batch of the next item's missing chunks, synthesising it, and applying what came back.

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/playback-coordinator/ChunkEndPunctuation.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/CoordinatorSeams.h"
#include "Vevozozu/read-policies/WarmIdleWorker.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "platform/async/WorkGroup.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>

namespace vz {

bool QueueLookahead::queueItemNeedsLookaheadAudio(const QueueItem& item) const
{
    if (item.id == m_state.timeline().currentPlaybackItemID())
        return false;
    if (item.playbackState != PlaybackTimelineState::upNext)
        return false;
    // An item without chunks is not chosen, because any_of over an empty list is false.
    return std::any_of(item.playbackChunks.cbegin(), item.playbackChunks.cend(),
                       [](const QueueItemPlaybackChunk& chunk) { return !chunk.retainedAudioURL; });
}

std::shared_ptr<PronunciationOverrideApplier>
QueueLookahead::makeLookaheadPronunciationApplier(const PlaylistSynthesisSettingsPayload& payload)
{
    return std::make_shared<PronunciationOverrideApplier>(
        SavedSynthesisSettings(payload).livePronunciationOverrides());
}

// Chooses an item from a copy of the queue, then waits for its text and its voice, during which
// the queue may change. After the check against the live queue there is no further await, so the
// planning runs through in one go on the main thread.
Task<std::optional<QueueLookaheadBatch>> QueueLookahead::makeQueueLookaheadBatch(int workerCount)
{
    // Taken before the first await, because this object may be destroyed during one; after each
    // wait it is tested before any member is touched.
    const WeakLifetime alive = m_lifetime.weak();
    // A copy, because chosen points into it and is read again after both awaits, when the state's
    // list may have been replaced.
    const QList<QueueItem> items = m_state.queue().queueItems();
    const auto chosen = std::find_if(items.cbegin(), items.cend(), [&](const QueueItem& item) {
        return queueItemNeedsLookaheadAudio(item);
    });
    if (chosen == items.cend())
        co_return std::nullopt;
    const qsizetype index = chosen - items.cbegin();
    auto resolving = m_host->queueItemResolvedForPlayback(*chosen, true);
    auto resolvedText = co_await std::move(resolving);
    if (!alive)
        co_return std::nullopt;
    if (!resolvedText) {
        reportUnpreparedNextItem(resolvedText.error().description());
        co_return std::nullopt;
    }
    const QueueItem resolved = std::move(resolvedText).value();
    const bool voiceResolved = co_await m_host->resolveInvalidatedVoice(resolved);
    if (!alive || !voiceResolved)
        co_return std::nullopt;
    // The queue may have changed meanwhile. An item removed or started during the wait is not put back;
    // from here on only the resolved item is read.
    const auto& now = m_state.queue().queueItems();
    if (std::none_of(now.cbegin(), now.cend(), [&](const QueueItem& item) {
            return item.id == resolved.id && item.playbackState == PlaybackTimelineState::upNext;
        }))
        co_return std::nullopt;
    if (resolved != *chosen)
        m_timeline.insertQueueItem(resolved, index);
    // Follows the insertion, so that a newly chosen item's preparingNext mark goes on the version
    // now in the queue.
    setQueueLookaheadItemID(resolved.id);

    const int preferred =
        resolved.playbackChunks.size() >= 3 && resolved.backendID == EngineIdentifier::pocketTTS ? 3 : 1;
    // With preferred at 3, a workerCount of 2 gives 2, 5 gives 3 and 0 gives 1. The lower bound
    // also keeps the modulo below from dividing by zero.
    const int effective = std::clamp(workerCount, 1, preferred);

    PlaylistAudioCacheItems& cache = m_cache.items();
    const std::optional<PlaylistSynthesisSettingsPayload> saved = cache.originalReplaySettings(resolved.id);
    double speed = 1.0;
    // Settings saved with the item win over the current speed, so its new chunks match the speed
    // it was saved with; for other backends 1.0 is recorded.
    if (resolved.backendID == EngineIdentifier::tindrel)
        speed = saved && saved->kokoroSpeechSettings ? saved->kokoroSpeechSettings->speedMultiplier()
                                                     : m_speeds.kokoroSpeed();
    cache.setSpeedMultiplier(resolved.id, speed);

    const bool cachingAllowed =
        m_cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
    if (!cachingAllowed) {
        synchronizeProtectedCacheEntries();
        m_cache.requestMaintenance();
    }

    const std::shared_ptr<PronunciationOverrideApplier> applier =
        saved ? makeLookaheadPronunciationApplier(*saved) : m_pronunciationOverrides;

    // The first missing chunks, in item order: if chunks 0 and 1 of six have audio and effective
    // is 3, this takes 2, 3 and 4, and 5 is left for a later batch.
    QList<QueueItemPlaybackChunk> pending;
    for (const auto& chunk : resolved.playbackChunks)
        if (!chunk.retainedAudioURL && pending.size() < effective)
            pending.append(chunk);

    const auto* planned = cache.writeTargets(resolved.id);
    // A missing plan becomes an empty map, so the lookups below simply find nothing.
    const auto targets = planned ? *planned : PlaylistAudioCacheChunkWriteTargets{};
    const bool writesUnderHistoryEntry = cache.writesUnderOwnEntry(resolved.id);
    const auto& cacheStore = m_cacheStore;
    // Taken from the whole item and not from pending: the last chunk of a batch is usually not the
    // end of the text and must not be punctuated as if it were.
    const qint64 finalChunkID = resolved.playbackChunks.back().id;

    QueueLookaheadBatch batch;
    batch.itemID = resolved.id;
    batch.backendID = resolved.backendID;
    batch.voiceID = resolved.voiceID;
    batch.synthesisSettingsPayload = saved;
    batch.preferredWorkerCount = preferred;
    qint64 slot = 0;
    for (const auto& chunk : pending) {
        // As pending holds at most effective chunks, no two chunks of a batch share a slot.
        const qint64 workerIndex = slot;
        slot = (slot + 1) % effective; // the slot advances for a chunk left out as well
        std::optional<QUrl> outputURL;
        // Without permission to cache, outputURL stays empty and the chunk is still synthesised,
        // into the folder for generated audio. With it, a planned target comes before a place
        // under the History entry.
        if (cachingAllowed) {
            if (const auto target = targets.constFind(chunk.id); target != targets.cend()) {
                outputURL = target->outputURL;
            } else if (writesUnderHistoryEntry && cacheStore) {
                auto url = cacheStore->outputURL(resolved.historySourceID.value_or(resolved.id), chunk.id);
                // A chunk whose place in the store cannot be had is left out while the others go
                // on; if that empties the batch, none is returned.
                if (!url)
                    continue;
                outputURL = *url;
            }
        }
        SynthesisTextProjection projection = applier ? applier->apply(chunk.text, resolved.backendID)
                                                     : SynthesisTextProjection::identity(chunk.text);
        // Applied after the overrides, so the end punctuation is judged on the text as they left
        // it.
        projection = punctuatedSynthesisProjection(projection, resolved.backendID, chunk.id == finalChunkID);
        batch.chunks.append({resolved.id, chunk.id, std::move(projection), workerIndex, outputURL});
    }
    if (batch.chunks.isEmpty())
        co_return std::nullopt;
    co_return batch;
}

// Static, with its arguments held by value in the coroutine, so it touches no member of the
// lookahead when it resumes and can outlast it.
Task<PreparedAudioChunk>
QueueLookahead::synthesizeQueueLookaheadChunk(std::shared_ptr<QueueLookaheadSpeech> speech,
                                              QueueLookaheadChunkWork work, QueueLookaheadBatch batch,
                                              std::function<void(const QUrl&)> discard)
{
    // The worker slot is the batch's bookkeeping; the service is not told of it.
    PreparedAudioChunk chunk = co_await speech->synthesizeChunkAudio(
        work.chunkIndex, work.projection.outputText(), batch.backendID, batch.voiceID, work.outputURL,
        batch.synthesisSettingsPayload, work.projection);
    // A chunk that arrives once its batch was cancelled reaches nobody: its temporary file goes now.
    if ((co_await currentStopToken()).stop_requested()) {
        discard(chunk.audioURL);
        // Thrown instead of returning, so that no caller receives a chunk whose file was just
        // discarded.
        throw CancellationError();
    }
    co_return chunk;
}

Task<QList<PreparedAudioChunk>> QueueLookahead::runQueueLookaheadBatch(QueueLookaheadBatch batch)
{
    const std::shared_ptr<QueueLookaheadSpeech> speech = m_speech;
    // Holds its own copies of the store and the folder, so a chunk arriving late can be discarded
    // even when the lookahead is gone.
    const std::function<void(const QUrl&)> discard =
        [cache = m_cacheStore, folder = speech->generatedAudioFolder()](const QUrl& url) {
            discardGeneratedChunkAudio(cache.get(), folder, url);
        };
    WorkGroup<PreparedAudioChunk> group(co_await currentContext());
    for (const QueueLookaheadChunkWork& work : batch.chunks)
        group.add(synthesizeQueueLookaheadChunk(speech, work, batch, discard));
    QList<PreparedAudioChunk> prepared;
    std::exception_ptr failure;
    try {
        while (auto chunk = co_await group.next())
            prepared.append(std::move(*chunk));
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch handler, and the group
        // still has to be joined.
        failure = std::current_exception();
    }
    if (failure) {
        // The other chunks are cancelled and waited for; nothing of the batch is returned.
        co_await group.join();
        std::rethrow_exception(failure);
    }
    // Chunks are collected as they finish, perhaps 4, 2, 3; the caller gets 2, 3, 4.
    std::sort(prepared.begin(), prepared.end(), [](const PreparedAudioChunk& a, const PreparedAudioChunk& b) {
        return a.chunkIndex < b.chunkIndex;
    });
    co_return prepared;
}

void QueueLookahead::applyQueueLookaheadPreparedChunk(const PreparedAudioChunk& prepared, QUuid itemID)
{
    const auto& items = m_state.queue().queueItems();
    const bool waiting = std::any_of(items.cbegin(), items.cend(), [&](const QueueItem& item) {
        return item.id == itemID && item.playbackState == PlaybackTimelineState::upNext;
    });
    if (!waiting) {
        discardGeneratedChunkAudio(m_cacheStore.get(), m_speech->generatedAudioFolder(), prepared.audioURL);
        return;
    }
    // Applying can replace the queue's list, so items is not read after this; the rewrite below
    // fetches the list anew.
    m_timeline.applyPreparedChunk(itemID, prepared.chunkIndex, prepared);
    // The item has audio now, yet it shows preparingNext and not preparedAhead, until a later
    // settle, start or cancel changes it.
    rewriteQueueItems([&](const QueueItem& item) {
        return item.id == itemID && item.playbackState == PlaybackTimelineState::upNext
                   ? item.updatingPreparationState(QueueItemPreparationState::preparingNext)
                   : item;
    });
}

} // namespace vz
