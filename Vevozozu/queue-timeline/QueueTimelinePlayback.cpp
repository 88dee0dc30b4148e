// Starting items on the coordinator, the event dispatcher, seeking and moving along the timeline.

#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/read-policies/CoordinatorSeams.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SupportCaptureWriter.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Errors.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vz {

namespace {

namespace E = ReadNowPlaybackEvents;

// Gives the position of the first item with this id, or -1 when none has it. Callers must test for
// a negative result before indexing, because an item may have left the queue while a coroutine was
// waiting.
qsizetype indexOfItem(const QList<QueueItem>& items, const QUuid& id)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return i;
    return -1;
}

// Asks which kind of event this is without reading its payload. Where the payload matters, the
// handlers use std::get_if on the same variant instead.
template <class T> bool is(const ReadNowPlaybackEvent& event)
{
    return std::holds_alternative<T>(event);
}

// One text for two uses: startPlayback puts it in the playback status itself and also hands it to
// failTimelineSeekPlayback, so a failed start reads the same with or without a seek behind it.
const QString cachePlanFailure =
    QStringLiteral("Could not prepare the Playlist audio cache, so playback was not started.");

// Writes the fixed short text to the playback status and the store's own description to the
// interaction status. It does not end a seek, so callers that hold a handoff id must also call
// failTimelineSeekPlayback.
void reportTextFailure(AppState& state, const PlaylistStoreError& error)
{
    state.status().setPlaybackStatus(PlaybackItemResolution::textFailure);
    state.status().setInteractionStatus(QStringLiteral("Playlist audio preparation failed: ") +
                                        error.description());
}

} // namespace

// Starting -----------------------------------------------------------------------------------------

void QueueTimeline::playQueueItem(const QueueItem& item, bool appendsToQueue,
                                  const std::optional<ReadNowPlaybackLocation>& startingAt,
                                  const std::optional<QUuid>& seekHandoffID, bool continuesTimeline,
                                  bool startsNow)
{
    // The moment the read counts as asked for. With startsNow false, the start of a pending read
    // action is taken when there is one, so the wait is measured from that action. It has to be
    // copied before the cancel that follows. With startsNow true, the pending action is left alone
    // and the present time is used.
    QDateTime requestedAt = d.state.executor().wallClock();
    if (!startsNow) {
        if (const auto& pending = d.state.readTiming().pendingReadActionStartedAt())
            requestedAt = *pending;
        d.readActionTiming.cancelPendingReadActionTiming();
    }
    auto& playback = d.state.playback();
    // Nothing starts while an explicit stop is pending. The generation read next is carried
    // through the coroutines, so that a stop falling into one of their waits can be noticed by
    // comparing it again.
    if (playback.isExplicitPlaybackStopPending())
        return;
    const quint64 generation = playback.explicitPlaybackStopGeneration();
    // Without a given place the item starts at chunk 0 with no source position.
    const ReadNowPlaybackLocation location =
        startingAt.value_or(ReadNowPlaybackLocation{item.id, 0, std::nullopt});
    Diagnostics& diagnostics = d.state.diagnostics();
    // The recorder setting is taken once per item. A choice already stored for the item stands, so
    // a seek or a replay does not change it even if the setting was switched in between.
    if (!diagnostics.hasDetailedDiagnosticsCaptureChoice(item.id))
        diagnostics.setDetailedDiagnosticsCapture(item.id,
                                                  diagnostics.developerPlaybackFlightRecorderEnabled());

    // Counted for short texts too, not just for those cut off the loop. If a long item takes
    // number 7 and a short one then takes 8, the long one finds 7 != 8 when its cut is done and
    // gives up.
    const quint64 request = ++m_playRequests;
    // A long text that must be cut again would hold up the event loop, so it goes through
    // startAfterItsCut. That coroutine takes its arguments by value, since the caller's references
    // may be gone by the time it resumes.
    if (item.fullText.size() > PlaybackItemResolution::textCutOnTheLoop &&
        PlaybackItemResolution::cutsAgain(item)) {
        m_tasks.spawn(startAfterItsCut(lifetime(), item, request, seekHandoffID, generation, appendsToQueue,
                                       location, continuesTimeline, requestedAt));
        return;
    }
    // Short texts, and those that need no new cut, are resolved right here. A failure is reported
    // for an ordinary start as well; the seek call after it does nothing without a handoff.
    auto resolvedText = m_resolution.queueItemResolvedForPlayback(item, true);
    if (!resolvedText) {
        reportTextFailure(d.state, resolvedText.error());
        failTimelineSeekPlayback(seekHandoffID, PlaybackItemResolution::textFailure);
        return;
    }
    startResolvedItem(item, *resolvedText, appendsToQueue, location, seekHandoffID, generation,
                      continuesTimeline, requestedAt);
}

void QueueTimeline::startResolvedItem(const QueueItem& item, const QueueItem& resolved, bool appendsToQueue,
                                      const ReadNowPlaybackLocation& location,
                                      const std::optional<QUuid>& seekHandoffID, quint64 stopGeneration,
                                      bool continuesTimeline, const QDateTime& requestedAt)
{
    // An item whose voice was invalidated can't go straight to the coordinator. It takes the
    // waiting path, which repeats the stop, seek and queue checks and then puts the item in the
    // queue and starts it itself.
    if (m_resolution.isVoiceInvalidated(item.id)) {
        m_tasks.spawn(startAfterVoiceResolution(lifetime(), item, resolved, seekHandoffID, stopGeneration,
                                                appendsToQueue, location, continuesTimeline, requestedAt));
        return;
    }
    // The queue is touched just when resolving changed the item, and at the place the item has
    // now. An item that is not in the queue is still played; it is simply not written back.
    if (!(resolved == item))
        if (const qsizetype index = indexOfItem(d.state.queue().queueItems(), item.id); index >= 0)
            insertQueueItem(resolved, index);
    startPlayback(resolved, appendsToQueue, location, seekHandoffID, continuesTimeline, requestedAt);
}

Task<void> QueueTimeline::startAfterItsCut(WeakLifetime alive, QueueItem item, quint64 request,
                                           std::optional<QUuid> seekHandoffID, quint64 stopGeneration,
                                           bool appendsToQueue, ReadNowPlaybackLocation location,
                                           bool continuesTimeline, QDateTime requestedAt)
{
    auto resolving = m_resolution.queueItemResolvedForPlaybackOffTheLoop(item, true);
    auto resolvedText = co_await std::move(resolving);
    // The timeline may have been destroyed during the wait, so this test must come before any
    // member is used.
    if (!alive)
        co_return;
    // Another item asked to play meanwhile, a stop, or another seek: this one does not start.
    if (request != m_playRequests || (seekHandoffID && seekHandoffID != m_seek.activeTimelineSeekHandoffID()))
        co_return;
    // Two tests, because a stop may still be pending or may have come and gone during the wait. In
    // the second case nothing is pending any more, but the generation differs: a start made under
    // 4 that wakes to find 5 ends here.
    const auto& playback = d.state.playback();
    if (playback.isExplicitPlaybackStopPending() ||
        playback.explicitPlaybackStopGeneration() != stopGeneration)
        co_return;
    // The item was removed during the wait. A seek is ended with a message; a plain start ends
    // quietly, because failTimelineSeekPlayback returns at once when there is no handoff.
    if (indexOfItem(d.state.queue().queueItems(), item.id) < 0) {
        failTimelineSeekPlayback(
            seekHandoffID,
            QStringLiteral("The selected item is no longer available in the playback timeline."));
        co_return;
    }
    // The error is looked at after the staleness checks, so a request that was overtaken or
    // stopped does not write its failure over the status of the read that replaced it.
    if (!resolvedText) {
        reportTextFailure(d.state, resolvedText.error());
        failTimelineSeekPlayback(seekHandoffID, PlaybackItemResolution::textFailure);
        co_return;
    }
    startResolvedItem(item, *resolvedText, appendsToQueue, location, seekHandoffID, stopGeneration,
                      continuesTimeline, requestedAt);
}

void QueueTimeline::playQueueItemInPlace(const QueueItem& item, const ReadNowPlaybackLocation& location,
                                         bool keepsPlayerPresentation)
{
    // The item is made current before the start, so code that runs during the start already finds
    // it as the current one. No handoff is passed, and keepsPlayerPresentation travels on as
    // continuesTimeline.
    d.state.timeline().setCurrentPlaybackItemID(item.id);
    playQueueItem(item, false, location, std::nullopt, keepsPlayerPresentation);
}

Task<void> QueueTimeline::startAfterVoiceResolution(WeakLifetime alive, QueueItem given, QueueItem resolved,
                                                    std::optional<QUuid> seekHandoffID,
                                                    quint64 stopGeneration, bool appendsToQueue,
                                                    ReadNowPlaybackLocation location, bool continuesTimeline,
                                                    QDateTime requestedAt)
{
    if (!alive)
        co_return;
    // The coroutine owns its copy of the resolved item, which therefore stays valid across the
    // wait. The same copy is put into the queue and played below.
    const bool resolvedVoice = co_await m_resolution.resolveInvalidatedVoice(resolved);
    if (!alive)
        co_return;
    if (!resolvedVoice) {
        failTimelineSeekPlayback(
            seekHandoffID, QStringLiteral("The selected item could not prepare its playback settings."));
        co_return;
    }
    // A seek that is no longer the active one must not start its item. A start without a handoff
    // skips this test and depends on the stop checks below.
    if (seekHandoffID && seekHandoffID != m_seek.activeTimelineSeekHandoffID())
        co_return;
    const auto& playback = d.state.playback();
    if (playback.isExplicitPlaybackStopPending() ||
        playback.explicitPlaybackStopGeneration() != stopGeneration)
        co_return;
    // The position is looked up after the wait, because the queue may have been reordered or
    // shortened meanwhile and an index from before could point at another item.
    const qsizetype index = indexOfItem(d.state.queue().queueItems(), given.id);
    if (index < 0) {
        failTimelineSeekPlayback(
            seekHandoffID,
            QStringLiteral("The selected item is no longer available in the playback timeline."));
        co_return;
    }
    insertQueueItem(resolved, index);
    startPlayback(resolved, appendsToQueue, location, seekHandoffID, continuesTimeline, requestedAt);
}

void QueueTimeline::failTimelineSeekPlayback(const std::optional<QUuid>& handoffID, const QString& message)
{
    // Guards the reset below against late failures. If seek A fails after seek B has become the
    // active one, A returns here and B keeps its handoff, its flags and its status.
    if (!handoffID || handoffID != m_seek.activeTimelineSeekHandoffID())
        return;
    // The answer is kept for the signal at the end. The signal goes out last, so its receivers
    // find the seek finished, the playback flags cleared and the timeline state reset.
    const bool rebuilt = d.host.refreshIdleHugeReadingRequest();
    m_seek.finishTimelineSeek(handoffID);
    d.state.readTiming().stopAwaitingReadActionTiming();
    d.readActionTiming.finishReadActionTiming();
    auto& playback = d.state.playback();
    playback.setIsSynthesizing(false);
    playback.setIsPlayingAudio(false);
    playback.setIsPlaybackPaused(false);
    d.state.status().setPlaybackStatus(message);
    d.state.status().setReadNowSessionSummary(
        QStringLiteral("The selected playback position could not be prepared."));
    clearTimelinePlaybackState();
    Q_EMIT seekPlaybackFailed(rebuilt, true, false, false);
}

void QueueTimeline::startPlayback(const QueueItem& item, bool appendsToQueue,
                                  const ReadNowPlaybackLocation& location,
                                  const std::optional<QUuid>& seekHandoffID, bool continuesTimeline,
                                  const QDateTime& requestedAt)
{
    auto& cacheItems = d.cache.items();
    double speed = 1.0;
    // For this engine the speed saved with the item wins over the present setting, so a replay
    // keeps its pace: saved 1.25 with a present speed of 1.5 gives 1.25. Without a saved speed the
    // present one is used. Other engines get 1.0 here.
    if (item.backendID == EngineIdentifier::tindrel) {
        const auto saved = cacheItems.originalReplaySettings(item.id);
        speed = saved && saved->kokoroSpeechSettings ? saved->kokoroSpeechSettings->speedMultiplier()
                                                     : d.speeds.kokoroSpeed();
    }
    cacheItems.setSpeedMultiplier(item.id, speed);
    // The item may be the very one being prepared ahead. That work is called off, because the item
    // is now about to be prepared by its own session.
    if (d.state.backgroundPreparation().queueLookaheadItemID() == item.id)
        Q_EMIT lookaheadCancelled();
    Q_EMIT playbackAttemptStarted(item.id, item.source, item.backendID);
    const QString displayName = VoiceSelection::backendDisplayName(d.state, item.backendID);

    // A fresh id for each start. The timeline keeps it for the item and the event context carries
    // a copy; handlePlaybackEvent drops events whose copy no longer matches, which silences an
    // earlier session of the same item. It also serves as the request id in the plan.
    const QUuid attemptID = QUuid::createUuid();
    d.state.timeline().startPlaybackAttempt(item.id, attemptID);
    auto plan = makePlaybackPlan(item, attemptID, location);
    // The attempt was registered before the plan was built, so it has to be taken back here.
    // Otherwise the timeline would hold an attempt that no session belongs to.
    if (!plan) {
        d.state.timeline().forgetPlaybackAttempt(item.id);
        d.state.status().setPlaybackStatus(cachePlanFailure);
        d.state.status().setInteractionStatus(
            QStringLiteral("Playlist audio cache path preparation failed: ") + plan.error());
        failTimelineSeekPlayback(seekHandoffID, cachePlanFailure);
        return;
    }

    d.cache.planPlaylistAudioCacheWrite(item.id);
    m_chunkRecording.synchronizeProtectedEntries();

    std::shared_ptr<PlaylistAudioCacheWriteGate> gate;
    // A gate is made when the plan has files to write, even if persistent caching is not allowed;
    // it then carries that refusal with it. With no files it stays null, and the null is passed on
    // to the cache and the plan alike.
    if (!plan->outputURLsByChunkIndex.empty()) {
        const bool allowed = d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
        if (!allowed) {
            m_chunkRecording.synchronizeProtectedEntries();
            d.cache.requestMaintenance();
        }
        QHash<qint64, QUrl> urls;
        for (const auto& [index, url] : plan->outputURLsByChunkIndex)
            urls.insert(index, url);
        gate = std::make_shared<PlaylistAudioCacheWriteGate>(std::move(urls), allowed);
    }
    d.cache.setPlaylistAudioCacheWriteGate(item.id, gate);
    plan->outputURLGate = PlaylistAudioCacheOutputGate::make(gate);
    d.state.readTiming().awaitReadActionTiming(attemptID);

    // hasStarted is a shared pointer because the callback holds a const copy of this context:
    // SessionStarting sets the flag, and a later interruption has to see it. The lifetime is part
    // of the context so the callback can test it before it uses the captured this.
    PlaybackEventContext context{lifetime(),  item,          attemptID,         std::make_shared<bool>(false),
                                 displayName, seekHandoffID, continuesTimeline, requestedAt,
                                 location};
    d.coordinator->enqueue(std::move(plan).value(), appendsToQueue,
                           [this, context](const ReadNowPlaybackEvent& event) {
                               if (context.timeline)
                                   handlePlaybackEvent(event, context);
                           });
}

Result<ReadNowPlaybackPlan, QString>
QueueTimeline::makePlaybackPlan(const QueueItem& item, const QUuid& requestID,
                                const ReadNowPlaybackLocation& location) const
{
    // Builds the plan in original chunk numbers first and then shifts it so the first spoken chunk
    // is 0. An error is returned as text when the item's text can't be loaded or the cache can't
    // name its output files.
    const auto text = item.fullText.load();
    if (!text)
        return fail(text.error().description());
    QList<ReadNowChunk> chunks;
    // Locked settings mean the stored cut is reused, so chunk numbers keep matching the audio and
    // timings kept for them. Otherwise the text is cut anew by the policy for the item's engine.
    // In a stored cut, chunk 0 is the kickoff and the rest are sentences.
    if (item.playbackSettingsLocked && !item.playbackChunks.isEmpty()) {
        for (const QueueItemPlaybackChunk& chunk : item.playbackChunks)
            chunks.append({chunk.id, chunk.text,
                           chunk.id == 0 ? ReadNowChunk::Phase::kickoff : ReadNowChunk::Phase::sentence});
    } else {
        chunks = defaultReadNowPlaybackPolicy().chunks(*text, item.backendID);
    }
    const qint64 total = chunks.size();
    // Keeps the start within the chunks there are. With 5 chunks a request for 9 becomes 4 and one
    // for -2 becomes 0. With none, the inner max keeps the upper bound at 0, and the loop below
    // adds nothing.
    const qint64 start =
        std::max<qint64>(0, std::min<qint64>(location.originalChunkIndex, std::max<qint64>(total - 1, 0)));

    ReadNowPlaybackPlan plan;
    for (qint64 i = start; i < total; ++i) {
        ReadNowChunk spoken = chunks[i];
        // The plan counts from its own first chunk. Starting at 3 of 5, the original chunks 3 and
        // 4 become 0 and 1, while displayChunkOffset 3 and displayTotalChunks 5 keep the original
        // numbering available.
        spoken.index = i - start;
        plan.chunks.append(spoken);
    }
    QSet<qint64> retained;
    for (const QueueItemPlaybackChunk& chunk : item.playbackChunks) {
        // Kept audio is used when it lies at or after the start, has both a file and a sample
        // rate, and the file still exists. A chunk from the start on that misses one of these is
        // not entered in retained, and so counts as unsaved below.
        if (chunk.id < start || !chunk.retainedAudioURL || !chunk.retainedSampleRate ||
            !QFileInfo::exists(chunk.retainedAudioURL->toLocalFile()))
            continue;
        plan.retainedChunks.append({requestID, chunk.id - start, *chunk.retainedAudioURL,
                                    *chunk.retainedSampleRate, chunk.durationSeconds(), std::nullopt,
                                    chunk.retainedWordTiming, std::nullopt});
        retained.insert(chunk.id);
    }

    const auto& cacheItems = d.cache.items();
    const auto* targets = cacheItems.writeTargets(item.id);
    const bool hasTargets = targets != nullptr;
    const bool prepared = cacheItems.writesUnderOwnEntry(item.id);
    // Worked out in original numbers, because write targets and cache files are keyed that way;
    // the start is subtracted again when a file goes into the plan. With start 3, 6 chunks and
    // audio kept for 4, unsaved is 3 and 5, and their files are stored under 0 and 2.
    QList<qint64> unsaved; // original indices that need a file
    for (qint64 j = 0; j < plan.chunks.size(); ++j)
        if (!retained.contains(j + start))
            unsaved.append(j + start);
    // Write targets the item already has take precedence, and an unsaved chunk without a target
    // simply gets no file. New files are asked for when there are no targets, the item writes
    // under its own entry and a cache store exists. In other cases the plan has no output files.
    if (hasTargets) {
        for (const qint64 original : unsaved)
            if (const auto target = targets->constFind(original); target != targets->cend())
                plan.outputURLsByChunkIndex[original - start] = target->outputURL;
    } else if (const auto& cache = d.cacheStore; prepared && cache) {
        // An item that came from the history writes under the id of its source entry, and another
        // under its own id.
        const auto urls = cache->outputURLs(item.historySourceID.value_or(item.id), unsaved);
        if (!urls)
            return fail(urls.error().description);
        for (auto it = urls->cbegin(); it != urls->cend(); ++it)
            plan.outputURLsByChunkIndex[it.key() - start] = it.value();
    }

    plan.request.id = requestID;
    plan.request.text = *text;
    plan.request.source = item.source;
    plan.request.voiceID = item.voiceID;
    plan.request.backendID = item.backendID;
    plan.request.sourceContext = item.sourceContext;
    plan.request.titleOverride = item.title;
    plan.request.capturesDetailedDiagnostics = d.state.diagnostics().capturesDetailedDiagnostics(item.id);
    plan.displayChunkOffset = start;
    plan.displayTotalChunks = total;
    plan.initialChunkSourceUTF16Index = location.sourceUTF16Index;
    // Saved synthesis settings, where the item has them, override the present ones for this
    // request, so a replay is made the way it was first read.
    if (const auto saved = cacheItems.originalReplaySettings(item.id))
        plan.synthesisSettingsOverride = SavedSynthesisSettings::make(*saved);
    if (d.state.diagnostics().isSupportCaptureRead(item.id))
        plan.supportCaptureReadID = item.id;
    return plan;
}

// Events -------------------------------------------------------------------------------------------

void QueueTimeline::handlePlaybackEvent(const ReadNowPlaybackEvent& event,
                                        const PlaybackEventContext& context)
{
    const QueueItem& item = context.item;
    auto& timeline = d.state.timeline();
    // Events of an attempt that was replaced or forgotten stop here, before they can touch status,
    // history or queue. endActiveRead relies on this to silence a session by dropping its attempt
    // first.
    if (timeline.playbackAttemptID(item.id) != context.attemptID)
        return;
    // Set before the status context is filled, so the status for SessionStarting already counts
    // this session as started.
    if (is<E::SessionStarting>(event))
        *context.hasStarted = true;

    std::optional<QUuid> interruptedItemID;
    // A session that had started is itself what was interrupted. One that had not started reports
    // the timeline's current item instead, which may be a different item or none at all.
    if (is<E::SessionInterrupted>(event))
        interruptedItemID = *context.hasStarted ? std::optional(item.id) : timeline.currentPlaybackItemID();

    bool continuesAfterCompletion = false;
    bool terminalLocationRecorded = false;
    if (is<E::SessionCompleted>(event)) {
        // An ordinary item continues when no seek is running, it is still the current item and
        // something is queued behind it. For an item of the active book session, the session being
        // active is enough, even with nothing queued yet.
        const bool hasNext = !timeline.isTimelineSeekInProgress() &&
                             timeline.currentPlaybackItemID() == item.id &&
                             d.state.queue().queueTransportMetrics().nextQueuedItemID.has_value();
        const auto bookSession = item.completionOwner.bookReadingSessionID();
        continuesAfterCompletion = hasNext;
        const auto& capture = d.state.capture();
        if (bookSession && capture.activeBookReadingSessionID() == bookSession &&
            capture.activeBookReadingSession())
            continuesAfterCompletion = hasNext || capture.activeBookReadingSession()->isActive();
        // At the very end of a read the final place is reported before the status changes. The
        // queue's live item is used because the context holds the item as it was at the start, and
        // chunks or durations may have changed since. The flag keeps applyTerminalEvent from
        // reporting the same end again.
        if (!continuesAfterCompletion && !bookSession) {
            const auto& byID = d.state.queue().queueItemsByID();
            if (const auto live = byID.constFind(item.id); live != byID.cend()) {
                Q_EMIT playlistLocationReached(item.id, live->fullText.size(),
                                               std::max<qint64>(0, live->playbackChunks.size() - 1),
                                               live->resolvedDurationSeconds(), true);
                terminalLocationRecorded = true;
            }
        }
    }

    PlaybackEventStatusContext status;
    status.itemID = item.id;
    status.backendID = item.backendID;
    status.backendDisplayName = context.backendDisplayName;
    status.voiceID = item.voiceID;
    status.seekHandoffID = context.seekHandoffID;
    status.continuesAfterCompletion = continuesAfterCompletion;
    status.continuesTimeline = context.continuesTimeline;
    status.attemptID = context.attemptID;
    status.requestedAt = context.requestedAt;
    status.hasStarted = *context.hasStarted;
    // The active seek must be read and the status applied before the event is handled:
    // sessionStarting finishes the seek, and after that the status could no longer tell that this
    // start belongs to it.
    status.activeSeekHandoffID = m_seek.activeTimelineSeekHandoffID();
    status.activeSeekPreservesPause = m_seek.activeTimelineSeekPreservesPause();
    m_status->applyPlaybackEventStatus(event, status);

    if (is<E::SessionCompleted>(event) || is<E::SessionFailed>(event) || is<E::SessionInterrupted>(event) ||
        is<E::SessionStopped>(event))
        applyTerminalEvent(event, context, interruptedItemID, terminalLocationRecorded);
    else
        applyRunningEvent(event, context);
}

void QueueTimeline::applyRunningEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context)
{
    const QueueItem& item = context.item;
    if (is<E::SessionStarting>(event)) {
        sessionStarting(context);
    } else if (const auto* ready = std::get_if<E::ChunkReady>(&event)) {
        // Chunk numbers in events count from 1, those of the timeline from 0. They are original
        // numbers rather than plan numbers, as chunkPlaying compares them directly with the
        // original start chunk.
        applyPreparedChunk(item.id, ready->index - 1, ready->preparedChunk);
    } else if (is<E::AllChunksPrepared>(event)) {
        // With the playing item fully prepared, the items after it may be prepared too.
        // sessionStarting took this permission away when the session began.
        Q_EMIT lookaheadAllowedAfter(item.id);
        Q_EMIT playingItemPrepared(item.id);
    } else if (const auto* playing = std::get_if<E::ChunkPlaying>(&event)) {
        chunkPlaying(playing->index - 1, context);
    } else if (const auto* resolved = std::get_if<E::PlaybackLocationResolved>(&event)) {
        m_seek.clearStartedSentenceStep(item.id);
        // The resolved place is turned into seconds from the start of the item. With chunks of 4 s
        // and 6 s, original chunk 2 and an offset of 1.5 s, the base is 11.5 s. A negative offset
        // counts as 0, and the loop stops at the chunks the item has.
        double before = 0;
        for (qsizetype i = 0; i < item.playbackChunks.size() && i < resolved->originalChunkIndex; ++i)
            before += item.playbackChunks[i].durationSeconds();
        d.state.timeline().setCurrentPlaybackBaseOffsetSeconds(std::max(resolved->sourceOffsetSeconds, 0.0) +
                                                               before);
    }
}

void QueueTimeline::sessionStarting(const PlaybackEventContext& context)
{
    const QueueItem& item = context.item;
    auto& timeline = d.state.timeline();
    const auto& capture = d.state.capture();
    const auto bookSession = item.completionOwner.bookReadingSessionID();
    // Detects a seek that has landed on the last queued region of the active book reading; the
    // search runs from the back of the queue. It must come before finishTimelineSeek below,
    // because it compares the handoff with the active seek.
    if (context.seekHandoffID && context.seekHandoffID == m_seek.activeTimelineSeekHandoffID() &&
        !m_seek.activeTimelineSeekPreservesPause() && bookSession &&
        capture.activeBookReadingSessionID() == bookSession) {
        const auto& items = d.state.queue().queueItems();
        const auto last = std::find_if(items.rbegin(), items.rend(), [&](const QueueItem& queued) {
            return queued.completionOwner == item.completionOwner;
        });
        if (last != items.rend() && last->id == item.id && capture.activeBookReadingSession())
            Q_EMIT seekReachedLatestBookRegion();
    }
    // The sentence step is marked as started before the seek is finished. The test after
    // beginTimelineItem needs that mark to accept the step.
    m_seek.markSentenceStepSessionStarted(context.seekHandoffID);
    m_seek.finishTimelineSeek(context.seekHandoffID);
    Q_EMIT lookaheadCancelled();
    Q_EMIT lookaheadAllowanceWithdrawn();
    beginTimelineItem(item, context.location);
    // Comes after beginTimelineItem so that the elapsed time of the sentence step is the value
    // that stands when a step led to this start.
    if (const auto& step = m_seek.pendingSentenceStepTarget();
        step && step->sessionStarted && step->itemID == item.id)
        timeline.setCurrentPlaybackBaseOffsetSeconds(step->elapsedSeconds);
    applyWordHighlight(d.state, context.location);
    d.state.status().setCaptureStatus(QStringLiteral("Reading ") + contentSourceName(item.source).toLower() +
                                      QStringLiteral(" with ") + context.backendDisplayName +
                                      QStringLiteral("."));
}

void QueueTimeline::chunkPlaying(qint64 chunkIndex, const PlaybackEventContext& context)
{
    const QUuid& itemID = context.item.id;
    m_seek.clearStartedSentenceStep(itemID);
    markTimelineChunkPlaying(itemID, chunkIndex);
    Q_EMIT playlistLocationReached(itemID, 0, chunkIndex,
                                   m_positions.elapsedSecondsBeforeChunk(itemID, chunkIndex), false);
    // The word position in the start location belongs to the chunk the read began at, so the
    // highlight is applied for that chunk and not for the later ones.
    if (chunkIndex == context.location.originalChunkIndex)
        applyWordHighlight(d.state, context.location);
    m_history.updateHistoryResumePosition(itemID, chunkIndex,
                                          m_positions.elapsedSecondsBeforeChunk(itemID, chunkIndex));
}

void QueueTimeline::yieldSupportCaptureOutcome(const QUuid& readID, SupportCaptureOutcome outcome,
                                               const std::optional<QString>& diagnostic)
{
    // Without a writer there is nobody to record the outcome, and the call does nothing. A missing
    // diagnostic is passed on as an empty string.
    if (!m_supportCaptureWriter)
        return;
    m_supportCaptureWriter->startSupportCaptureWriter()->yield(
        SupportCaptureWrite::outcome(readID, outcome, diagnostic.value_or(QString())));
}

bool QueueTimeline::isActiveBookSession(const QUuid& sessionID) const
{
    const auto& capture = d.state.capture();
    // The id has to match and the session itself has to be present; callers may then act on the
    // session as the current one.
    return capture.activeBookReadingSessionID() == sessionID && capture.activeBookReadingSession();
}

void QueueTimeline::settleBookRegion(const QUuid& itemID)
{
    // The common end of a finished and a failed region. The failed one is marked played as well;
    // the two differ in the history mark the callers set before this.
    withdrawQueueLookaheadAllowance();
    d.cache.releasePlaylistAudioCacheWriteTargets(itemID);
    forgetItemPlayback(itemID);
    markQueueItemPlayed(itemID);
}

void QueueTimeline::settleFinishedBookRegion(const QUuid& itemID, const QUuid& sessionID)
{
    // applyTerminalEvent emits bookRegionFinished and returns without cleaning up the item; the
    // cleanup for a finished region is done here. If the session is no longer the active one,
    // nothing is changed.
    if (!isActiveBookSession(sessionID))
        return;
    d.cache.discardDisabledPlaylistAudioCache(itemID);
    m_history.markHistoryEntryCompleted(itemID);
    settleBookRegion(itemID);
}

void QueueTimeline::settleFailedBookRegion(const QUuid& itemID, const QUuid& sessionID)
{
    // The same guard as for a finished region. The history entry is marked interrupted with no
    // further values, and the step that discards disabled cached audio is not taken here.
    if (!isActiveBookSession(sessionID))
        return;
    m_history.markHistoryEntryInterrupted(itemID, std::nullopt, std::nullopt);
    settleBookRegion(itemID);
}

void QueueTimeline::applyTerminalEvent(const ReadNowPlaybackEvent& event, const PlaybackEventContext& context,
                                       const std::optional<QUuid>& interruptedItemID,
                                       bool terminalLocationRecorded)
{
    const QueueItem& item = context.item;
    auto& timeline = d.state.timeline();
    const auto bookSession = item.completionOwner.bookReadingSessionID();
    const auto releaseLookahead = [&] { Q_EMIT lookaheadAllowanceWithdrawn(); };
    // After this the item's remaining events no longer match an attempt and are dropped. The
    // stored start location goes too, so a later start does not pick up the old place.
    const auto forgetAttempt = [&] {
        timeline.forgetPlaybackAttempt(item.id);
        m_positions.setInitialPlaybackLocation(item.id, std::nullopt);
    };

    if (is<E::SessionCompleted>(event)) {
        if (!terminalLocationRecorded)
            Q_EMIT playlistLocationReached(item.id, item.fullText.size(),
                                           std::max<qint64>(0, item.playbackChunks.size() - 1),
                                           item.resolvedDurationSeconds(), false);
        // A book region leaves before the ordinary cleanup. The outcome is recorded just for the
        // active session, while the signal is sent either way and carries the session id for the
        // receiver to check.
        if (bookSession) {
            if (isActiveBookSession(*bookSession))
                yieldSupportCaptureOutcome(item.id, SupportCaptureOutcome::completed);
            Q_EMIT bookRegionFinished(item.id, *bookSession);
            return;
        }
        yieldSupportCaptureOutcome(item.id, SupportCaptureOutcome::completed);
        releaseLookahead();
        d.cache.releasePlaylistAudioCacheWriteTargets(item.id);
        d.cache.discardDisabledPlaylistAudioCache(item.id);
        forgetAttempt();
        m_history.markHistoryEntryCompleted(item.id);
        m_history.forgetMeasuredPlaybackDurations({item.id});
        markQueueItemPlayed(item.id);
        // Asked after the item was marked played, so the answer reflects the queue without it.
        // With nothing left, the reading session of the item's history entry is closed as
        // completed and the playback state is cleared.
        if (!d.state.queue().queueTransportMetrics().nextQueuedItemID) {
            const QUuid entryID = item.historySourceID.value_or(item.id);
            for (const HistoryEntry& entry : d.state.history().historyEntries())
                if (entry.id == entryID) {
                    if (entry.sessionID)
                        m_history.refreshHistoryReadSession(
                            *entry.sessionID, HistoryReadSessionStatus::completed, std::nullopt);
                    break;
                }
            clearTimelinePlaybackState();
        }
        d.state.status().setCaptureStatus(QStringLiteral("Finished reading the latest ") +
                                          contentSourceName(item.source).toLower() +
                                          QStringLiteral(" request."));
        // If a seek has begun or another item has become current, that move decides what plays
        // next, and advancing here would start a second read.
        if (!timeline.isTimelineSeekInProgress() && timeline.currentPlaybackItemID() == item.id)
            advanceTimelineAfterCompletion();
    } else if (const auto* failed = std::get_if<E::SessionFailed>(&event)) {
        if (bookSession) {
            if (isActiveBookSession(*bookSession)) {
                yieldSupportCaptureOutcome(item.id, SupportCaptureOutcome::failed, failed->message);
                // The reading suspends on the failed region: nothing after it is to be prepared now.
                Q_EMIT lookaheadCancelled();
            }
            Q_EMIT bookRegionFailed(item.id, *bookSession, failed->message);
            return;
        }
        yieldSupportCaptureOutcome(item.id, SupportCaptureOutcome::failed, failed->message);
        d.cache.releasePlaylistAudioCacheWriteTargets(item.id);
        forgetAttempt();
        // A session can fail before SessionStarting, which is where a seek is normally finished.
        // Without this the seek would stay active and keep blocking the advance to the next item.
        m_seek.finishTimelineSeek(context.seekHandoffID);
        releaseLookahead();
        m_history.forgetMeasuredPlaybackDurations({item.id});
        Q_EMIT lookaheadCancelled();
    } else if (is<E::SessionInterrupted>(event)) {
        if (interruptedItemID) {
            yieldSupportCaptureOutcome(*interruptedItemID, SupportCaptureOutcome::interrupted);
            // Cleans up when this session had started, or when the interrupted item is another
            // one. If B is interrupted before its start while A is current, A is cleaned up. If B
            // is itself current but has not started, its write targets and start location are
            // kept.
            if (*context.hasStarted || *interruptedItemID != item.id) {
                d.cache.releasePlaylistAudioCacheWriteTargets(*interruptedItemID);
                m_positions.setInitialPlaybackLocation(*interruptedItemID, std::nullopt);
                m_history.forgetMeasuredPlaybackDurations({*interruptedItemID});
            }
        }
        releaseLookahead();
        Q_EMIT lookaheadCancelled();
    } else if (is<E::SessionStopped>(event)) {
        yieldSupportCaptureOutcome(item.id, SupportCaptureOutcome::stopped);
        d.cache.releasePlaylistAudioCacheWriteTargets(item.id);
        forgetAttempt();
        releaseLookahead();
        m_history.forgetMeasuredPlaybackDurations({item.id});
        Q_EMIT lookaheadCancelled();
    }
}

// Moving -------------------------------------------------------------------------------------------

void QueueTimeline::seekTimeline(const ReadNowPlaybackLocation& requested, bool preservesPause)
{
    auto& timeline = d.state.timeline();
    if (d.state.playback().isExplicitPlaybackStopPending())
        return;
    d.state.playerProgress().clearPausedPlaybackTextAnchor();
    // A working copy of the queue. The states of the items are changed in it and published in one
    // step by setQueueItems further down.
    auto items = d.state.queue().queueItems();
    const qsizetype target = indexOfItem(items, requested.itemID);
    // An item without chunks can't be sought in, unless its text was released and can be cut again
    // below. A missing item ends the seek before anything has been stopped.
    if (target < 0 ||
        (items[target].playbackChunks.isEmpty() && !PlaybackItemResolution::releasedItsText(items[target])))
        return;
    // A read that played and went back to its stored text is read back and cut again here, with the engine
    // it played with and so into the same chunks: the place asked for in its first cut is its place now.
    if (PlaybackItemResolution::releasedItsText(items[target])) {
        auto resolved = m_resolution.queueItemResolvedForPlayback(items[target], true);
        if (!resolved) {
            reportTextFailure(d.state, resolved.error());
            return;
        }
        if (resolved->playbackChunks.isEmpty())
            return;
        items[target] = std::move(resolved).value();
    }
    const QueueItem& targetItem = items[target];
    // The checks above leave at least one chunk, which std::clamp needs, as its upper bound must
    // not lie below the lower. With 8 chunks, a request for 12 lands on 7.
    const qint64 chunk =
        std::clamp<qint64>(requested.originalChunkIndex, 0, targetItem.playbackChunks.size() - 1);
    const ReadNowPlaybackLocation location{requested.itemID, chunk, requested.sourceUTF16Index};
    m_seek.forgetSentenceStep();
    // A committed scrub stays on show when it points at exactly this location, including the
    // source position. For a different target it is cleared, so the player does not show a place
    // that is not being sought.
    if (const auto& committed = d.state.playerTransport().overlayCommittedScrubPresentation();
        !(committed && committed->playbackLocation == location))
        d.state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);

    // Must be read before beginTimelineSeek, after which a seek is in progress in any case. Later
    // seeks of the same burst would otherwise look the same as the first, and the running read
    // would not be ended.
    const bool wasSeeking = timeline.isTimelineSeekInProgress();
    const QUuid handoffID = QUuid::createUuid();
    m_seek.beginTimelineSeek(handoffID, preservesPause);
    if (!wasSeeking) {
        // The first seek of a burst stops what plays.
        Q_EMIT seekBurstBegan();
        endActiveRead();
    }
    Q_EMIT lookaheadCancelled();

    const auto& capture = d.state.capture();
    if (const auto bookSession = targetItem.completionOwner.bookReadingSessionID();
        bookSession && capture.activeBookReadingSessionID() == bookSession) {
        // Looks from the back for the last queued region of the same reading. A target other than
        // that one means the listener moved back in the book; sessionStarting handles the opposite
        // case, when the seek arrives at the last region.
        const auto last = std::find_if(items.rbegin(), items.rend(), [&](const QueueItem& queued) {
            return queued.completionOwner == targetItem.completionOwner;
        });
        if (last != items.rend() && last->id != targetItem.id)
            Q_EMIT seekWentBackInBookReading();
    }

    // The item that played leaves with its session silenced, so no end event will tell the flight
    // recorder; a move within the item goes on under its attempt.
    if (const auto moving = timeline.currentPlaybackItemID(); moving && *moving != location.itemID)
        Q_EMIT attemptAbandoned(*moving, FlightRecorderAttemptOutcome::stopped);
    // Set after the comparison above, which still needs the item that was playing before the move.
    timeline.setCurrentPlaybackItemID(location.itemID);
    m_chunkRecording.synchronizeProtectedEntries();
    double base = 0;
    for (qint64 i = 0; i < chunk; ++i)
        base += targetItem.playbackChunks[i].durationSeconds();
    timeline.setCurrentPlaybackBaseOffsetSeconds(base);

    // With five items and a target of 2, items 0 and 1 become past, 2 plays at the chosen chunk,
    // and 3 and 4 are up next with no active chunk.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < target) {
            items[i].playbackState = PlaybackTimelineState::past;
        } else if (i == target) {
            items[i].playbackState = PlaybackTimelineState::playing;
            items[i].activeChunkIndex = chunk;
        } else {
            items[i].playbackState = PlaybackTimelineState::upNext;
            items[i].activeChunkIndex.reset();
        }
    }
    // Published before the signals and history calls below, so they find the new position. The
    // list is moved away here, so the code after this works from location and chunk and no longer
    // from targetItem.
    d.state.queue().setQueueItems(std::move(items));

    Q_EMIT playingPositionMoved(false);
    applyWordHighlight(d.state, location);
    Q_EMIT playlistLocationReached(location.itemID, location.sourceUTF16Index.value_or(0), chunk,
                                   m_positions.elapsedSecondsBeforeChunk(location.itemID, chunk), false);
    m_history.recordHistoryResumePosition(location.itemID, chunk);
    m_history.markHistoryEntriesSkipped(location.itemID);

    // The actual start is left to a task that waits a moment first, while the timeline shows the
    // new place at once. Handing the task to m_seek lets a newer seek cancel it.
    m_seek.holdTimelineNavigation(m_tasks.spawn(
        runTimelineNavigation(lifetime(), handoffID, location.itemID, chunk, location.sourceUTF16Index)));
    refreshPlayer();
}

void QueueTimeline::dropPlaybackAttempts()
{
    // Forgetting the attempts stops no audio by itself. It makes handlePlaybackEvent turn away
    // whatever their sessions still send.
    d.state.timeline().forgetPlaybackAttempts();
}

void QueueTimeline::endActiveRead()
{
    // Its events are silenced by dropping the attempts. What was queued behind the session would start
    // the moment it ends.
    dropPlaybackAttempts();
    d.coordinator->discardQueuedRequests();
    d.coordinator->interruptActiveSession();
}

void QueueTimeline::abandonPlaybackAttempts()
{
    // Unlike endActiveRead this leaves the coordinator alone. It silences the sessions and
    // finishes the seek without naming a handoff.
    dropPlaybackAttempts();
    m_seek.finishTimelineSeek(std::nullopt);
}

void QueueTimeline::advanceTimelineAfterCompletion()
{
    if (d.state.timeline().isTimelineSeekInProgress())
        return;
    const auto& queue = d.state.queue();
    if (!queue.queueTransportMetrics().nextQueuedItemID)
        return;
    const QueueItem* next = queue.queueItem(*queue.queueTransportMetrics().nextQueuedItemID);
    if (!next)
        return;
    // The next item starts from its stored location, if it has one. The last argument makes this
    // start count from now, so a read action that happens to be pending is neither used up nor
    // cancelled by an automatic advance.
    playQueueItem(*next, true, m_positions.initialPlaybackLocation(next->id), std::nullopt, true, true);
}

Task<void> QueueTimeline::runTimelineNavigation(WeakLifetime alive, QUuid handoffID, QUuid itemID,
                                                qint64 chunkIndex, std::optional<qint64> sourceUTF16Index)
{
    try {
        // Several seeks in quick succession lead to one start: each new one replaces the task of
        // the one before it, and the last to outlast this pause goes on.
        co_await sleepFor(TimelineSeek::navigationSettlingSeconds);
    } catch (const CancellationError&) {
        co_return; // a newer seek or the reset took over
    }
    if (!alive)
        co_return;
    // Cancelling covers a task that is still asleep. This test covers one whose pause had already
    // ended when its seek was replaced or finished.
    if (m_seek.activeTimelineSeekHandoffID() != handoffID)
        co_return;
    const auto& items = d.state.queue().queueItems();
    const qsizetype index = indexOfItem(items, itemID);
    if (index < 0)
        co_return;
    // Copied out of the queue, because playQueueItem may write to that queue while it is still
    // using the item.
    const QueueItem item = items[index];
    // This task is the one the handle holds; drop the handle without cancelling it.
    m_seek.releaseTimelineNavigation();
    // The handoff id goes along so that this start can close the seek: sessionStarting finishes it
    // when the session begins, and failTimelineSeekPlayback when the item can't be prepared.
    playQueueItem(item, false, ReadNowPlaybackLocation{itemID, chunkIndex, sourceUTF16Index}, handoffID, true,
                  true);
}

} // namespace vz
