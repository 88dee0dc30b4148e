/*
 * Turns playback signals and direct calls into recorder operations, and copies what the recorder
 * has stored back into the application state. Recording calls take their snapshot and look up the
 * attempt at once, then queue a closure that a single drain run hands to the recorder. Reading,
 * clearing, exporting and ending a session first wait for that run, so they see what was queued
 * before them. The static coroutines hold the chain by shared pointer and the state by QPointer,
 * and check the state again after waiting before they write to it.
 */
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"

#include <QDir>

#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/history/PlaylistAudioManifest.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "platform/core/ExternalFile.h"
#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

using Event = FlightRecorderEvent;

QString AppStateFlightRecorder::proposedPackageName()
{
    return QString(ProductIdentity::displayName) + QStringLiteral(" Playback Diagnostics.zip");
}

AppStateFlightRecorder::AppStateFlightRecorder(AppState& state, std::shared_ptr<Recorder> recorder,
                                               Hooks hooks)
    : m_state(&state), m_chain(std::make_shared<Chain>()), m_hooks(std::move(hooks))
{
    m_chain->recorder = std::move(recorder);
}

AppStateFlightRecorder::AppStateFlightRecorder(AppState& state, std::shared_ptr<Recorder> recorder,
                                               Hooks hooks, QueueTimeline& timeline)
    : AppStateFlightRecorder(state, std::move(recorder), std::move(hooks))
{
    // The delegated constructor has already built the chain, so a signal may arrive from here on.
    // With this object as receiver, Qt drops the connections when it is destroyed.
    connect(&timeline, &QueueTimeline::playbackAttemptStarted, this,
            &AppStateFlightRecorder::recordDeveloperPlaybackAttemptStarted);
    connect(&timeline, &QueueTimeline::wordTimingAnomalyFound, this,
            &AppStateFlightRecorder::recordItemWordTimingAnomaly);
    connect(&timeline, &QueueTimeline::attemptAbandoned, this,
            &AppStateFlightRecorder::recordDeveloperPlaybackAttemptTerminal);
    PlaybackEventStatus* status = &timeline.status();
    connect(status, &PlaybackEventStatus::playbackEventRecorded, this,
            &AppStateFlightRecorder::recordPlaybackEvent);
    connect(status, &PlaybackEventStatus::playbackTraceRecorded, this,
            &AppStateFlightRecorder::recordDeveloperPlaybackTrace);
    // Abandoned and ended attempts share one slot. Whichever comes first closes the attempt, and a
    // second one for the same item finds nothing open and is ignored.
    connect(status, &PlaybackEventStatus::playbackAttemptEnded, this,
            &AppStateFlightRecorder::recordDeveloperPlaybackAttemptTerminal);
}

void AppStateFlightRecorder::recordItemWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic,
                                                         const QUuid& itemID, qint64 chunkIndex)
{
    // The item's attempt is found through the chunk's request, which is the item.
    PreparedAudioChunk chunk;
    // Only the request ID of the chunk is read further on, so the other fields can keep their
    // defaults.
    chunk.requestID = itemID;
    recordWordTimingAnomaly(diagnostic, itemID, chunkIndex, chunk);
}

void AppStateFlightRecorder::recordPlaybackEvent(const QString& kind, std::optional<QUuid> itemID)
{
    // This slot has a single signature, while the recording method it calls is overloaded and
    // could not be named in connect without a cast.
    recordDeveloperPlaybackEvent(kind, itemID);
}

bool AppStateFlightRecorder::enabled() const
{
    // A state made without a recorder (in memory) records nothing, whatever its switch says.
    return m_chain->recorder && m_state->diagnostics().developerPlaybackFlightRecorderEnabled();
}

void AppStateFlightRecorder::startLaunchSession()
{
    if (!enabled())
        return;
    // The coroutine gets its own reference to the recorder, so it doesn't depend on this object
    // after the call returns. The false marks a session opened at launch; sessions opened by the
    // switch or after a clear pass true.
    auto recorder = m_chain->recorder;
    spawn(m_state->executor(), [](std::shared_ptr<Recorder> r) -> Task<void> {
        auto starting = r->perform([](Recorder& rec) { rec.startAppSession(false); });
        co_await starting;
    }(recorder));
}

void AppStateFlightRecorder::enqueueDeveloperPlaybackFlightRecorderOperation(Operation operation)
{
    if (!m_chain->recorder)
        return;
    // This checks for a recorder but not the switch; the recording methods test the switch before
    // they get here. Operations run later on the recorder's side, so they must capture values and
    // not refer to this object or the state.
    m_chain->pending.push_back(std::move(operation));
    if (m_chain->draining)
        return;
    // Set before the run is spawned, so that further calls only add to the queue. Three operations
    // queued before the executor gets to the run make one run and one batch of three.
    m_chain->draining = true;
    m_chain->tail = spawn(m_state->executor(), drain(m_chain));
}

// Hands what is queued to the recorder in batches, in order, until nothing is left.
Task<void> AppStateFlightRecorder::drain(std::shared_ptr<Chain> chain)
{
    // Operations can be queued while a batch is being handed over. The swap leaves an empty queue
    // for them, and the loop picks them up as the next batch, in order.
    while (!chain->pending.empty()) {
        std::deque<Operation> batch;
        batch.swap(chain->pending);
        // An exception that left the loop would leave the draining flag set, and no later
        // operation would start a run again.
        try {
            // Built in statements of their own: temporaries inside a co_await expression are not
            // reliably destroyed once by this compiler.
            auto job = [batch = std::make_shared<std::deque<Operation>>(std::move(batch))](Recorder& r) {
                for (auto& operation : *batch)
                    operation(r);
            };
            auto handing = chain->recorder->perform(std::move(job));
            co_await handing;
        } catch (...) {
            // The recorder reports through its health; nothing reaches the callers.
        }
    }
    // Nothing suspends between the last check for an empty queue and this line, so code on the
    // same executor can't queue an operation that both this run and the next would miss.
    chain->draining = false;
}

Task<void> AppStateFlightRecorder::awaitTail()
{
    // Passes the members on to the static coroutine, which keeps its own hold on them, so the
    // returned task can outlive this object.
    return awaitTail(m_state, m_chain);
}

Task<void> AppStateFlightRecorder::awaitTail(QPointer<AppState> state, std::shared_ptr<Chain> chain)
{
    if (!state)
        co_return;
    // Copied because a later run may replace the handle during the wait. The run waited for also
    // takes in operations queued while it is still going. An invalid handle means nothing was ever
    // queued.
    const TaskHandle<> tail = chain->tail;
    if (!tail.isValid())
        co_return;
    // Cancelling must still stop the caller, so it is passed on; any other failure of the run is
    // dropped and the caller goes on.
    try {
        co_await tail;
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
    }
}

FlightRecorderStateSnapshot AppStateFlightRecorder::developerPlaybackStateSnapshot() const
{
    const AppState& s = *m_state;
    FlightRecorderStateSnapshot snapshot;
    snapshot.isSynthesizing = s.playback().isSynthesizing();
    snapshot.isPlayingAudio = s.playback().isPlayingAudio();
    snapshot.isPlaybackPaused = s.playback().isPlaybackPaused();
    snapshot.hasActiveTimelinePlayback = s.queue().queueTransportMetrics().hasActiveTimelinePlayback;
    // Without the hook the player part keeps its default values.
    if (m_hooks.developerPlayerSnapshot)
        snapshot.player = m_hooks.developerPlayerSnapshot();
    // A stop the user has asked for but that is still pending rules out pausing, even if a read
    // session is still live.
    if (s.playback().isExplicitPlaybackStopPending())
        snapshot.canTogglePause = false;
    else
        snapshot.canTogglePause =
            PlaybackActivity::hasLiveReadSession(s) || PlaybackActivity::canPlayIdleHugeReadingRequest(s);
    snapshot.canStop = PlaybackActivity::hasActiveReadWork(s);
    return snapshot;
}

void AppStateFlightRecorder::recordDeveloperPlaybackEvent(
    const QString& kind, std::optional<QUuid> itemID, std::optional<Event::Admission> admission,
    std::optional<Event::ControlOrigin> controlOrigin, std::optional<Event::PlayerLifecycle> playerLifecycle,
    std::optional<QString> requestedPresentation)
{
    if (!enabled())
        return;
    // An event without an item is put down to the item now playing. If that has no open attempt
    // either, the event is still recorded, just without an attempt ID.
    const std::optional<QUuid> item = itemID ? itemID : m_state->timeline().currentPlaybackItemID();
    std::optional<QUuid> attemptID;
    const auto& attempts = m_chain->attemptIDs;
    if (item && attempts.contains(*item))
        attemptID = attempts.value(*item);
    // Snapshot and time are taken here and not in the closure, since the batch may reach the
    // recorder after the state has moved on.
    Event event =
        Event::make(kind, attemptID, developerPlaybackStateSnapshot(), m_state->executor().wallClock());
    event.admission = admission;
    event.controlOrigin = controlOrigin;
    event.playerLifecycle = playerLifecycle;
    event.requestedPresentation = std::move(requestedPresentation);
    enqueueDeveloperPlaybackFlightRecorderOperation(
        [event = std::move(event)](Recorder& r) { r.appendEvent(event); });
}

void AppStateFlightRecorder::recordDeveloperPlaybackEvent(const ReadNowPlaybackEvent& event,
                                                          std::optional<QUuid> itemID)
{
    // Progress reports that have no event kind are dropped here.
    if (const auto kind = FlightRecorderEventKind::forPlaybackEvent(event))
        recordDeveloperPlaybackEvent(*kind, itemID);
}

void AppStateFlightRecorder::recordDeveloperPlaybackAttemptStarted(const QUuid& itemID,
                                                                   ContentSource entryPoint,
                                                                   const QString& backendID)
{
    if (!enabled())
        return;
    auto& attempts = m_chain->attemptIDs;
    // A repeated start for an item with an open attempt keeps the first ID, so its events stay
    // under one attempt.
    if (attempts.contains(itemID))
        return;
    // The attempt has an ID of its own because an item can be read more than once: after its
    // attempt ends, the next start for the same item gets a new one.
    const QUuid attemptID = newUuid();
    attempts.insert(itemID, attemptID);
    // Both list the content sources in the same order.
    const auto origin = static_cast<Event::RequestOrigin>(static_cast<int>(entryPoint));
    enqueueDeveloperPlaybackFlightRecorderOperation(
        [attemptID, origin, backendID, state = developerPlaybackStateSnapshot()](Recorder& r) {
            r.recordReadRequest(attemptID, origin, backendID, state);
        });
    refreshLater();
}

void AppStateFlightRecorder::recordDeveloperPlaybackAttemptTerminal(std::optional<QUuid> itemID,
                                                                    FlightRecorderAttemptOutcome outcome)
{
    auto& attempts = m_chain->attemptIDs;
    if (!enabled() || !itemID || !attempts.contains(*itemID))
        return;
    // Taking the ID out closes the attempt: later traces for the item are dropped, and a second
    // end returns at the check above.
    const QUuid attemptID = attempts.take(*itemID);
    enqueueDeveloperPlaybackFlightRecorderOperation(
        [attemptID, outcome, state = developerPlaybackStateSnapshot()](Recorder& r) {
            r.recordAttemptTerminal(attemptID, outcome, state);
        });
    refreshLater();
}

void AppStateFlightRecorder::recordDeveloperPlaybackTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                                          std::optional<QUuid> itemID)
{
    const auto& attempts = m_chain->attemptIDs;
    // Unlike a plain event, a trace is recorded only under an open attempt and never falls back to
    // the item now playing.
    if (!enabled() || !itemID || !attempts.contains(*itemID))
        return;
    enqueueDeveloperPlaybackFlightRecorderOperation(
        [trace, attemptID = attempts.value(*itemID)](Recorder& r) { r.recordTrace(trace, attemptID); });
}

void AppStateFlightRecorder::recordWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic,
                                                     const QUuid& itemID, qint64 chunkIndex,
                                                     const PreparedAudioChunk& preparedChunk)
{
    if (!enabled())
        return;
    // A diagnostic reported twice is recorded once. The IDs are kept across sessions and switch
    // changes until a clear empties the set.
    auto& seen = m_chain->recordedTimingAnomalyDetailIDs;
    if (seen.contains(diagnostic.id))
        return;
    seen.insert(diagnostic.id);

    const auto& attempts = m_chain->attemptIDs;
    std::optional<QUuid> attemptID;
    // The attempt is looked up by the chunk's request and not by the item ID passed in. Without a
    // match the anomaly is recorded with no attempt.
    if (attempts.contains(preparedChunk.requestID))
        attemptID = attempts.value(preparedChunk.requestID);
    const QString kind = DeveloperPlaybackTimingAnomaly::kindOf(diagnostic);
    DeveloperPlaybackTimingAnomalyRecord record{diagnostic.id, kind, diagnostic.detectedAt, attemptID,
                                                diagnostic.recovered};
    // The replay-audio cache keys an item's audio by its History source.
    const auto& items = m_state->queue().queueItemsByID();
    // An item that is no longer queued, or has no History source, falls back to its own ID in the
    // detail below. The export later uses that ID to find the manifest.
    const std::optional<QUuid> historySource =
        items.contains(itemID) ? items.value(itemID).historySourceID : std::nullopt;
    DeveloperPlaybackTimingAnomalyDetail detail{diagnostic, historySource.value_or(itemID), chunkIndex};
    Event event = Event::make(FlightRecorderEventKind::wordTimingAnomaly, attemptID,
                              developerPlaybackStateSnapshot(), m_state->executor().wallClock());
    event.timingAnomaly =
        DeveloperPlaybackTimingAnomaly::of(diagnostic, QString(EngineIdentifier::tindrel), chunkIndex);
    // The event, the record and the detail all carry the diagnostic's ID, which is how an export
    // gets from a listed record to its detail.
    event.timingAnomalyDetailID = diagnostic.id;
    enqueueDeveloperPlaybackFlightRecorderOperation(
        [event = std::move(event), record = std::move(record), detail = std::move(detail)](Recorder& r) {
            r.recordTimingAnomaly(event, record, detail);
        });
    refreshLater();
}

void AppStateFlightRecorder::refreshLater()
{
    // The refresh waits for the queue first, so it already shows the operation queued just before
    // this call.
    spawn(m_state->executor(), refreshIn(m_state, m_chain));
}

void AppStateFlightRecorder::setDeveloperPlaybackFlightRecorderEnabled(bool enabled)
{
    // The state's switch is what the recording methods check, so it changes first; the preference
    // keeps the choice for later launches.
    m_state->diagnostics().setDeveloperPlaybackFlightRecorderEnabled(enabled);
    m_state->preferences().developerPlaybackFlightRecorderDefaults->setBool(
        Diagnostics::developerPlaybackFlightRecorderEnabledKey, enabled);
    if (enabled) {
        // Opening the session and adding its first event are one operation, so nothing queued by
        // others can come between them. The snapshot is taken now, the event's time when the
        // recorder runs it.
        enqueueDeveloperPlaybackFlightRecorderOperation(
            [state = developerPlaybackStateSnapshot()](Recorder& r) {
                r.startAppSession(true);
                r.appendEvent(Event::make(FlightRecorderEventKind::flightRecorderEnabledMidLaunch,
                                          std::nullopt, state, r.now()));
            });
    } else {
        // Attempts opened while recording was on end with their session; a later start opens new ones.
        m_chain->attemptIDs.clear();
    }
    spawn(m_state->executor(), switchIn(m_state, m_chain, enabled));
}

Task<void> AppStateFlightRecorder::switchIn(QPointer<AppState> state, std::shared_ptr<Chain> chain,
                                            bool enabled)
{
    // Switching off waits for the queue before ending the session, so that events recorded while
    // the switch was on still land in it. Switching on needs no such step: its session start is in
    // the queue, and the refresh waits for that.
    if (!enabled) {
        {
            auto waiting = awaitTail(state, chain);
            co_await std::move(waiting);
        }
        auto finishing = chain->recorder->perform([](Recorder& r) { r.finishAppSession(); });
        co_await finishing;
    }
    {
        auto refreshing = refreshIn(state, chain);
        co_await std::move(refreshing);
    }
}

Task<void> AppStateFlightRecorder::refreshDeveloperPlaybackFlightRecorderSummary()
{
    return refreshIn(m_state, m_chain);
}

Task<void> AppStateFlightRecorder::refreshIn(QPointer<AppState> state, std::shared_ptr<Chain> chain)
{
    {
        auto waiting = awaitTail(state, chain);
        co_await std::move(waiting);
    }
    struct Reading {
        QList<FlightRecorderSessionSummary> sessions;
        FlightRecorderHealth health;
        qint64 bytes;
    };
    // One call reads all three values, so the list, the health and the size belong to the same
    // moment. Without a root folder the size counts as 0.
    auto reading_ = chain->recorder->perform([](Recorder& r) {
        return Reading{r.sessionSummaries(), r.health(), r.rootPath() ? r.storageBytes(*r.rootPath()) : 0};
    });
    Reading reading = co_await reading_;
    // The state may have been destroyed during either wait; the reading is then dropped.
    if (!state)
        co_return;
    Diagnostics& d = state->diagnostics();
    d.setDeveloperPlaybackFlightRecorderSessions(
        std::make_shared<const QList<FlightRecorderSessionSummary>>(std::move(reading.sessions)));
    d.setDeveloperPlaybackFlightRecorderHealth(reading.health);
    d.setDeveloperPlaybackFlightRecorderStorageBytes(reading.bytes);
    // Must come after the sessions are set, since the summary is counted from the list in the
    // state.
    applyTimingAnomalySummary(*state);
}

void AppStateFlightRecorder::refreshDeveloperPlaybackTimingAnomalySummary()
{
    // Counts again from the sessions already loaded, without asking the recorder, which is enough
    // when only the acknowledgement has changed.
    applyTimingAnomalySummary(*m_state);
}

void AppStateFlightRecorder::applyTimingAnomalySummary(AppState& state)
{
    Diagnostics& d = state.diagnostics();
    const auto acknowledgedAt = FlightRecorderAcknowledgement::loadTimingAnomalyAcknowledgedAt(
        *state.preferences().developerPlaybackFlightRecorderDefaults);
    DeveloperPlaybackTimingAnomalySummary summary;
    if (const auto& sessions = d.developerPlaybackFlightRecorderSessions()) {
        for (const auto& session : *sessions) {
            for (const auto& record : session.timingAnomalies) {
                // Only anomalies strictly later than the acknowledgement count. Acknowledged at
                // 100, records at 90, 100 and 130 give a count of 1 with 130 as the latest. With
                // no acknowledgement every record counts.
                if (acknowledgedAt && !(record.detectedAt > *acknowledgedAt))
                    continue;
                ++summary.anomalyCount;
                summary.recoveredCount += record.recovered ? 1 : 0;
                if (!summary.latestDetectedAt || record.detectedAt > *summary.latestDetectedAt)
                    summary.latestDetectedAt = record.detectedAt;
            }
        }
    }
    // No open anomalies is stored as no summary at all, not as one with a count of zero.
    if (summary.anomalyCount == 0)
        d.setDeveloperPlaybackTimingAnomalySummary(std::nullopt);
    else
        d.setDeveloperPlaybackTimingAnomalySummary(summary);
}

Task<void> AppStateFlightRecorder::clearDeveloperPlaybackFlightRecorder()
{
    return clearIn(m_state, m_chain);
}

Task<void> AppStateFlightRecorder::clearIn(QPointer<AppState> state, std::shared_ptr<Chain> chain)
{
    {
        // Waiting first keeps operations queued before the clear from being written after it and
        // so surviving it.
        auto waiting = awaitTail(state, chain);
        co_await std::move(waiting);
    }
    auto clearing = chain->recorder->perform([](Recorder& r) { r.clearAll(); });
    co_await clearing;
    if (!state)
        co_return;
    // With the IDs forgotten, a diagnostic seen before the clear can be recorded again.
    chain->recordedTimingAnomalyDetailIDs.clear();
    // The attempts of the cleared session are gone with it.
    chain->attemptIDs.clear();
    // Read after the clear has finished, so a switch turned off in the meantime opens no new
    // session.
    if (state->diagnostics().developerPlaybackFlightRecorderEnabled()) {
        auto starting = chain->recorder->perform([](Recorder& r) { r.startAppSession(true); });
        co_await starting;
    }
    {
        auto refreshing = refreshIn(state, chain);
        co_await std::move(refreshing);
    }
}

QString AppStateFlightRecorder::savedStatusAt(const QString& destination)
{
    // The path is shown in the platform's form: on Windows, D:/out/a.zip appears with backslashes.
    return QStringLiteral("Saved the selected playback diagnostic package to ") +
           QDir::toNativeSeparators(destination) + u'.';
}

void AppStateFlightRecorder::exportDeveloperPlaybackDiagnostics(QSet<QUuid> attemptIDs,
                                                                QSet<QUuid> timingAnomalyIDs,
                                                                bool includeAffectedText)
{
    // With nothing selected no panel opens, and the last export's task and status stay as they
    // were.
    if (attemptIDs.isEmpty() && timingAnomalyIDs.isEmpty())
        return;
    exportTask = spawn(m_state->executor(), exportIn(m_state, m_chain, m_hooks, std::move(attemptIDs),
                                                     std::move(timingAnomalyIDs), includeAffectedText));
}

Task<void> AppStateFlightRecorder::exportIn(QPointer<AppState> state, std::shared_ptr<Chain> chain,
                                            Hooks hooks, QSet<QUuid> attemptIDs, QSet<QUuid> timingAnomalyIDs,
                                            bool includeAffectedText)
{
    if (!hooks.chooseSaveLocation)
        co_return;
    auto choosing = hooks.chooseSaveLocation(proposedPackageName());
    const std::optional<QString> destination = co_await std::move(choosing);
    // A cancelled panel or an empty name ends the export without touching either status.
    if (!destination || destination->isEmpty() || !state)
        co_return;
    {
        // Waits only after the location is chosen, so what was recorded while the panel was open
        // can go into the package too.
        auto waiting = awaitTail(state, chain);
        co_await std::move(waiting);
    }
    QHash<QUuid, QString> texts;
    if (includeAffectedText) {
        auto collecting = affectedTexts(state, chain, hooks.replayCache, timingAnomalyIDs);
        texts = co_await std::move(collecting);
    }
    // Anomaly details are asked for only when at least one anomaly was selected; an export of
    // attempts alone goes without them.
    const bool withDetails = !timingAnomalyIDs.isEmpty();
    auto exporting = chain->recorder->perform(
        [destination = *destination, attemptIDs, timingAnomalyIDs, withDetails, texts](Recorder& r) {
            return r.exportPackage(destination, attemptIDs, timingAnomalyIDs, withDetails, texts).ok();
        });
    const bool saved = co_await exporting;
    // The package has been written or has failed by now; without the state there is just no one
    // left to tell.
    if (!state)
        co_return;
    // The general status gets the short text, the diagnostics section the one with the path. A
    // failure reads the same in both.
    state->status().setInteractionStatus(saved ? savedStatus : saveFailedStatus);
    state->diagnostics().setDeveloperPlaybackFlightRecorderExportStatus(saved ? savedStatusAt(*destination)
                                                                              : saveFailedStatus);
    {
        auto refreshing = refreshIn(state, chain);
        co_await std::move(refreshing);
    }
}

Task<QHash<QUuid, QString>> AppStateFlightRecorder::affectedTexts(QPointer<AppState> state,
                                                                  std::shared_ptr<Chain> chain,
                                                                  std::shared_ptr<PlaylistAudioCaching> cache,
                                                                  QSet<QUuid> timingAnomalyIDs)
{
    QHash<QUuid, QString> texts;
    if (!state)
        co_return texts;
    // The matching records are copied before the first wait, because a refresh during the loop may
    // replace the session list they come from.
    QList<DeveloperPlaybackTimingAnomalyRecord> records;
    if (const auto& sessions = state->diagnostics().developerPlaybackFlightRecorderSessions()) {
        for (const auto& session : *sessions)
            for (const auto& record : session.timingAnomalies)
                if (timingAnomalyIDs.contains(record.id))
                    records.append(record);
    }
    for (const auto& record : records) {
        auto looking =
            chain->recorder->perform([id = record.id](Recorder& r) { return r.timingAnomalyDetail(id); });
        const auto detail = co_await looking;
        // Returns the texts found so far, since the state went away during the lookup.
        if (!state)
            co_return texts;
        // Texts are optional: an anomaly whose detail, manifest or chunk can't be found is left
        // out of the map, and the loop goes on with the next.
        if (!detail || !detail->playlistEntryID || !cache)
            continue;
        const auto bytes =
            readExternalFile(cache->manifestURL(*detail->playlistEntryID).toLocalFile(),
                             PlaylistAudioManifest::maximumFileBytes, cache->libraryURL().toLocalFile());
        if (!bytes)
            continue;
        const auto json = parseExternalJson(*bytes);
        if (!json)
            continue;
        const auto manifest = PlaylistAudioManifest::fromJson(*json);
        // A manifest that names another History entry is passed over, so that one read's text is
        // never given for another.
        if (!manifest || manifest->historyEntryID != *detail->playlistEntryID)
            continue;
        for (const auto& chunk : manifest->chunks) {
            // Chunks are matched by their own index, not by their place in the list. For chunk 3
            // in a manifest holding 2, 3 and 5, the second entry is taken.
            if (chunk.index == detail->chunkIndex) {
                // Keyed by the anomaly and not the chunk, so two anomalies in one chunk each get
                // its text.
                texts.insert(record.id, chunk.text);
                break;
            }
        }
    }
    co_return texts;
}

Task<void> AppStateFlightRecorder::finishForShutdown()
{
    {
        // The session must end after the last queued operation, or late events would miss it. This
        // coroutine reads members again after the wait, so this object has to live until the task
        // is done.
        auto waiting = awaitTail(m_state, m_chain);
        co_await std::move(waiting);
    }
    auto finishing = m_chain->recorder->perform([](Recorder& r) { r.finishAppSession(); });
    co_await finishing;
}

} // namespace vz
