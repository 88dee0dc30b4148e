/*
 * Plays the part of read start's neighbours in tests by carrying out each step directly on the
 * application state. Read start reaches it in two ways: by signals that follow connects to the
 * steps below, and by direct calls that save to the Playlist, stop playback or resolve an item.
 * Events of the playback status come in the same way through attachStatus. Queue, timeline and
 * Playlist changes are written to the state, while start locations, voice checks and open recorder
 * attempts stay in the host's own maps. The handlers hold plain references to host and state, so
 * both must outlive whatever emits to them.
 */
#include "Vevozozu/read-start/tests/support/StandInReadStartHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/read-start/ReadStartTexts.h"

#include <cmath>

namespace vz {

// The cache is built from the state parameter and not from m_state: members are initialised in the
// order of their declaration, and cache is declared before m_state, which is still unbound at that
// point.
StandInReadStartHost::StandInReadStartHost(AppState& state)
    : cache(PlaylistAudioCacheCoordinator::Dependencies::fromServices(state.services(), state)),
      m_state(state), m_readActionTiming(std::make_shared<StandInReadActionTiming>(state))
{
}

// Read start is the context object of each connection, so Qt drops them when it is destroyed. The
// lambdas capture this without sharing ownership, so the host has to stay alive as long as read
// start can emit. Call it once per read start: a second call would run each step twice per signal,
// inserting a queue item two times, for example.
void StandInReadStartHost::follow(ReadStart& readStart)
{
    QObject::connect(&readStart, &ReadStart::readActionBegan, &readStart,
                     [this] { beginReadActionTiming(); });
    QObject::connect(&readStart, &ReadStart::pendingReadActionCancelled, &readStart,
                     [this] { cancelPendingReadActionTiming(); });
    QObject::connect(&readStart, &ReadStart::playbackAttemptStarted, &readStart,
                     [this](const QUuid& itemID, ContentSource entryPoint, const QString& backendID) {
                         recordDeveloperPlaybackAttemptStarted(itemID, entryPoint, backendID);
                     });
    QObject::connect(&readStart, &ReadStart::playbackAttemptEnded, &readStart,
                     [this](const QUuid& itemID, FlightRecorderAttemptOutcome outcome) {
                         recordDeveloperPlaybackAttemptTerminal(itemID, outcome);
                     });
    QObject::connect(&readStart, &ReadStart::timelineClearRequested, &readStart,
                     [this] { clearTimelinePlaybackState(); });
    QObject::connect(&readStart, &ReadStart::queueItemInsertRequested, &readStart,
                     [this](const QueueItem& item, qsizetype position) { insertQueueItem(item, position); });
    QObject::connect(&readStart, &ReadStart::initialPlaybackLocationChosen, &readStart,
                     [this](const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& location) {
                         setInitialPlaybackLocation(itemID, location);
                     });
    // Goes to a virtual step, as do the timeline signals around it, so a derived host can override
    // how an item plays without connecting anything again.
    QObject::connect(&readStart, &ReadStart::queueItemPlayRequested, &readStart,
                     [this](const QueueItem& item, bool appendsToQueue,
                            const std::optional<ReadNowPlaybackLocation>& startingAt) {
                         playQueueItem(item, appendsToQueue, startingAt);
                     });
    QObject::connect(&readStart, &ReadStart::voiceCheckRequested, &readStart,
                     [this](const QUuid& itemID) { invalidateVoiceOf(itemID); });
    QObject::connect(&readStart, &ReadStart::lookaheadStartRequested, &readStart,
                     [this] { startQueueLookahead(); });
    QObject::connect(
        &readStart, &ReadStart::lookaheadScheduleRequested, &readStart,
        [this](const std::optional<QUuid>& currentItemID) { scheduleQueueLookaheadIfNeeded(currentItemID); });
}

QString StandInReadStartHost::prepareSpeechText(const QString& text, const QString& sourceDescription)
{
    return text;
}

// Stamps the pending action with the executor's wall clock, so a test that drives the executor
// also decides the recorded time. Beginning and cancelling each raise the revision by one,
// finishing does not: from 4, a begin gives 5, a cancel gives 6, and a finish leaves 6.
void StandInReadActionTiming::beginReadActionTiming()
{
    auto& timing = m_state.readTiming();
    timing.stampPendingReadAction(m_state.executor().wallClock());
    timing.setFirstSoundDiagnosticsRevision(timing.firstSoundDiagnosticsRevision() + 1);
}

void StandInReadActionTiming::cancelPendingReadActionTiming()
{
    auto& timing = m_state.readTiming();
    timing.clearPendingReadAction();
    timing.setFirstSoundDiagnosticsRevision(timing.firstSoundDiagnosticsRevision() + 1);
}

// Releases the timing's owner and the timed-out mark but leaves a pending stamp in place, so a
// read action that has begun and is not yet adopted survives the end of the one before it.
// Abandoning the timing lands here too.
void StandInReadActionTiming::finishReadActionTiming()
{
    auto& timing = m_state.readTiming();
    timing.clearReadActionTimingOwner();
    timing.setFirstSoundConfirmationTimedOut(false);
}

// The clock is looked up on each call, so one given through setReadActionTiming after follow still
// receives the signals connected earlier.
void StandInReadStartHost::beginReadActionTiming()
{
    m_readActionTiming->beginReadActionTiming();
}

void StandInReadStartHost::cancelPendingReadActionTiming()
{
    m_readActionTiming->cancelPendingReadActionTiming();
}

// Writes to the store first and to the state's list only after the store accepted the write, so a
// refused save leaves the visible Playlist as it was. Returns the ids of the item and segment
// saved, or nothing after a failure, with both status texts set.
Task<std::optional<PlaylistReadSave>>
StandInReadStartHost::addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                                        const std::optional<QString>& originalSourceText,
                                        const std::optional<QUuid>& playlistItemID)
{
    auto& playlist = m_state.playlist();
    const auto failed = [this](const PlaylistStoreError& error) {
        m_state.status().setPlaybackStatus(
            QStringLiteral("Could not save this read to the Playlist, so playback was not started."));
        m_state.status().setInteractionStatus(QStringLiteral("Playlist persistence failed: ") +
                                              error.description());
    };
    // The queue item plays the segment, so the two share the request's identity.
    PlaylistSegment segment{request.id, 0, text, originalSourceText,
                            double(estimatedSpeechDurationSeconds(text))};
    // A copy: edits to it reach the state only through setPlaylistItems.
    auto items = playlist.playlistItems();
    auto& store = *m_state.services().playlistStore;
    if (playlistItemID) {
        for (PlaylistItem& item : items) {
            if (item.id() != *playlistItemID)
                continue;
            // One past the last segment's order, not the segment count: with orders 0, 1 and 4 the
            // new segment gets 5. This relies on the segments being kept in ascending order.
            segment.order = item.segments().isEmpty() ? 0 : item.segments().back().order + 1;
            if (const auto appended = store.appendSegment(segment, item.id()); !appended) {
                failed(appended.error());
                co_return std::nullopt;
            }
            segment = store.referringToStoredTexts(segment);
            item = item.appending(segment);
            // Moves away the list this loop is iterating over, so the function has to return right
            // after it without another pass.
            playlist.setPlaylistItems(std::move(items));
            co_return PlaylistReadSave{*playlistItemID, segment.id};
        }
    }
    // Reached without a playlistItemID and also when no item has the given one; the read then
    // becomes a new item under a fresh id, and the caller must use the returned id. The order
    // follows the last item's, so 7 at the end gives 8 and an empty Playlist starts at 0.
    const qint64 order = items.isEmpty() ? 0 : items.back().order() + 1;
    auto item =
        PlaylistItem::make(QUuid::createUuid(), order, queueItemTitle(text, request.titleOverride),
                           request.source, request.sourceContext, m_state.executor().wallClock(), {segment});
    if (const auto appended = store.appendItem(*item); !appended) {
        failed(appended.error());
        co_return std::nullopt;
    }
    // As the Playlist's operations keep it: referring to the texts the store holds.
    segment = store.referringToStoredTexts(segment);
    // The item that was stored still carries the full segment, so it is built again around the
    // replaced one, with the same id, order and creation time to keep it the same item as in the
    // store.
    item = PlaylistItem::make(item->id(), item->order(), item->title(), item->source(), item->sourceContext(),
                              item->createdAt(), {segment});
    items.append(*item);
    playlist.setPlaylistItems(std::move(items));
    co_return PlaylistReadSave{item->id(), segment.id};
}

// False means a stop is already pending, and completed is then never called. Otherwise the session
// is interrupted first and completed is posted to the executor instead of being called here, so a
// caller should not count on it having run when true comes back.
bool StandInReadStartHost::performExplicitReadNowStop(std::function<void()> completed)
{
    auto& playback = m_state.playback();
    if (playback.isExplicitPlaybackStopPending())
        return false;
    m_state.services().readNowPlaybackCoordinator->interruptActiveSession();
    m_state.executor().post(std::move(completed));
    return true;
}

// Opens an attempt only while the recorder is enabled. Starting the same item again replaces its
// earlier attempt id, so an item has at most one open.
void StandInReadStartHost::recordDeveloperPlaybackAttemptStarted(const QUuid& itemID,
                                                                 ContentSource entryPoint,
                                                                 const QString& backendID)
{
    if (m_state.diagnostics().developerPlaybackFlightRecorderEnabled())
        flightAttemptIDs.insert(itemID, QUuid::createUuid());
}

void StandInReadStartHost::recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID,
                                                                  FlightRecorderAttemptOutcome outcome)
{
    // Removing an absent id does nothing, so an attempt that started with the recorder off can end
    // here as well.
    flightAttemptIDs.remove(itemID);
}

void StandInReadStartHost::clearTimelinePlaybackState()
{
    m_state.queue().setQueueItems({});
    initialLocations.clear();
    m_state.timeline().setCurrentPlaybackItemID(std::nullopt);
}

void StandInReadStartHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    auto items = m_state.queue().queueItems();
    // The position is clamped to the list: with three items, 9 appends at 3 and -1 inserts at 0.
    items.insert(std::clamp<qsizetype>(position, 0, items.size()), item);
    m_state.queue().setQueueItems(std::move(items));
}

void StandInReadStartHost::playQueueItem(const QueueItem& item, bool appendsToQueue,
                                         const std::optional<ReadNowPlaybackLocation>& startingAt)
{
    // Expects the item to have been inserted already: an id not in the queue changes no entry, yet
    // still becomes the current item below. Other entries keep their playback state. The chunk
    // index is passed only when a starting location is given.
    auto items = m_state.queue().queueItems();
    for (QueueItem& queued : items)
        if (queued.id == item.id)
            queued = queued.updatingPlaybackState(PlaybackTimelineState::playing,
                                                  startingAt ? std::optional(startingAt->originalChunkIndex)
                                                             : std::nullopt);
    m_state.queue().setQueueItems(std::move(items));
    m_state.timeline().setCurrentPlaybackItemID(item.id);
    // Each start gets a new attempt id, separate from the one kept in flightAttemptIDs.
    m_state.timeline().startPlaybackAttempt(item.id, QUuid::createUuid());
}

Task<bool> StandInReadStartHost::restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                                       ReadNowConflictMode conflictMode)
{
    co_return false;
}

Task<void>
StandInReadStartHost::repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID)
{
    co_return;
}

std::optional<QString> StandInReadStartHost::loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                                     bool persistentCachingAllowed)
{
    return std::nullopt;
}

Task<void> StandInReadStartHost::retireRuntimeOfOtherBackend(const QString& keepingBackendID)
{
    ++retiredRuntimes;
    co_return;
}

// Loads the text before anything else and passes a load error on. The result is a copy holding the
// loaded text, and the queued item stays unchanged.
Result<QueueItem, PlaylistStoreError>
StandInReadStartHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    auto text = item.fullText.load();
    if (!text)
        return fail(text.error());
    QueueItem resolved = item;
    resolved.fullText = *text;
    // A lock is only ever added: an item already locked stays so when locksSettings is false.
    resolved.playbackSettingsLocked = locksSettings || item.playbackSettingsLocked;
    return resolved;
}

Task<bool> StandInReadStartHost::resolveInvalidatedVoice(QueueItem item)
{
    // Resolving just takes the item off the list of voices to check and reports success; the voice
    // itself is not changed.
    voiceInvalidatedItemIDs.remove(item.id);
    co_return true;
}

// The status is the context object here, so the connections end with it. As in follow, attaching
// the same status twice would double each step.
void StandInReadStartHost::attachStatus(PlaybackEventStatus& status)
{
    QObject::connect(&status, &PlaybackEventStatus::chunkPlaybackBegan, &status,
                     [&state = m_state](const QString& text) { state.player().setReadNowOverlayText(text); });
    QObject::connect(&status, &PlaybackEventStatus::idleTransportCleared, &status, [&state = m_state] {
        state.playerTransport().clearIdleReadNowTransportBaseItems();
        state.playerTransport().setIdleReadNowTransport(std::nullopt);
    });
    // The timing events are forwarded to whichever clock is set when they fire. The default clock
    // ignores adoption and the first-audio steps, so these matter once a test supplies its own.
    QObject::connect(&status, &PlaybackEventStatus::readActionTimingAdopted, &status,
                     [this](const std::optional<QUuid>& itemID, const std::optional<QUuid>& attemptID,
                            const std::optional<QDateTime>& requestedAt, bool isSeekHandoff) {
                         m_readActionTiming->adoptReadActionTiming(itemID, attemptID, requestedAt,
                                                                   isSeekHandoff);
                     });
    QObject::connect(&status, &PlaybackEventStatus::firstAudioScheduled, &status,
                     [this] { m_readActionTiming->startReadActionTimingFromPlay(); });
    QObject::connect(&status, &PlaybackEventStatus::firstAudibleConfirmationBegan, &status,
                     [this] { m_readActionTiming->beginFirstAudibleConfirmation(); });
    QObject::connect(&status, &PlaybackEventStatus::firstSoundConfirmationCancelled, &status,
                     [this] { m_readActionTiming->cancelFirstSoundConfirmation(); });
    QObject::connect(&status, &PlaybackEventStatus::readActionTimingFinished, &status,
                     [this] { m_readActionTiming->finishReadActionTiming(); });
    QObject::connect(&status, &PlaybackEventStatus::playbackAttemptEnded, &status,
                     [this](const std::optional<QUuid>& itemID, FlightRecorderAttemptOutcome outcome) {
                         recordDeveloperPlaybackAttemptEnded(itemID, outcome);
                     });
}

void StandInReadStartHost::recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                                               FlightRecorderAttemptOutcome outcome)
{
    if (itemID)
        recordDeveloperPlaybackAttemptTerminal(*itemID, outcome);
}

// No location erases an earlier one, so an item missing from the map starts at its beginning.
void StandInReadStartHost::setInitialPlaybackLocation(const QUuid& itemID,
                                                      const std::optional<ReadNowPlaybackLocation>& location)
{
    if (location)
        initialLocations.insert(itemID, *location);
    else
        initialLocations.remove(itemID);
}

ReadStart::Dependencies readStartDependencies(AppState& state, std::shared_ptr<StandInReadStartHost> host,
                                              std::shared_ptr<SupportCaptureRegistering> supportCapture)
{
    // Bound before host is moved from: the order in which call arguments are evaluated is
    // unspecified, so reading host->cache inside the call could meet an already emptied pointer.
    // The reference stays good only while something still owns the host.
    PlaylistAudioCacheCoordinator& cache = host->cache;
    return ReadStart::Dependencies::fromServices(state.services(), state, cache, std::move(host),
                                                 std::move(supportCapture));
}

} // namespace vz
