#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/SupportCaptureWriter.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "platform/async/Threads.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

// The first `count` chunks (all of them when there are fewer).
double durationOfFirstChunks(const QueueItem& item, qint64 count)
{
    double seconds = 0;
    for (qsizetype i = 0; i < item.playbackChunks.size() && i < count; ++i)
        seconds += item.playbackChunks[i].durationSeconds();
    return seconds;
}

template <class List, class Id> qsizetype indexOfID(const List& list, const Id& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

} // namespace

QueueTimeline::Dependencies QueueTimeline::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
    QueueTimelineHost& host, PlaybackEventStatusHost& statusHost, ReadActionTimingRecording& readActionTiming,
    std::shared_ptr<SupportCaptureRegistering> supportCapture)
{
    return {state,
            *services.speechSpeeds,
            cache,
            host,
            statusHost,
            readActionTiming,
            std::move(supportCapture),
            services.readNowPlaybackCoordinator,
            services.historyStore,
            services.playlistAudioCachePresentationStore,
            services.storeLane,
            services.playlistAudioCacheStore,
            services.ttsService,
            services.readNowOverlayPresenter};
}

QueueTimeline::QueueTimeline(Dependencies dependencies)
    : d(std::move(dependencies)),
      m_status(std::make_unique<PlaybackEventStatus>(
          PlaybackEventStatus::Dependencies{d.state, d.statusHost, d.readActionTiming, d.coordinator})),
      m_supportCaptureWriter(
          d.supportCapture ? std::make_shared<SupportCaptureWriter>(d.state.executor(), d.supportCapture)
                           : nullptr),
      m_tasks(d.state.executor())
{
    connectStatus();
}

QueueTimeline::~QueueTimeline() = default;

void QueueTimeline::connectStatus()
{
    PlaybackEventStatus* status = m_status.get();
    connect(status, &PlaybackEventStatus::measurementRestarted, this, [this](const QUuid& itemID) {
        setMeasuredPlaybackDuration(retainedAudioDurationSeconds(itemID), itemID);
    });
    connect(status, &PlaybackEventStatus::measuredDurationAdded, this,
            &QueueTimeline::addMeasuredPlaybackDuration);
    connect(status, &PlaybackEventStatus::historyEntryInterrupted, this,
            &QueueTimeline::interruptHistoryEntry);
    connect(status, &PlaybackEventStatus::timelineSeekFinished, this, &QueueTimeline::finishTimelineSeek);
    connect(status, &PlaybackEventStatus::timelinePlaybackCleared, this,
            &QueueTimeline::clearTimelinePlaybackState);
}

void QueueTimeline::refreshPlayer()
{
    Q_EMIT playerQueueTextsOutdated();
    Q_EMIT playerProgressLineOutdated();
    d.player->update(d.state);
}

void QueueTimeline::synchronizeProtectedEntries()
{
    d.cachePresentation->synchronizeProtectedEntryIDs(d.cache.protectedPlaylistAudioCacheEntryIDs());
}

template <class Write> void QueueTimeline::persist(Write write)
{
    // Playback never waits for the store, and a failed write leaves the History in memory as it is.
    d.state.executor().post([store = d.historyStore, write = std::move(write)] {
        if (store)
            (void)write(*store);
    });
}

// Model --------------------------------------------------------------------------------------------

void QueueTimeline::insertQueueItem(const QueueItem& item, qsizetype index)
{
    auto& queue = d.state.queue();
    const bool wasEmpty = queue.queueItems().isEmpty();
    auto items = queue.queueItems();
    items.removeIf([&](const QueueItem& queued) { return queued.id == item.id; });
    queue.setQueueItems(items);
    items.insert(std::clamp<qsizetype>(index, 0, items.size()), item);
    queue.setQueueItems(std::move(items));
    if (wasEmpty)
        d.state.textInspection().renewTextInspectionPlaybackTimelineID();
    refreshPlayer();
}

std::optional<QUuid> QueueTimeline::playbackItemID(const std::optional<QUuid>& eventItemID,
                                                   bool prefersEventItem) const
{
    if (prefersEventItem && eventItemID)
        return eventItemID;
    return d.state.timeline().currentPlaybackItemID();
}

void QueueTimeline::clearTimelinePlaybackState()
{
    auto& timeline = d.state.timeline();
    auto& inspection = d.state.textInspection();

    cancelTimelineNavigation();
    Q_EMIT lookaheadCancelled();

    timeline.forgetPlaybackAttempts();
    m_measuredDurations.clear();
    m_initialLocations.clear();
    inspection.clearActiveChunkIDMaps();
    d.state.diagnostics().forgetDetailedDiagnosticsCaptures();

    // The reads leave with their sessions silenced, so no end event will tell the flight recorder.
    QSet<QUuid> itemIDs;
    for (const QueueItem& item : d.state.queue().queueItems()) {
        itemIDs.insert(item.id);
        Q_EMIT attemptAbandoned(item.id, FlightRecorderAttemptOutcome::stopped);
    }
    d.cache.items().forgetOwnEntryWriters(itemIDs);
    d.cache.clearPlannedPlaylistAudioCacheEntries();
    d.cache.clearPlaylistAudioCacheWriteGates();
    m_voiceInvalidatedItemIDs.subtract(itemIDs);
    d.cache.forgetItems(itemIDs);

    d.state.queue().setQueueItems({});

    inspection.clearTextInspectionPlaybackTimelineID();
    timeline.setCurrentPlaybackItemID(std::nullopt);
    d.state.history().clearActiveHistorySession();
    Q_EMIT lookaheadAllowanceWithdrawn();
    timeline.setCurrentPlaybackBaseOffsetSeconds(0);
    forgetSentenceStep();
    d.state.playerTransport().setOverlayScrubPreview(std::nullopt);
    d.state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);
    d.state.playerProgress().clearPausedPlaybackTextAnchor();

    synchronizeProtectedEntries();

    if (m_restoresIdlePlaylistPlayer) {
        m_restoresIdlePlaylistPlayer = false;
        const auto& request = d.state.playerTransport().idleHugeReadingRequest();
        Q_EMIT cleanedUpForIdleReading(request ? std::optional(request->presentationID) : std::nullopt);
    }
    refreshPlayer();
}

void QueueTimeline::forgetItemPlayback(const QUuid& itemID)
{
    d.state.timeline().forgetPlaybackAttempt(itemID);
    m_initialLocations.remove(itemID);
    m_measuredDurations.remove(itemID);
}

void QueueTimeline::setInitialPlaybackLocation(const QUuid& itemID,
                                               const std::optional<ReadNowPlaybackLocation>& location)
{
    if (location)
        m_initialLocations.insert(itemID, *location);
    else
        m_initialLocations.remove(itemID);
}

void QueueTimeline::forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs)
{
    for (const QUuid& id : itemIDs)
        m_measuredDurations.remove(id);
}

void QueueTimeline::rememberSentenceStep(const PendingSentenceStepTarget& target)
{
    m_sentenceStep = target;
    d.state.timeline().setCurrentPlaybackBaseOffsetSeconds(target.elapsedSeconds);
}

void QueueTimeline::markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID)
{
    if (m_sentenceStep && seekHandoffID == m_sentenceStep->seekHandoffID)
        m_sentenceStep->sessionStarted = true;
}

void QueueTimeline::clearStartedSentenceStep(const QUuid& itemID)
{
    if (m_sentenceStep && m_sentenceStep->sessionStarted && itemID == m_sentenceStep->itemID)
        m_sentenceStep.reset();
}

// Prepared chunks ----------------------------------------------------------------------------------

void QueueTimeline::applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                       const PreparedAudioChunk& preparedChunk)
{
    PreparedAudioChunk chunk = preparedChunk;
    chunk.chunkIndex = chunkIndex;
    auto items = d.state.queue().queueItems();
    std::optional<QueueItem> updated;
    for (QueueItem& item : items)
        if (item.id == itemID) {
            item = item.updatingChunk(chunkIndex, chunk);
            if (!updated)
                updated = item;
        }
    d.state.queue().setQueueItems(std::move(items));
    if (updated)
        Q_EMIT playlistSegmentMeasured(*updated);
    if (chunk.wordTimingDiagnostic) {
        QString text;
        if (updated)
            if (const auto it =
                    std::ranges::find(updated->playbackChunks, chunkIndex, &QueueItemPlaybackChunk::id);
                it != updated->playbackChunks.end())
                text = it->text;
        Q_EMIT wordTimingAnomalyFound(*chunk.wordTimingDiagnostic, itemID, chunkIndex, text);
    }

    const auto& cacheItems = d.cache.items();
    const auto* targets = cacheItems.writeTargets(itemID);
    const bool hasTargets = targets != nullptr;
    const bool prepared = cacheItems.writesUnderOwnEntry(itemID);
    if (hasTargets || prepared) {
        const bool allowed = d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
        std::shared_ptr<PlaylistAudioCaching> cache = d.cacheStore;
        std::optional<std::pair<QUuid, qint64>> entry; // the cache entry and its chunk
        if (allowed && cache) {
            if (hasTargets && targets->contains(chunkIndex)) {
                const auto& target = targets->value(chunkIndex);
                entry = {target.historyEntryID, target.chunkIndex};
            } else if (prepared) {
                entry = {historyEntryID(itemID), chunkIndex};
            }
        }
        if (entry) {
            // The entries whose saved audio is whole once this chunk is recorded.
            QSet<QUuid> completed;
            if (updated && std::ranges::all_of(updated->playbackChunks, [](const auto& c) {
                    return c.retainedAudioURL.has_value();
                })) {
                if (hasTargets)
                    for (const auto& target : *targets)
                        completed.insert(target.historyEntryID);
                if (completed.isEmpty())
                    completed.insert(itemID);
            }
            m_tasks.spawn(recordWrittenChunk(lifetime(), std::move(cache), itemID,
                                             d.cache.playlistAudioCacheWriteGate(itemID), entry->first,
                                             entry->second, chunk, std::move(completed)));
        }
        synchronizeProtectedEntries();
        d.cache.requestMaintenance();
    }
    refreshPlayer();
}

Task<void> QueueTimeline::recordWrittenChunk(WeakLifetime alive, std::shared_ptr<PlaylistAudioCaching> cache,
                                             QUuid itemID, std::shared_ptr<PlaylistAudioCacheWriteGate> gate,
                                             QUuid entryID, qint64 entryChunkIndex, PreparedAudioChunk chunk,
                                             QSet<QUuid> completed)
{
    // The record ends in a disk sync: it waits behind the other store writes, off the main thread.
    auto record = runInOrder(d.storeLane, [cache, entryID, entryChunkIndex, chunk] {
        return cache->recordWrittenChunk(entryID, entryChunkIndex, chunk);
    });
    const auto written = co_await std::move(record);
    if (!alive)
        co_return;
    if (!written) {
        // An item discarded meanwhile no longer wants its audio saved, and one played again has a fresh
        // entry (and gate) that this older chunk was never part of.
        const auto& cacheItems = d.cache.items();
        const bool wanted = cacheItems.hasWriteTargets(itemID) || cacheItems.writesUnderOwnEntry(itemID);
        if (wanted && d.cache.playlistAudioCacheWriteGate(itemID) == gate)
            d.state.status().setInteractionStatus(QStringLiteral("Playlist audio cache update failed: ") +
                                                  written.error().description);
        co_return;
    }
    if (!completed.isEmpty())
        d.cachePresentation->invalidate(completed);
}

// Item progress ------------------------------------------------------------------------------------

void QueueTimeline::beginTimelineItem(const QueueItem& item, const ReadNowPlaybackLocation& location)
{
    auto& timeline = d.state.timeline();
    timeline.setCurrentPlaybackItemID(item.id);
    synchronizeProtectedEntries();
    m_initialLocations.remove(item.id);
    const auto& byID = d.state.queue().queueItemsByID();
    const auto live = byID.constFind(item.id);
    timeline.setCurrentPlaybackBaseOffsetSeconds(
        live == byID.cend() ? 0
                            : durationOfFirstChunks(*live, std::max<qint64>(location.originalChunkIndex, 0)));

    auto items = d.state.queue().queueItems();
    const qsizetype started = indexOfID(items, item.id);
    const std::optional<QUuid> lookaheadItemID = d.state.backgroundPreparation().queueLookaheadItemID();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QueueItem& queued = items[i];
        if (i == started) {
            queued.playbackSettingsLocked = true;
            queued.preparationState = QueueItemPreparationState::idle;
            queued.playbackState = PlaybackTimelineState::playing;
            queued.activeChunkIndex = location.originalChunkIndex;
        } else if (started >= 0 && i < started) {
            queued.playbackState = PlaybackTimelineState::past;
            queued.preparationState = QueueItemPreparationState::idle;
            releasePlayedText(queued);
        } else {
            queued.playbackState = PlaybackTimelineState::upNext;
            queued.activeChunkIndex.reset();
            queued.preparationState = queued.hasRetainedAudio() ? QueueItemPreparationState::preparedAhead
                                      : lookaheadItemID == queued.id
                                          ? QueueItemPreparationState::preparingNext
                                          : QueueItemPreparationState::idle;
        }
    }
    d.state.queue().setQueueItems(std::move(items));
    markHistoryEntryInProgress(item.id);
    refreshPlayer();
}

void QueueTimeline::markTimelineChunkPlaying(const QUuid& itemID, qint64 chunkIndex)
{
    auto items = d.state.queue().queueItems();
    for (QueueItem& item : items)
        if (item.id == itemID) {
            item.preparationState = QueueItemPreparationState::idle;
            item.playbackState = PlaybackTimelineState::playing;
            item.activeChunkIndex = chunkIndex;
        }
    d.state.queue().setQueueItems(std::move(items));
    refreshPlayer();
}

std::optional<double> QueueTimeline::elapsedSecondsBeforeChunk(const QUuid& itemID, qint64 chunkIndex) const
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend())
        return std::nullopt;
    return durationOfFirstChunks(*it, std::max<qint64>(chunkIndex, 0));
}

qint64 QueueTimeline::currentPlaybackChunkIndex(const QueueItem& item) const
{
    const qint64 count = item.playbackChunks.size();
    if (count == 0)
        return 0;
    const auto clamped = [count](qint64 index) { return std::clamp<qint64>(index, 0, count - 1); };
    const auto& progress = d.state.playerProgress().overlayPlaybackProgress;
    if (!progress) {
        if (item.activeChunkIndex)
            return clamped(*item.activeChunkIndex);
        const double played = d.state.timeline().currentPlaybackBaseOffsetSeconds() +
                              PlayerClock::overlayClockElapsedSeconds(d.state);
        double sum = 0;
        for (const QueueItemPlaybackChunk& chunk : item.playbackChunks) {
            sum += chunk.durationSeconds();
            if (played < sum)
                return clamped(chunk.id);
        }
        return clamped(item.playbackChunks.back().id);
    }
    if (const auto snapshot = d.speech->streamingPlaybackTimelineSnapshot();
        snapshot && PlayerClock::timelineSnapshotMatchesCurrentAttempt(d.state, *snapshot)) {
        for (const auto& range : snapshot->chunkRanges)
            if (range.startSeconds <= snapshot->elapsedSeconds && snapshot->elapsedSeconds < range.endSeconds)
                return clamped(range.chunkIndex + progress->displayChunkOffset);
    }
    return clamped(progress->activeChunk.chunkIndex - 1);
}

ResumePosition QueueTimeline::resumePosition(const QUuid& itemID) const
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto& entries = d.state.history().historyEntries();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend()) {
        const qsizetype index = indexOfID(entries, itemID);
        if (index < 0)
            return {};
        return {entries[index].resumeChunkIndex, entries[index].approximateElapsedSeconds};
    }
    const auto& timeline = d.state.timeline();
    if (timeline.currentPlaybackItemID() == itemID) {
        const double elapsed =
            timeline.currentPlaybackBaseOffsetSeconds() + PlayerClock::overlayClockElapsedSeconds(d.state);
        return {currentPlaybackChunkIndex(*it),
                std::clamp(elapsed, 0.0, std::max(it->resolvedDurationSeconds(), 0.0))};
    }
    if (it->activeChunkIndex)
        return {it->activeChunkIndex, elapsedSecondsBeforeChunk(itemID, *it->activeChunkIndex)};
    const qsizetype index = indexOfID(entries, it->historySourceID.value_or(it->id));
    if (index < 0)
        return {};
    return {std::nullopt, entries[index].approximateElapsedSeconds};
}

double QueueTimeline::retainedAudioDurationSeconds(const QUuid& itemID) const
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend())
        return 0;
    double seconds = 0;
    for (const QueueItemPlaybackChunk& chunk : it->playbackChunks)
        if (chunk.retainedAudioURL && chunk.actualDurationSeconds && *chunk.actualDurationSeconds >= 0)
            seconds += *chunk.actualDurationSeconds;
    return seconds;
}

// History ------------------------------------------------------------------------------------------

QUuid QueueTimeline::historyEntryID(const QUuid& queueItemID) const
{
    const qsizetype index = indexOfID(d.state.queue().queueItems(), queueItemID);
    if (index < 0)
        return queueItemID;
    const QueueItem& item = d.state.queue().queueItems()[index];
    return item.historySourceID.value_or(item.id);
}

void QueueTimeline::placeHistoryEntry(const HistoryEntry& entry, qsizetype index)
{
    auto& history = d.state.history();
    auto entries = history.historyEntries();
    entries.removeIf([&](const HistoryEntry& e) { return e.id == entry.id; });
    history.setHistoryEntries(entries);
    entries.insert(std::clamp<qsizetype>(index, 0, entries.size()), entry);
    history.setHistoryEntries(std::move(entries));
}

void QueueTimeline::placeHistorySession(const HistoryReadSession& session, qsizetype index)
{
    auto& history = d.state.history();
    auto sessions = history.historySessions();
    sessions.removeIf([&](const HistoryReadSession& s) { return s.id == session.id; });
    history.setHistorySessions(sessions);
    sessions.insert(std::clamp<qsizetype>(index, 0, sessions.size()), session);
    history.setHistorySessions(std::move(sessions));
}

std::optional<HistoryReadSession> QueueTimeline::historySession(const QUuid& id) const
{
    const auto& sessions = d.state.history().historySessions();
    const qsizetype index = indexOfID(sessions, id);
    return index < 0 ? std::nullopt : std::optional(sessions[index]);
}

void QueueTimeline::markHistoryEntryCompleted(const QUuid& queueItemID)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    std::optional<double> actual = measuredPlaybackDuration(queueItemID);
    const auto& byID = d.state.queue().queueItemsByID();
    if (const auto item = byID.constFind(queueItemID);
        !actual && item != byID.cend() && !item->playbackChunks.isEmpty() &&
        std::ranges::all_of(item->playbackChunks,
                            [](const auto& chunk) { return chunk.actualDurationSeconds.has_value(); }))
        actual = item->resolvedDurationSeconds();
    const QDateTime now = d.state.executor().wallClock();
    const HistoryEntry entry = entries[index].markingCompleted(now, HistoryEntryLabel::played, actual);
    placeHistoryEntry(entry, index);
    if (entry.sessionID)
        refreshHistoryReadSession(*entry.sessionID, std::nullopt, std::nullopt);
    persist([entryID, now, actual](HistoryEntryStoring& store) {
        return store.markCompleted(entryID, now, HistoryEntryLabel::played, actual);
    });
}

void QueueTimeline::markHistoryEntryInterrupted(const QUuid& queueItemID,
                                                std::optional<double> approximateElapsedSeconds,
                                                std::optional<qint64> resumeChunkIndex)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    const HistoryEntry entry = entries[index].markingInterrupted(HistoryEntryLabel::interrupted,
                                                                 resumeChunkIndex, approximateElapsedSeconds);
    placeHistoryEntry(entry, index);
    if (entry.sessionID)
        refreshHistoryReadSession(*entry.sessionID, HistoryReadSessionStatus::interrupted, std::nullopt);
    persist([entryID, resumeChunkIndex, approximateElapsedSeconds](HistoryEntryStoring& store) {
        return store.markInterrupted(entryID, HistoryEntryLabel::interrupted, resumeChunkIndex,
                                     approximateElapsedSeconds);
    });
}

void QueueTimeline::interruptHistoryEntry(const std::optional<QUuid>& itemID)
{
    if (!itemID)
        return;
    const ResumePosition position = resumePosition(*itemID);
    markHistoryEntryInterrupted(*itemID, position.elapsedSeconds, position.chunkIndex);
}

void QueueTimeline::refreshHistoryReadSession(const QUuid& id, std::optional<HistoryReadSessionStatus> status,
                                              const std::optional<QDateTime>& startedAt)
{
    const auto existing = historySession(id);
    if (!existing)
        return;
    qint64 estimated = 0;
    std::optional<double> actual = 0.0;
    bool any = false;
    for (const HistoryEntry& entry : d.state.history().historyEntries()) {
        if (entry.sessionID != id)
            continue;
        any = true;
        estimated += entry.estimatedDurationSeconds;
        if (actual && entry.actualDurationSeconds)
            *actual += *entry.actualDurationSeconds;
        else
            actual.reset();
    }
    if (!any)
        return;
    HistoryReadSession session = *existing;
    session.estimatedDurationSeconds = estimated;
    session.actualDurationSeconds = actual;
    session.status = status.value_or(derivedSessionStatus(id, d.state.history().historyEntries()));
    if (session.status == HistoryReadSessionStatus::completed)
        session.completedAtDate = d.state.executor().wallClock();
    if (startedAt)
        session.startedAt = *startedAt;
    placeHistorySession(session, 0);
    persist([session, upserts = startedAt.has_value()](HistoryEntryStoring& store) {
        if (upserts)
            return store.upsertSession(session);
        return store.updateSession(session.id, session.status, session.completedAtDate,
                                   session.estimatedDurationSeconds, session.actualDurationSeconds);
    });
}

// A Playlist read behind the one that plays goes back to referring to its stored text, so a session of
// many long reads holds only the one that plays and the next; it is read back and cut again if it plays
// again. Its measured length stays as its estimate, so the timeline keeps its positions.
void QueueTimeline::releasePlayedText(QueueItem& item) const
{
    if (!item.fullText.isHeldWhole() || item.fullText.size() <= PlaylistText::previewLength)
        return;
    const auto segment = d.state.playlist().playlistSegment(item.id);
    if (!segment || segment->fullText.isHeldWhole() || segment->fullText.size() != item.fullText.size())
        return;
    item.estimatedDurationSeconds = std::llround(item.resolvedDurationSeconds());
    item.fullText = segment->fullText;
    item.originalSourceText = segment->originalSourceText;
    item.playbackChunks.clear();
    item.activeChunkIndex.reset();
}

bool QueueTimeline::releasedItsText(const QueueItem& item)
{
    return item.playbackChunks.isEmpty() && !item.fullText.isHeldWhole();
}

void QueueTimeline::markQueueItemPlayed(const QUuid& itemID)
{
    auto items = d.state.queue().queueItems();
    for (QueueItem& item : items)
        if (item.id == itemID) {
            item.playbackState = PlaybackTimelineState::past;
            item.preparationState = QueueItemPreparationState::idle;
            item.activeChunkIndex = std::max<qint64>(item.playbackChunks.size() - 1, 0);
        }
    d.state.queue().setQueueItems(std::move(items));
    refreshPlayer();
}

void QueueTimeline::addMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    if (seconds > 0) // not NaN either
        m_measuredDurations[itemID] += seconds;
}

void QueueTimeline::setMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    m_measuredDurations.insert(itemID, seconds);
}

std::optional<double> QueueTimeline::measuredPlaybackDuration(const QUuid& itemID) const
{
    const auto it = m_measuredDurations.constFind(itemID);
    return it == m_measuredDurations.cend() ? std::nullopt : std::optional(*it);
}

std::optional<ReadNowPlaybackLocation> QueueTimeline::initialPlaybackLocation(const QUuid& itemID) const
{
    const auto it = m_initialLocations.constFind(itemID);
    return it == m_initialLocations.cend() ? std::nullopt : std::optional(*it);
}

void QueueTimeline::markHistoryEntryInProgress(const QUuid& queueItemID)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    const QDateTime now = d.state.executor().wallClock();
    const HistoryEntry entry = entries[index].markingStarted(now, HistoryEntryLabel::inProgress);
    placeHistoryEntry(entry, index);
    if (entry.sessionID)
        refreshHistoryReadSession(*entry.sessionID, std::nullopt, now);
    persist([entryID, now](HistoryEntryStoring& store) {
        return store.markStarted(entryID, now, HistoryEntryLabel::inProgress);
    });
}

void QueueTimeline::updateHistoryResumePosition(const QUuid& queueItemID,
                                                std::optional<qint64> resumeChunkIndex,
                                                std::optional<double> approximateElapsedSeconds)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    placeHistoryEntry(entries[index].settingResumePosition(resumeChunkIndex, approximateElapsedSeconds),
                      index);
    persist([entryID, resumeChunkIndex, approximateElapsedSeconds](HistoryEntryStoring& store) {
        return store.updateResumePosition(entryID, resumeChunkIndex, approximateElapsedSeconds);
    });
}

void QueueTimeline::recordHistoryResumePosition(const QUuid& itemID, qint64 chunkIndex)
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend() || it->playbackChunks.isEmpty())
        return;
    const qint64 k = std::clamp<qint64>(chunkIndex, 0, it->playbackChunks.size() - 1);
    updateHistoryResumePosition(itemID, k, elapsedSecondsBeforeChunk(itemID, k));
}

void QueueTimeline::markHistoryEntriesSkipped(const QUuid& beforeItemID)
{
    const auto& items = d.state.queue().queueItems();
    const qsizetype target = indexOfID(items, beforeItemID);
    if (target < 0)
        return;
    QSet<QUuid> entryIDs;
    for (qsizetype i = 0; i < target; ++i)
        entryIDs.insert(items[i].historySourceID.value_or(items[i].id));
    if (entryIDs.isEmpty())
        return;
    auto entries = d.state.history().historyEntries();
    QSet<QUuid> sessions;
    QList<QUuid> skipped;
    for (HistoryEntry& entry : entries) {
        if (!entryIDs.contains(entry.id) || entry.status != HistoryEntryStatus::notStarted)
            continue;
        entry = entry.markingSkipped(HistoryEntryLabel::skipped);
        if (entry.sessionID)
            sessions.insert(*entry.sessionID);
        skipped.append(entry.id);
    }
    if (skipped.isEmpty())
        return;
    d.state.history().setHistoryEntries(std::move(entries));
    for (const QUuid& id : skipped)
        persist(
            [id](HistoryEntryStoring& store) { return store.markSkipped(id, HistoryEntryLabel::skipped); });
    for (const QUuid& session : sessions)
        refreshHistoryReadSession(session, std::nullopt, std::nullopt);
}

Task<void> QueueTimeline::repairHistoryDurations(QHash<QUuid, double> durations)
{
    for (auto it = durations.cbegin(); it != durations.cend(); ++it) {
        const double seconds = it.value();
        if (!std::isfinite(seconds) || seconds < 0)
            continue;
        const auto& entries = d.state.history().historyEntries();
        const qsizetype index = indexOfID(entries, it.key());
        if (index < 0 || entries[index].actualDurationSeconds != 0.0)
            continue;
        const HistoryEntry entry = entries[index].settingActualDuration(seconds);
        placeHistoryEntry(entry, index);
        if (entry.sessionID)
            refreshHistoryReadSession(*entry.sessionID, std::nullopt, std::nullopt);
        if (const auto saved = d.historyStore->updateActualDuration(entry.id, seconds); !saved)
            d.state.status().setInteractionStatus(
                QStringLiteral(
                    "Original replay found the History duration, but could not save the repair: ") +
                saved.error().message);
    }
    co_return;
}

} // namespace vz
