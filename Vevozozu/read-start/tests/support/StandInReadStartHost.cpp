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
#include "Vevozozu/voices/selection/VoiceSelection.h"

#include <cmath>

namespace vz {

QString StandInReadStartHost::prepareSpeechText(const QString& text, const QString& sourceDescription)
{
    return text;
}

void StandInReadStartHost::reloadImportedVoices(const QString& backendID)
{
    VoiceSelection::reloadImportedVoices(m_state, backendID);
}

void StandInReadStartHost::reconcileSelectedVoice(const QString& backendID)
{
    VoiceSelection::reconcileSelectedVoice(m_state, backendID);
}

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

void StandInReadActionTiming::finishReadActionTiming()
{
    auto& timing = m_state.readTiming();
    timing.clearReadActionTimingOwner();
    timing.setFirstSoundConfirmationTimedOut(false);
}

void StandInReadStartHost::beginReadActionTiming()
{
    m_readActionTiming->beginReadActionTiming();
}

void StandInReadStartHost::cancelPendingReadActionTiming()
{
    m_readActionTiming->cancelPendingReadActionTiming();
}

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
    auto items = playlist.playlistItems();
    auto& store = *m_state.services().playlistStore;
    if (playlistItemID) {
        for (PlaylistItem& item : items) {
            if (item.id() != *playlistItemID)
                continue;
            segment.order = item.segments().isEmpty() ? 0 : item.segments().back().order + 1;
            if (const auto appended = store.appendSegment(segment, item.id()); !appended) {
                failed(appended.error());
                co_return std::nullopt;
            }
            item = item.appending(segment);
            playlist.setPlaylistItems(std::move(items));
            co_return PlaylistReadSave{*playlistItemID, segment.id};
        }
    }
    const qint64 order = items.isEmpty() ? 0 : items.back().order() + 1;
    auto item =
        PlaylistItem::make(QUuid::createUuid(), order, queueItemTitle(text, request.titleOverride),
                           request.source, request.sourceContext, m_state.executor().wallClock(), {segment});
    if (const auto appended = store.appendItem(*item); !appended) {
        failed(appended.error());
        co_return std::nullopt;
    }
    items.append(*item);
    playlist.setPlaylistItems(std::move(items));
    co_return PlaylistReadSave{item->id(), segment.id};
}

bool StandInReadStartHost::performExplicitReadNowStop(std::function<void()> completed)
{
    auto& playback = m_state.playback();
    if (playback.isExplicitPlaybackStopPending())
        return false;
    m_state.services().readNowPlaybackCoordinator->interruptActiveSession();
    m_state.executor().post(std::move(completed));
    return true;
}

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
    flightAttemptIDs.remove(itemID);
}

void StandInReadStartHost::recordDeveloperPlaybackAdmission(const QString& kind, const QUuid& itemID,
                                                            FlightRecorderAdmission admission)
{
    recordedAdmissions.append({kind, itemID, admission});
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
    items.insert(std::clamp<qsizetype>(position, 0, items.size()), item);
    m_state.queue().setQueueItems(std::move(items));
}

void StandInReadStartHost::playQueueItem(const QueueItem& item, bool appendsToQueue,
                                         const std::optional<ReadNowPlaybackLocation>& startingAt)
{
    auto items = m_state.queue().queueItems();
    for (QueueItem& queued : items)
        if (queued.id == item.id)
            queued = queued.updatingPlaybackState(PlaybackTimelineState::playing,
                                                  startingAt ? std::optional(startingAt->originalChunkIndex)
                                                             : std::nullopt);
    m_state.queue().setQueueItems(std::move(items));
    m_state.timeline().setCurrentPlaybackItemID(item.id);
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

std::optional<qint64> StandInReadStartHost::resumeChunkIndex(const QList<HistoryEntry>& group)
{
    // The newest entry that stopped part-way.
    for (const HistoryEntry& entry : group)
        if (entry.resumeChunkIndex)
            return entry.resumeChunkIndex;
    return std::nullopt;
}

std::optional<double> StandInReadStartHost::elapsedSeconds(const QList<HistoryEntry>& group)
{
    for (const HistoryEntry& entry : group)
        if (entry.approximateElapsedSeconds)
            return entry.approximateElapsedSeconds;
    return std::nullopt;
}

std::optional<qint64> StandInReadStartHost::playbackChunkID(double elapsedSeconds,
                                                            const QList<QueueItemPlaybackChunk>& chunks)
{
    double start = 0;
    for (const auto& chunk : chunks) {
        const double length = chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
        if (elapsedSeconds < start + length)
            return chunk.id;
        start += length;
    }
    return chunks.isEmpty() ? std::nullopt : std::optional(chunks.back().id);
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

std::optional<double> StandInReadStartHost::validatedResumeElapsedSeconds(const HistoryEntry& entry)
{
    const auto& elapsed = entry.approximateElapsedSeconds;
    const double length = entry.actualDurationSeconds.value_or(double(entry.estimatedDurationSeconds));
    if (!elapsed || !std::isfinite(*elapsed) || *elapsed <= 0 || *elapsed >= length)
        return std::nullopt;
    return elapsed;
}

QueueItem StandInReadStartHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    QueueItem resolved = item;
    resolved.playbackSettingsLocked = locksSettings || item.playbackSettingsLocked;
    return resolved;
}

Task<bool> StandInReadStartHost::resolveInvalidatedVoice(QueueItem item)
{
    voiceInvalidatedItemIDs.remove(item.id);
    co_return true;
}

QString StandInReadStartHost::refreshReadNowOverlayProgressLabels()
{
    return m_state.player().readNowOverlayDetail();
}

void StandInReadStartHost::beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber,
                                                     qint64 totalChunks,
                                                     const std::optional<WordTimingTimeline>& wordTiming,
                                                     double durationSeconds)
{
    m_state.player().setReadNowOverlayText(text);
}

void StandInReadStartHost::clearIdleReadNowTransport()
{
    m_state.playerTransport().clearIdleReadNowTransportBaseItems();
    m_state.playerTransport().setIdleReadNowTransport(std::nullopt);
}

void StandInReadStartHost::beginReadActionTimingForSession(const std::optional<QUuid>& itemID,
                                                           const std::optional<QUuid>& attemptID,
                                                           const std::optional<QDateTime>& requestedAt,
                                                           bool isSeekHandoff)
{
    m_readActionTiming->adoptReadActionTiming(itemID, attemptID, requestedAt, isSeekHandoff);
}

void StandInReadStartHost::recordFirstAudioScheduled()
{
    m_readActionTiming->startReadActionTimingFromPlay();
}

void StandInReadStartHost::beginFirstAudibleConfirmation()
{
    m_readActionTiming->beginFirstAudibleConfirmation();
}

void StandInReadStartHost::cancelFirstSoundConfirmation()
{
    m_readActionTiming->cancelFirstSoundConfirmation();
}

void StandInReadStartHost::finishReadActionTiming()
{
    m_readActionTiming->finishReadActionTiming();
}

void StandInReadStartHost::recordDeveloperPlaybackEvent(const QString& kind,
                                                        const std::optional<QUuid>& itemID)
{
    if (m_state.diagnostics().developerPlaybackFlightRecorderEnabled())
        recordedEvents.append(kind);
}

void StandInReadStartHost::recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                                               FlightRecorderAttemptOutcome outcome)
{
    if (itemID)
        recordDeveloperPlaybackAttemptTerminal(*itemID, outcome);
}

double StandInReadStartHost::retainedAudioDurationSeconds(const QUuid& itemID)
{
    double seconds = 0;
    if (const QueueItem* item = m_state.queue().queueItem(itemID))
        for (const auto& chunk : item->playbackChunks)
            if (chunk.retainedAudioURL)
                seconds += chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
    return seconds;
}

void StandInReadStartHost::addMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    measuredDurations[itemID] += seconds;
}

void StandInReadStartHost::setInitialPlaybackLocation(const QUuid& itemID,
                                                      const std::optional<ReadNowPlaybackLocation>& location)
{
    if (location)
        initialLocations.insert(itemID, *location);
    else
        initialLocations.remove(itemID);
}

void StandInReadStartHost::setMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    measuredDurations.insert(itemID, seconds);
}

void StandInReadStartHost::finishTimelineSeek(const std::optional<QUuid>& handoffID)
{
    auto& timeline = m_state.timeline();
    if (handoffID && seekHandoffID != handoffID)
        return;
    timeline.setIsTimelineSeekInProgress(false);
    seekHandoffID.reset();
    seekPreservesPause = false;
}

ReadStart::Dependencies readStartDependencies(AppState& state, std::shared_ptr<StandInReadStartHost> host,
                                              std::shared_ptr<SupportCaptureRegistering> supportCapture)
{
    PlaylistAudioCacheCoordinator& cache = host->cache;
    return ReadStart::Dependencies::fromServices(state.services(), state, cache, std::move(host),
                                                 std::move(supportCapture));
}

} // namespace vz
