#include "Vevozozu/playback-core/LiveReadStartHost.h"

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/PlaybackPositions.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz {

LiveReadStartHost::LiveReadStartHost(Dependencies dependencies) : d(std::move(dependencies)) {}

QString LiveReadStartHost::prepareSpeechText(const QString& text, const QString& sourceDescription)
{
    return d.speechText.prepareNormalizedSpeechText(text, sourceDescription);
}

void LiveReadStartHost::beginReadActionTiming()
{
    d.readActionTiming.beginReadActionTiming();
}

void LiveReadStartHost::cancelPendingReadActionTiming()
{
    d.readActionTiming.cancelPendingReadActionTiming();
}

void LiveReadStartHost::reloadImportedVoices(const QString& backendID)
{
    VoiceSelection::reloadImportedVoices(d.state, backendID);
}

void LiveReadStartHost::reconcileSelectedVoice(const QString& backendID)
{
    VoiceSelection::reconcileSelectedVoice(d.state, backendID);
}

Task<std::optional<PlaylistReadSave>>
LiveReadStartHost::addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                                     const std::optional<QString>& originalSourceText,
                                     const std::optional<QUuid>& playlistItemID)
{
    // The operations' own task, with copies of the arguments: it ends with the operations, which go
    // before the state.
    return d.playlist.addReadToPlaylist(request, text, originalSourceText, playlistItemID);
}

PlaylistAudioCacheItems& LiveReadStartHost::playlistAudioCacheItems()
{
    return d.playlist.cache().items();
}

bool LiveReadStartHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    return d.playlist.cache().refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
}

QSet<QUuid> LiveReadStartHost::protectedPlaylistAudioCacheEntryIDs()
{
    return d.playlist.cache().protectedPlaylistAudioCacheEntryIDs();
}

void LiveReadStartHost::schedulePlaylistAudioCacheMaintenance()
{
    d.playlist.cache().requestMaintenance();
}

void LiveReadStartHost::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs,
                                                              const QDateTime& at)
{
    d.playlist.cache().markPlaylistAudioCacheEntriesAccessed(entryIDs, at);
}

bool LiveReadStartHost::performExplicitReadNowStop(std::function<void()> completed)
{
    return d.transport.stopReadNow(false, false, true, false, std::move(completed));
}

void LiveReadStartHost::recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                                              const QString& backendID)
{
    d.flightRecorder.recordDeveloperPlaybackAttemptStarted(itemID, entryPoint, backendID);
}

void LiveReadStartHost::recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID,
                                                               FlightRecorderAttemptOutcome outcome)
{
    d.flightRecorder.recordDeveloperPlaybackAttemptTerminal(itemID, outcome);
}

void LiveReadStartHost::recordDeveloperPlaybackAdmission(const QString& kind, const QUuid& itemID,
                                                         FlightRecorderAdmission admission)
{
    using Admission = FlightRecorderEvent::Admission;
    const Admission recorded = [admission] {
        switch (admission) {
        case FlightRecorderAdmission::started:
            return Admission::started;
        case FlightRecorderAdmission::queued:
            return Admission::queued;
        case FlightRecorderAdmission::rejectedMissingSnapshot:
            return Admission::rejectedMissingSnapshot;
        case FlightRecorderAdmission::rejectedCachePreparation:
            return Admission::rejectedCachePreparation;
        case FlightRecorderAdmission::rejectedHistoryPersistence:
            return Admission::rejectedHistoryPersistence;
        }
        return Admission::started;
    }();
    d.flightRecorder.recordDeveloperPlaybackEvent(kind, itemID, recorded);
}

void LiveReadStartHost::removePerformanceProfile(const QString& backendID)
{
    if (d.performanceStore)
        d.performanceStore->removeProfile(backendID);
}

void LiveReadStartHost::removeAllPerformanceProfiles()
{
    if (d.performanceStore)
        d.performanceStore->removeAllProfiles();
}

void LiveReadStartHost::clearTimelinePlaybackState()
{
    d.timeline.clearTimelinePlaybackState();
}

void LiveReadStartHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    d.timeline.insertQueueItem(item, position);
}

void LiveReadStartHost::startQueueLookahead()
{
    d.lookahead.startQueueLookahead();
}

void LiveReadStartHost::scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID)
{
    d.lookahead.scheduleQueueLookaheadIfNeeded(currentItemID);
}

void LiveReadStartHost::playQueueItem(const QueueItem& item, bool appendsToQueue,
                                      const std::optional<ReadNowPlaybackLocation>& startingAt)
{
    d.timeline.playQueueItem(item, appendsToQueue, startingAt);
}

Task<bool> LiveReadStartHost::restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                                    ReadNowConflictMode conflictMode)
{
    const auto* child = std::get_if<PendingHistoryPlaybackIntent::SessionChild>(&intent.target);
    if (!child)
        co_return false;
    // The waiting intent carries small copies; the History holds the reads whole.
    HistoryEntry entry;
    entry.id = child->entry.id;
    entry.title = child->entry.title;
    entry.fullText = child->entry.fullText;
    QList<HistoryEntry> sessionEntries;
    for (const HistoryEntry& e : d.state.history().historyEntries()) {
        if (e.id == child->entry.id)
            entry = e;
        if (e.sessionID == child->in.session.id)
            sessionEntries.append(e);
    }
    TextInspectionOperations& textInspection = d.textInspection;
    co_return co_await textInspection.restoreQueueSession(
        entry, sessionEntries, intent.start,
        intent.voiceMode == PendingHistoryPlaybackIntent::VoiceMode::originalVoice,
        conflictMode == ReadNowConflictMode::addToPlaylist);
}

Task<void>
LiveReadStartHost::repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID)
{
    co_await d.timeline.repairHistoryDurations(validatedTotalDurationByEntryID);
}

std::optional<qint64> LiveReadStartHost::resumeChunkIndex(const QList<HistoryEntry>& group)
{
    return PlaybackPositions::resumeChunkIndex(group);
}

std::optional<double> LiveReadStartHost::elapsedSeconds(const QList<HistoryEntry>& group)
{
    return PlaybackPositions::elapsedSeconds(group);
}

std::optional<qint64> LiveReadStartHost::playbackChunkID(double elapsedSeconds,
                                                         const QList<QueueItemPlaybackChunk>& chunks)
{
    return PlaybackPositions::playbackChunkID(elapsedSeconds, chunks);
}

std::optional<QString> LiveReadStartHost::loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                                  bool persistentCachingAllowed)
{
    return d.playlist.prepareReplayAudioManifests(entries, persistentCachingAllowed);
}

std::optional<double> LiveReadStartHost::validatedResumeElapsedSeconds(const HistoryEntry& entry)
{
    return PlaybackPositions::validatedResumeElapsedSeconds(entry);
}

QueueItem LiveReadStartHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return d.timeline.queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> LiveReadStartHost::resolveInvalidatedVoice(QueueItem item)
{
    co_return co_await d.timeline.resolveInvalidatedVoice(std::move(item));
}

void LiveReadStartHost::setInitialPlaybackLocation(const QUuid& itemID,
                                                   const std::optional<ReadNowPlaybackLocation>& location)
{
    d.timeline.setInitialPlaybackLocation(itemID, location);
}

void LiveReadStartHost::invalidateVoiceOf(const QUuid& itemID)
{
    d.timeline.invalidateVoiceOf({itemID});
}

Task<void> LiveReadStartHost::retireRuntimeOfOtherBackend(const QString& keepingBackendID)
{
    const std::shared_ptr<TTSService> speech = d.speechService;
    co_await speech->retireRuntimeOfOtherBackend(keepingBackendID);
}

} // namespace vz
