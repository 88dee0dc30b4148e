// Saved replay audio matched to History replays, the look-ahead item and the idle reading view.

#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "platform/async/Async.h"
#include "platform/async/Threads.h"
#include "shared-identity/EngineIdentifiers.h"

#include <cmath>

namespace vz {

// Writes a manifest for each replayed entry that has none yet, so its audio can be saved under the
// entry's id. Entries that do not qualify are passed over. The first store error ends the loop and
// is returned as text, leaving manifests already written in place.
std::optional<QString> PlaylistOperations::prepareReplayAudioManifests(const QList<HistoryEntry>& entries,
                                                                       bool persistentCachingAllowed)
{
    const auto& store = m_audioCache;
    if (!persistentCachingAllowed || !store)
        return std::nullopt;
    for (const HistoryEntry& entry : entries) {
        if (!entry.synthesisSnapshot)
            continue;
        const PlaylistSynthesisSnapshot& snapshot = *entry.synthesisSnapshot;
        const auto& payload = snapshot.settingsPayload;
        // Only settings that still sign as stored are trusted.
        if (!payload || payload->backendID != snapshot.backendID || payload->voiceID != snapshot.voiceID ||
            settingsSignature(*payload) != snapshot.settingsSignature)
            continue;
        if (!BackendDefinition::isCatalogued(entry.backendID))
            continue;
        const QList<ReadNowChunk> chunks =
            defaultReadNowPlaybackPolicy().chunks(entry.fullText.trimmed(), entry.backendID);
        if (chunks.isEmpty())
            continue;
        // Asking for the first chunk's file tells whether a manifest exists. An answer means there
        // is one and the entry is done; only manifestNotFound leads on to writing, so any other
        // store error is reported and nothing is written over that entry.
        const auto first = store->outputURL(entry.id, chunks.front().index);
        if (first)
            continue;
        if (!first.error().is(PlaylistAudioCacheStoreError::manifestNotFound))
            return first.error().description;
        QList<QueueItemPlaybackChunk> planned;
        for (const ReadNowChunk& chunk : chunks)
            planned.append(
                {chunk.index, chunk.text, 0.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        if (const auto written = store->prepareManifest(entry.id, snapshot, planned); !written)
            return written.error().description;
    }
    return std::nullopt;
}

// Runs on the store lane, so it works from its arguments alone and touches no state of the
// operations. Failures come back as text and code in the result, which hydratedLookaheadQueueItem
// turns into a DomainError once it is back from the lane.
PlaylistOperations::LookaheadHydration
PlaylistOperations::lookaheadHydration(PlaylistAudioCaching* store, bool persists, QueueItem item,
                                       const QString& text, const PlaylistSynthesisSettingsPayload& settings)
{
    LookaheadHydration done;
    const PlaylistSynthesisSnapshot snapshot = makeSynthesisSnapshot(settings, text);
    std::optional<HistoryOriginalCacheValidation> cached;
    if (store) {
        // Cut from the same text that was signed above, so signature and expected chunks describe
        // one and the same reading when the store compares them.
        const QList<ReadNowChunk> expected = defaultReadNowPlaybackPolicy().chunks(text, item.backendID);
        auto answer = store->validateOriginalCache(item.id, snapshot, expected, item.id);
        if (!answer) {
            done.failure = answer.error().description;
            done.failureCode = 2;
            return done;
        }
        cached = std::move(answer).value();
    }
    // True only when the store found matching audio; a missing store and a check without a match
    // both leave it false.
    done.cached = cached.has_value();
    done.item = hydratedQueueItem(item, cached, true);
    // Write targets are planned from the hydrated item's chunks, so this has to follow the
    // hydration. Without permission to persist, the item is still matched to its saved audio but
    // gets no targets.
    if (persists && store) {
        auto planned = plannedWriteTargets(*store, item.id, snapshot, done.item.playbackChunks);
        if (!planned) {
            done.failure = planned.error();
            done.failureCode = 1;
            return done;
        }
        done.targets = std::move(planned).value();
    }
    return done;
}

Task<QueueItem> PlaylistOperations::hydratedLookaheadQueueItem(QueueItem item)
{
    const auto text = item.fullText.load();
    if (!text)
        throw DomainError(QStringLiteral("Vevozozu.Playlist"), 3, text.error().description());
    // A copy of the pointer keeps the store alive for the work on the lane, even if the operations
    // go away first.
    const std::shared_ptr<PlaylistAudioCaching> store = m_audioCache;
    const bool persists =
        store && m_cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
    // Signed, cut, matched to its saved audio and its manifest written on the stores' lane, in order with
    // their other writes: for a read of millions of characters each held the loop for a long turn.
    auto hydrating = runInOrder(
        m_storeLane, [store, persists, item, text = *text,
                      settings = playlistSynthesisSettingsPayload(m_state, item.backendID, item.voiceID)] {
            return lookaheadHydration(store.get(), persists, item, text, settings);
        });
    // The lifetime is checked first and the stop request second, both before any member is used
    // again. A cancelled call drops its result even if the lane has already written the manifest.
    const auto alive = m_lifetime.weak();
    LookaheadHydration done = co_await std::move(hydrating);
    if (!alive || (co_await currentStopToken()).stop_requested())
        throw CancellationError();
    if (done.failure)
        throw DomainError(QStringLiteral("Vevozozu.Playlist"), done.failureCode, *done.failure);
    // Recording changes the operations' own state, so it waits until the lane's work has succeeded
    // and the checks above have passed.
    co_return recordHydration(std::move(done.item), std::move(done.targets), done.cached);
}

// Looks up saved audio for an item shown but not playing. Requests are made for all its queue
// items or the hydration does not start; they keep the order of the queue items, which the later
// comparison relies on.
void PlaylistOperations::startIdlePlaylistReaderHydration(const PlaylistItem& item,
                                                          QList<QueueItem> queueItems)
{
    // Must come before the generation is read below, so the new run carries the value valid after
    // the cancel.
    cancelIdlePlaylistReaderHydration();
    QList<UncutHydrationRequest> requests;
    for (const QueueItem& queueItem : queueItems) {
        auto request = uncutHydrationRequest(queueItem, false);
        if (!request)
            return; // its text is gone: nothing of it can be shown with audio
        requests.append(std::move(request).value());
    }
    m_idleReaderHydrationTask = m_tasks.spawn(runIdleReaderHydration(
        item.id(), std::move(queueItems), std::move(requests), m_idleReaderHydrationGeneration));
}

// Reads the cache on the thread pool, then checks that the view still shows the same item with the
// same text and settings before publishing anything. Each check that fails ends the run silently,
// since outdated results must not reach the view.
Task<void> PlaylistOperations::runIdleReaderHydration(QUuid itemID, QList<QueueItem> queueItems,
                                                      QList<UncutHydrationRequest> requests,
                                                      quint64 generation)
{
    const auto alive = m_lifetime.weak();
    const std::shared_ptr<PlaylistAudioCaching> store = m_audioCache;
    if (!store)
        co_return;
    using Answers = QHash<QUuid, HistoryOriginalCacheValidation>;
    // The texts are signed and cut here too: a text of millions of characters takes the chunker seconds.
    auto reading = runOnThreadPool([store, requests]() -> Answers {
        Answers answers;
        for (const auto& uncut : requests) {
            const QList<ReadNowChunk> chunks =
                defaultReadNowPlaybackPolicy().chunks(uncut.text, uncut.backendID);
            // The text signature goes onto a copy, so the requests keep the form in which they
            // were made and can be compared with freshly made ones afterwards.
            PlaylistQueueItemCacheHydrationRequest request = uncut.request;
            request.snapshot.textSignature = textSignature(uncut.text);
            auto answer = store->validateOriginalCache(request.queueItemID, request.snapshot, chunks,
                                                       request.queueItemID);
            // A failed check and a check without a match are treated alike: that item is simply
            // shown without saved audio, and the others go on.
            if (answer && answer.value())
                answers.insert(request.queueItemID, *answer.value());
        }
        return answers;
    });
    Answers answers;
    try {
        answers = co_await reading;
    } catch (const CancellationError&) {
        co_return;
    }
    if (!alive)
        co_return;
    Playlist& playlist = m_state.playlist();
    // A newer run has taken over, so this one must leave before the next step, which would
    // otherwise clear the newer run's task handle.
    if (m_idleReaderHydrationGeneration != generation)
        co_return;
    m_idleReaderHydrationTask = {};
    // Once playback has begun, the queue belongs to the timeline and the idle results no longer
    // apply.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        co_return;
    const auto& cursor = playlist.currentPlaylistLocation();
    // The cursor's item decides; the selected item counts only when there is no cursor.
    if ((cursor ? std::optional<QUuid>(cursor->itemID) : playlist.selectedPlaylistItemID()) != itemID)
        co_return;
    const auto& request = m_state.playerTransport().idleHugeReadingRequest();
    if (!request || request->snapshot.source != TextInspectionPanelSource::queue || queueItems.isEmpty())
        co_return;
    const auto position = playlist.playlistItemPosition(itemID);
    if (!position)
        co_return;
    // The requests are made again from the present state, in segment order. Comparing them whole
    // catches an edited text, added, removed or reordered segments and changed settings in one
    // step.
    QList<UncutHydrationRequest> again;
    const PlaylistItem current = playlist.playlistItems()[*position];
    for (const PlaylistSegment& segment : current.segments()) {
        const auto queueItem = makeUnchunkedPlaylistQueueItem(current, segment);
        if (!queueItem)
            co_return;
        auto request = uncutHydrationRequest(*queueItem, false);
        if (!request)
            co_return; // its text is gone meanwhile
        again.append(std::move(request).value());
    }
    if (again != requests)
        co_return; // the text, engine, voice or settings changed while the cache was read
    QList<QueueItem> hydrated;
    bool hasSavedAudio = false;
    // The item's exact length when every chunk of it was measured, as its Playlist row shows it.
    std::optional<double> measured = 0.0;
    // Queue items without an answer pass through as well, so the list sent to the view is complete
    // and in order.
    for (const QueueItem& queueItem : queueItems) {
        const auto it = answers.constFind(queueItem.id);
        QueueItem filled = hydratedQueueItem(
            queueItem,
            it == answers.constEnd() ? std::nullopt : std::optional<HistoryOriginalCacheValidation>(*it),
            queueItem.playbackSettingsLocked);
        m_cache.items().setSpeedMultiplier(filled.id,
                                           filled.backendID == EngineIdentifier::tindrel
                                               ? m_state.speech().kokoroSpeechSettings().speedMultiplier()
                                               : 1.0);
        publishTargetedPlaylistDuration(filled);
        // An item without chunks never enters the loop below, so its unknown length has to void
        // the total here.
        if (filled.playbackChunks.isEmpty())
            measured.reset();
        for (const QueueItemPlaybackChunk& chunk : filled.playbackChunks) {
            hasSavedAudio |= chunk.actualDurationSeconds.has_value() || chunk.retainedWordTiming.has_value();
            // Once voided, the total stays void. Chunks of 12.5 and 7.5 seconds give 20; if one of
            // them is unmeasured, no total is published.
            if (!chunk.actualDurationSeconds || !std::isfinite(*chunk.actualDurationSeconds))
                measured.reset();
            else if (measured)
                *measured += *chunk.actualDurationSeconds;
        }
        hydrated.append(std::move(filled));
    }
    if (measured && *measured > 0)
        playlist.playlistVisibleDurationByItemIDField().change(
            [&](PlaylistVisibleDurations& durations) { durations.insert(itemID, *measured); });
    // Segment durations and the row's total are published either way, but the view is told only if
    // at least one chunk has a measured duration or word timing.
    if (hasSavedAudio)
        emit idleReaderHydrated(itemID, hydrated);
}

} // namespace vz
