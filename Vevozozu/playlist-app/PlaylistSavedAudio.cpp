// Saved replay audio matched to History replays, the item about to play, the look-ahead item and the idle
// reading view, and the rows' durations it gives.

#include "Vevozozu/playlist-app/PlaylistSavedAudio.h"

#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "platform/async/Async.h"
#include "platform/async/Errors.h"
#include "platform/async/Threads.h"
#include "shared-identity/EngineIdentifiers.h"

#include <cmath>

namespace vz {

namespace {

// Turns NaN, an infinity or a negative number into 0 and passes the rest through: 12.5 stays 12.5,
// -3 becomes 0. The finite test is needed for positive infinity, which would pass the comparison
// alone.
double clean(double x)
{
    return std::isfinite(x) && x >= 0 ? x : 0;
}

} // namespace

// The task owner takes its executor from the state reference, so that reference has to be
// declared, and thereby initialised, before it.
PlaylistSavedAudio::PlaylistSavedAudio(Dependencies dependencies)
    : m_state(dependencies.state), m_cache(dependencies.cache),
      m_storeLane(std::move(dependencies.storeLane)), m_audioCache(std::move(dependencies.audioCache)),
      m_tasks(m_state.executor())
{
}

// Cancelling is done in three parts. The handle is cancelled, then replaced by an empty one so
// that isHydratingIdlePlaylistReader answers false at once, and the generation moves on so that a
// pass which still gets its answers finds itself outdated and drops them.
void PlaylistSavedAudio::cancelIdlePlaylistReaderHydration()
{
    m_idleReaderHydrationTask.cancel();
    m_idleReaderHydrationTask = {};
    ++m_idleReaderHydrationGeneration;
}

bool PlaylistSavedAudio::isHydratingIdlePlaylistReader() const
{
    return m_idleReaderHydrationTask.isValid() && !m_idleReaderHydrationTask.isDone();
}

// Reads the text back and pairs it with the current speech settings for that engine and voice. The
// chunk list stays empty here; hydrationRequest and runIdleReaderHydration each cut the text
// themselves. The only failure is a text that cannot be loaded.
Result<PlaylistSavedAudio::UncutHydrationRequest, PlaylistStoreError>
PlaylistSavedAudio::uncutHydrationRequest(const QUuid& id, const PlaylistText& fullText,
                                          const QString& backendID, const QString& voiceID,
                                          bool signsText) const
{
    auto text = fullText.load();
    if (!text)
        return fail(text.error());
    PlaylistSynthesisSnapshot snapshot =
        playlistSynthesisSnapshot(m_state, backendID, voiceID, signsText ? *text : QString());
    // An unsigned snapshot was built from a placeholder text, so its signature says nothing about
    // the real one. With the field cleared, two unsigned requests differ by their settings and by
    // the text they carry, and runIdleReaderHydration signs its own copy later.
    if (!signsText)
        snapshot.textSignature.clear();
    return UncutHydrationRequest{{id, std::move(snapshot), {}}, std::move(text).value(), backendID};
}

Result<PlaylistQueueItemCacheHydrationRequest, PlaylistStoreError>
PlaylistSavedAudio::hydrationRequest(const QueueItem& item) const
{
    return hydrationRequest(item.id, item.fullText, item.backendID, item.voiceID);
}

Result<PlaylistQueueItemCacheHydrationRequest, PlaylistStoreError>
PlaylistSavedAudio::hydrationRequest(const QUuid& id, const PlaylistText& fullText, const QString& backendID,
                                     const QString& voiceID) const
{
    // Signing and cutting both happen on the calling thread here, so the cost grows with the
    // length of the text. The idle reader and the look-ahead item take other routes that move this
    // work off the loop.
    auto uncut = uncutHydrationRequest(id, fullText, backendID, voiceID, true);
    if (!uncut)
        return fail(uncut.error());
    uncut->request.expectedChunks = defaultReadNowPlaybackPolicy().chunks(uncut->text, uncut->backendID);
    return std::move(uncut->request);
}

// Works on a copy and touches no member, which lets lookaheadHydration call it on the stores'
// lane. Saved chunks are matched by chunk index to the playback chunk's id. With chunks 0, 1 and 2
// retained and 1 listed for word timing recovery, only 0 and 2 are filled in.
QueueItem PlaylistSavedAudio::hydratedQueueItem(const QueueItem& item,
                                                const std::optional<HistoryOriginalCacheValidation>& cached,
                                                bool playbackSettingsLocked)
{
    QHash<qint64, PreparedAudioChunk> usable;
    if (cached)
        for (const PreparedAudioChunk& chunk : cached->retainedChunks)
            if (!cached->wordTimingRecoveryChunkIndexes.contains(chunk.chunkIndex))
                usable.insert(chunk.chunkIndex, chunk);
    QueueItem result = item;
    for (QueueItemPlaybackChunk& chunk : result.playbackChunks) {
        const auto it = usable.constFind(chunk.id);
        // A chunk with no usable saved audio keeps whatever duration, file and timing it came
        // with; nothing is cleared.
        if (it == usable.constEnd())
            continue;
        chunk.actualDurationSeconds = it->durationSeconds;
        chunk.retainedAudioURL = it->audioURL;
        chunk.retainedSampleRate = it->sampleRate;
        chunk.retainedWordTiming = it->wordTiming;
    }
    // The look-ahead item and the one about to play pass true here, while the idle reader hands
    // back the item's own value so that merely viewing an item does not lock its settings.
    result.playbackSettingsLocked = playbackSettingsLocked;
    return result;
}

Result<PlaylistAudioCacheChunkWriteTargets, QString>
PlaylistSavedAudio::plannedWriteTargets(PlaylistAudioCaching& store, const QUuid& itemID,
                                        const PlaylistSynthesisSnapshot& snapshot,
                                        const QList<QueueItemPlaybackChunk>& chunks)
{
    // The manifest has to be prepared before files are asked for: the store answers a lookup for
    // an item without one with a manifest-not-found error.
    if (const auto prepared = store.prepareManifest(itemID, snapshot, chunks); !prepared)
        return fail(prepared.error().description);
    // One reading of the manifest for all the chunks: one per chunk read a manifest of thousands of chunks
    // thousands of times, for minutes, for a read of millions of characters.
    QList<qint64> indexes;
    indexes.reserve(chunks.size());
    for (const QueueItemPlaybackChunk& chunk : chunks)
        indexes.append(chunk.id);
    const auto urls = store.outputURLs(itemID, indexes);
    if (!urls)
        return fail(urls.error().description);
    PlaylistAudioCacheChunkWriteTargets targets;
    // Targets are keyed by chunk index, and each repeats the item id and its index so that it can
    // be used apart from the map.
    for (auto it = urls->cbegin(); it != urls->cend(); ++it)
        targets.insert(it.key(), {itemID, it.key(), it.value()});
    return targets;
}

// Shared last step of applyPlaylistAudioCache and hydratedLookaheadQueueItem, reached only when
// neither validation nor planning has failed. It changes the coordinator and emits a signal, so it
// belongs on the main thread.
QueueItem PlaylistSavedAudio::recordHydration(QueueItem result,
                                              std::optional<PlaylistAudioCacheChunkWriteTargets> targets,
                                              bool cached)
{
    PlaylistAudioCacheItems& cache = m_cache.items();
    // The multiplier from the speech settings applies to one engine only. Items of the others are
    // recorded at 1.0, which also replaces a value kept from an earlier hydration of the same id.
    cache.setSpeedMultiplier(result.id, result.backendID == EngineIdentifier::tindrel
                                            ? m_state.speech().kokoroSpeechSettings().speedMultiplier()
                                            : 1.0);
    emit queueItemHydrated(result);
    // No targets means that the audio of this item is not to be kept, either because persistence
    // is not allowed or because there is no store. Targets planned for the same id earlier are
    // then forgotten, so they do not outlive the permission they were made under.
    if (targets) {
        cache.planWrites(result.id, std::move(*targets));
    } else {
        m_cache.synchronizeProtection();
        m_cache.requestMaintenance();
        cache.forgetWriteTargets(result.id);
    }
    // True when validation found an entry, even one with chunks missing, so a partly saved item
    // counts as used too.
    if (cached)
        m_cache.markPlaylistAudioCacheEntriesAccessed({result.id}, m_state.executor().wallClock());
    return result;
}

// Does all its store work directly on the calling thread. It takes the validation result as given
// and uses only the snapshot of the request. A planning failure throws before recordHydration, so
// in that case nothing is recorded and no signal goes out.
QueueItem
PlaylistSavedAudio::applyPlaylistAudioCache(const QueueItem& item,
                                            const PlaylistQueueItemCacheHydrationRequest& request,
                                            const std::optional<HistoryOriginalCacheValidation>& cached)
{
    QueueItem result = hydratedQueueItem(item, cached, true);
    std::optional<PlaylistAudioCacheChunkWriteTargets> targets;
    const auto& store = m_audioCache;
    // The allowance is refreshed first, so this happens even without a store;
    // hydratedLookaheadQueueItem tests the store first and then skips the refresh.
    if (m_cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed && store) {
        auto planned = plannedWriteTargets(*store, item.id, request.snapshot, result.playbackChunks);
        if (!planned)
            throw DomainError(QStringLiteral("Vevozozu.Playlist"), 1, planned.error());
        targets = std::move(planned).value();
    }
    return recordHydration(std::move(result), std::move(targets), cached.has_value());
}

// An empty result means no failure, which includes having had nothing to do. The loop stops at the
// first store failure, and manifests written for earlier entries stay in place.
std::optional<QString> PlaylistSavedAudio::prepareReplayAudioManifests(const QList<HistoryEntry>& entries,
                                                                       bool persistentCachingAllowed)
{
    const auto& store = m_audioCache;
    if (!persistentCachingAllowed || !store)
        return std::nullopt;
    for (const HistoryEntry& entry : entries) {
        if (!entry.synthesisSnapshot)
            continue;
        const PlaylistSynthesisSnapshot& snapshot = *entry.synthesisSnapshot;
        // An entry whose payload is missing or disagrees with its snapshot is passed over without
        // an error, so it does not keep the entries after it from getting their manifests.
        const auto& payload = snapshot.settingsPayload;
        // Only settings that still sign as stored are trusted.
        if (!payload || payload->backendID != snapshot.backendID || payload->voiceID != snapshot.voiceID ||
            settingsSignature(*payload) != snapshot.settingsSignature)
            continue;
        if (!BackendDefinition::isCatalogued(entry.backendID))
            continue;
        const QList<ReadNowChunk> chunks =
            defaultReadNowPlaybackPolicy().chunks(entry.fullText.trimmed(), entry.backendID);
        // The lookup below takes the front chunk, which an empty list does not have.
        if (chunks.isEmpty())
            continue;
        // The first chunk stands for the whole manifest. If its file can be named, a manifest
        // exists and is left untouched; if the manifest is not found, one is written below; any
        // other error ends the call with its description.
        const auto first = store->outputURL(entry.id, chunks.front().index);
        if (first)
            continue;
        if (!first.error().is(PlaylistAudioCacheStoreError::manifestNotFound))
            return first.error().description;
        // The planned chunks carry index and text but leave their four optional fields empty, so
        // the new manifest claims no audio that has not been made.
        QList<QueueItemPlaybackChunk> planned;
        for (const ReadNowChunk& chunk : chunks)
            planned.append(
                {chunk.index, chunk.text, 0.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        if (const auto written = store->prepareManifest(entry.id, snapshot, planned); !written)
            return written.error().description;
    }
    return std::nullopt;
}

// Runs on the stores' lane, so it is static and gets everything as arguments instead of reading
// the state. Store failures come back as a description with a code, 2 for validation and 1 for
// planning, and hydratedLookaheadQueueItem turns them into exceptions on the loop.
PlaylistSavedAudio::LookaheadHydration
PlaylistSavedAudio::lookaheadHydration(PlaylistAudioCaching* store, bool persists, QueueItem item,
                                       const QString& text, const PlaylistSynthesisSettingsPayload& settings)
{
    LookaheadHydration done;
    // One snapshot serves both the validation and the manifest, so audio that is matched and audio
    // that is written later go by the same settings and text.
    const PlaylistSynthesisSnapshot snapshot = makeSynthesisSnapshot(settings, text);
    std::optional<HistoryOriginalCacheValidation> cached;
    if (store) {
        const QList<ReadNowChunk> expected = defaultReadNowPlaybackPolicy().chunks(text, item.backendID);
        auto answer = store->validateOriginalCache(item.id, snapshot, expected, item.id);
        if (!answer) {
            done.failure = answer.error().description;
            done.failureCode = 2;
            return done;
        }
        cached = std::move(answer).value();
    }
    done.cached = cached.has_value();
    // With no store, or with nothing saved, the chunks stay as they were, but the settings are
    // locked all the same.
    done.item = hydratedQueueItem(item, cached, true);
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

// The item is taken by value because the coroutine outlives the call expression once it suspends.
// An unreadable text throws with code 3 before any work is queued.
Task<QueueItem> PlaylistSavedAudio::hydratedLookaheadQueueItem(QueueItem item)
{
    const auto text = item.fullText.load();
    if (!text)
        throw DomainError(QStringLiteral("Vevozozu.Playlist"), 3, text.error().description());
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
    const auto alive = m_lifetime.weak();
    LookaheadHydration done = co_await std::move(hydrating);
    // Lifetime comes first, since the steps below use members. A cancelled call ends in
    // CancellationError even if the store failed as well, and records nothing.
    if (!alive || (co_await currentStopToken()).stop_requested())
        throw CancellationError();
    if (done.failure)
        throw DomainError(QStringLiteral("Vevozozu.Playlist"), done.failureCode, *done.failure);
    co_return recordHydration(std::move(done.item), std::move(done.targets), done.cached);
}

void PlaylistSavedAudio::startIdlePlaylistReaderHydration(const PlaylistItem& item,
                                                          QList<QueueItem> queueItems)
{
    // Must come before the generation is read for the new pass. If it stood at 4, this makes it 5
    // and the pass carries 5; the next start makes it 6, and the older pass then stops at its
    // generation check.
    cancelIdlePlaylistReaderHydration();
    QList<UncutHydrationRequest> requests;
    for (const QueueItem& queueItem : queueItems) {
        auto request = uncutHydrationRequest(queueItem.id, queueItem.fullText, queueItem.backendID,
                                             queueItem.voiceID, false);
        if (!request)
            return; // its text is gone: nothing of it can be shown with audio
        requests.append(std::move(request).value());
    }
    m_idleReaderHydrationTask = m_tasks.spawn(runIdleReaderHydration(
        item.id(), std::move(queueItems), std::move(requests), m_idleReaderHydrationGeneration));
}

Task<void> PlaylistSavedAudio::runIdleReaderHydration(QUuid itemID, QList<QueueItem> queueItems,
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
            // Only a copy gets its signature. The original requests stay unsigned so that they can
            // be compared with the unsigned ones remade after the wait.
            PlaylistQueueItemCacheHydrationRequest request = uncut.request;
            request.snapshot.textSignature = textSignature(uncut.text);
            auto answer = store->validateOriginalCache(request.queueItemID, request.snapshot, chunks,
                                                       request.queueItemID);
            // A store failure and a missing entry are treated alike: that queue item gets no
            // answer, while the others keep theirs.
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
    // Nothing of this object may be touched before this check, because it can be destroyed while
    // the pool thread reads.
    if (!alive)
        co_return;
    Playlist& playlist = m_state.playlist();
    if (m_idleReaderHydrationGeneration != generation)
        co_return;
    // Cleared before any signal is emitted, so a slot that asks already hears that no hydration is
    // running. From here on the pass does not suspend again, so the checks below hold for what
    // follows, apart from changes made by slots.
    m_idleReaderHydrationTask = {};
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        co_return;
    const auto& cursor = playlist.currentPlaylistLocation();
    // The playback location wins over the selection: with the location on one item and another
    // selected, a pass for the selected one ends here.
    if ((cursor ? std::optional<QUuid>(cursor->itemID) : playlist.selectedPlaylistItemID()) != itemID)
        co_return;
    const auto& request = m_state.playerTransport().idleHugeReadingRequest();
    if (!request || request->snapshot.source != TextInspectionPanelSource::queue || queueItems.isEmpty())
        co_return;
    const auto position = playlist.playlistItemPosition(itemID);
    if (!position)
        co_return;
    QList<UncutHydrationRequest> again;
    const PlaylistItem current = playlist.playlistItems()[*position];
    // The requests of the item's queue items as they would be made now, from its segments and the voice.
    const QString backendID = m_state.voices().selectedBackendID();
    const QString voiceID = m_state.voices().selectedVoiceID();
    for (const PlaylistSegment& segment : current.segments()) {
        auto request = uncutHydrationRequest(segment.id, segment.fullText, backendID, voiceID, false);
        if (!request)
            co_return; // its text is gone meanwhile
        again.append(std::move(request).value());
    }
    // The lists are compared by length, order and content. Two queue items against an item that
    // now has one segment differ, as does a queue item made for a voice other than the one now
    // selected.
    if (again != requests)
        co_return; // the text, engine, voice or settings changed while the cache was read
    QList<QueueItem> hydrated;
    bool hasSavedAudio = false;
    // The item's exact length when every chunk of it was measured, as its Playlist row shows it.
    std::optional<double> measured = 0.0;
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
        emit queueItemHydrated(filled);
        // An item without chunks was not measured, so it voids the total instead of counting as 0
        // seconds.
        if (filled.playbackChunks.isEmpty())
            measured.reset();
        for (const QueueItemPlaybackChunk& chunk : filled.playbackChunks) {
            hasSavedAudio |= chunk.actualDurationSeconds.has_value() || chunk.retainedWordTiming.has_value();
            // Once voided, the total stays so, as adding needs a value to be there. Chunks of 2.5
            // and 3.0 seconds give 5.5; if a third has no duration there is no total, whatever
            // comes after it.
            if (!chunk.actualDurationSeconds || !std::isfinite(*chunk.actualDurationSeconds))
                measured.reset();
            else if (measured)
                *measured += *chunk.actualDurationSeconds;
        }
        hydrated.append(std::move(filled));
    }
    // A total of 0 is not stored, since a stored value replaces the estimate and keeps
    // hydratePlaylistVisibleDuration from measuring.
    if (measured && *measured > 0)
        playlist.playlistVisibleDurationByItemIDField().change(
            [&](PlaylistVisibleDurations& durations) { durations.insert(itemID, *measured); });
    if (hasSavedAudio)
        emit idleReaderHydrated(itemID, hydrated);
}

// The rows' durations: the saved audio's, once every chunk of an item has it.

PlaylistDurationEstimate PlaylistSavedAudio::playlistVisibleDuration(const PlaylistItem& item) const
{
    // A stored length was measured from saved audio, so it is returned as exact and the segments
    // are not looked at.
    const auto& stored = m_state.playlist().playlistVisibleDurationByItemID();
    if (const auto it = stored.constFind(item.id()); it != stored.constEnd())
        return {clean(*it), false};
    PlaylistDurationEstimate total;
    for (const PlaylistSegment& segment : item.segments()) {
        const PlaylistDurationEstimate part = PlaylistRemainingTime::segmentDisplayDuration(m_state, segment);
        total.seconds = clean(total.seconds + part.seconds);
        // One approximate segment is enough to make the whole row approximate.
        total.approximate |= part.approximate;
    }
    return total;
}

// Uses the engine and voice selected at the moment of the call. That is why
// runVisibleDurationHydration can call it a second time and learn from a plain comparison whether
// anything changed.
QList<PlaylistQueueItemCacheHydrationRequest>
PlaylistSavedAudio::visibleDurationRequests(const PlaylistItem& item) const
{
    QList<PlaylistQueueItemCacheHydrationRequest> requests;
    // A segment whose text cannot be read back has no duration to show.
    const QString backendID = m_state.voices().selectedBackendID();
    const QString voiceID = m_state.voices().selectedVoiceID();
    for (const PlaylistSegment& segment : item.segments())
        if (auto request = hydrationRequest(segment.id, segment.fullText, backendID, voiceID))
            requests.append(std::move(request).value());
    return requests;
}

// Keeps to one pass per item: a second caller waits for the running one instead of reading the
// same manifests again.
Task<void> PlaylistSavedAudio::hydratePlaylistVisibleDuration(QUuid itemID)
{
    Playlist& playlist = m_state.playlist();
    if (playlist.playlistVisibleDurationByItemID().contains(itemID))
        co_return;
    if (const auto it = m_visibleDurationHydrationTasks.constFind(itemID);
        it != m_visibleDurationHydrationTasks.constEnd()) {
        // The handle is copied out because the table may change during the wait, which would leave
        // the iterator dangling.
        const TaskHandle<> running = *it;
        co_await running;
        co_return;
    }
    // Tells this registration from a later one for the same item. If the row is cancelled and
    // hydrated again while this call waits, the table holds the new token, and this call must not
    // remove the new entry.
    const QUuid token = QUuid::createUuid();
    const TaskHandle<> task = m_tasks.spawn(runVisibleDurationHydration(itemID));
    m_visibleDurationHydrationTasks.insert(itemID, task);
    m_visibleDurationHydrationTokenByItemID.insert(itemID, token);
    const auto alive = m_lifetime.weak();
    try {
        co_await task;
    } catch (const CancellationError&) {
    }
    // After a cancellation with no new start the lookup yields a null id, which a created one does
    // not equal, so nothing is removed twice.
    if (alive && m_visibleDurationHydrationTokenByItemID.value(itemID) == token) {
        m_visibleDurationHydrationTasks.remove(itemID);
        m_visibleDurationHydrationTokenByItemID.remove(itemID);
    }
}

Task<void> PlaylistSavedAudio::runVisibleDurationHydration(QUuid itemID)
{
    const auto alive = m_lifetime.weak();
    // Looks the item up by id each time, as its position can shift or the item can vanish during
    // the wait, and returns a copy.
    const auto findItem = [this, itemID]() -> std::optional<PlaylistItem> {
        const auto position = m_state.playlist().playlistItemPosition(itemID);
        if (!position)
            return std::nullopt;
        return m_state.playlist().playlistItems()[*position];
    };
    const auto item = findItem();
    if (!item)
        co_return;
    const auto requests = visibleDurationRequests(*item);
    const std::shared_ptr<PlaylistAudioCaching> store = m_audioCache;
    if (!store)
        co_return;
    // Manifests are read and checked off the loop; the requests are values. A cancelled pass (its row went
    // away) reads no further manifest.
    const std::stop_token stop = co_await currentStopToken();
    auto totalling = runOnThreadPool([store, requests, stop]() -> std::optional<double> {
        double sum = 0;
        for (const auto& request : requests) {
            if (stop.stop_requested())
                return std::nullopt;
            auto answer = store->validateOriginalCache(request.queueItemID, request.snapshot,
                                                       request.expectedChunks, request.queueItemID);
            if (!answer || !answer.value())
                return std::nullopt;
            const HistoryOriginalCacheValidation& cached = *answer.value();
            // All or nothing: 3 expected chunks with 2 retained give no total, and one incomplete
            // segment leaves the whole row on its estimate.
            if (!cached.missingChunkIndexes.isEmpty() || !cached.wordTimingRecoveryChunkIndexes.isEmpty() ||
                cached.retainedChunks.size() != request.expectedChunks.size())
                return std::nullopt;
            for (const PreparedAudioChunk& chunk : cached.retainedChunks)
                sum += chunk.durationSeconds;
        }
        // An item that yields no requests sums to 0 and so ends without a stored length.
        return sum > 0 ? std::optional<double>(sum) : std::nullopt;
    });
    const std::optional<double> total = co_await totalling;
    // A pass cancelled while it read keeps nothing of what it read.
    if (!alive || !total || stop.stop_requested())
        co_return;
    const auto again = findItem();
    if (!again || visibleDurationRequests(*again) != requests)
        co_return; // the item, its text or the speech settings changed while the cache was read
    m_state.playlist().playlistVisibleDurationByItemIDField().change(
        [&](PlaylistVisibleDurations& durations) { durations.insert(itemID, *total); });
}

// Also forgets a length already stored, so the row falls back to its estimate and the next
// hydration measures afresh. Dropping the token tells a call still waiting on the cancelled task
// that the entry is no longer its own.
void PlaylistSavedAudio::cancelPlaylistVisibleDurationHydration(const QUuid& itemID)
{
    Playlist& playlist = m_state.playlist();
    if (const auto it = m_visibleDurationHydrationTasks.constFind(itemID);
        it != m_visibleDurationHydrationTasks.constEnd())
        it->cancel();
    m_visibleDurationHydrationTasks.remove(itemID);
    m_visibleDurationHydrationTokenByItemID.remove(itemID);
    if (playlist.playlistVisibleDurationByItemID().contains(itemID))
        playlist.playlistVisibleDurationByItemIDField().change(
            [&](PlaylistVisibleDurations& durations) { durations.remove(itemID); });
}

} // namespace vz
