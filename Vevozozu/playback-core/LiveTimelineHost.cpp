#include "Vevozozu/playback-core/LiveTimelineHost.h"

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/book-reading/control/BookReadingControl.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"

namespace vz {

// The player.

void LiveTimelineHost::refreshReadNowOverlayQueueState()
{
    OverlayTexts::refreshReadNowOverlayQueueState(d.state);
}

QString LiveTimelineHost::refreshReadNowOverlayProgressLabels()
{
    return OverlayTexts::refreshReadNowOverlayProgressLabels(d.state);
}

void LiveTimelineHost::resetOverlayPlaybackProgress(bool keepsPausedAnchor)
{
    d.transport.tracker().resetOverlayPlaybackProgress(keepsPausedAnchor);
}

void LiveTimelineHost::beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber, qint64 totalChunks,
                                                 const std::optional<WordTimingTimeline>& wordTiming,
                                                 double durationSeconds)
{
    d.transport.tracker().beginOverlayPlaybackChunk(text, chunkNumber, totalChunks, wordTiming,
                                                    durationSeconds);
}

void LiveTimelineHost::clearIdleReadNowTransport()
{
    IdleTransport::clearIdleReadNowTransport(d.state);
}

void LiveTimelineHost::presentOverlayForSessionStart(bool continuesTimeline)
{
    d.transport.neighbors().presentPlayerForSessionStart(continuesTimeline);
}

void LiveTimelineHost::updateOverlay()
{
    d.transport.neighbors().updatePlayer();
}

void LiveTimelineHost::clearReadNowOverlayStopConfirmation()
{
    d.transport.clearStopConfirmationWithoutPlayer();
}

// Text inspection.

void LiveTimelineHost::applyWordHighlight(const ReadNowPlaybackLocation& location)
{
    vz::applyWordHighlight(d.state, location);
}

bool LiveTimelineHost::refreshIdleHugeReadingRequest()
{
    return d.textInspection.refreshIdleHugeReadingRequest();
}

void LiveTimelineHost::settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                         bool keepsPlayerOpen, bool rewoundPlaylist)
{
    d.textInspection.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                       rewoundPlaylist);
}

void LiveTimelineHost::showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID)
{
    d.textInspection.showIdleHugeReadingForPlaylist(presentationID);
}

// Read-action timing and sentence steps.

void LiveTimelineHost::cancelPendingReadActionTiming()
{
    d.readActionTiming.cancelPendingReadActionTiming();
}

void LiveTimelineHost::beginReadActionTimingForSession(const std::optional<QUuid>& itemID,
                                                       const std::optional<QUuid>& attemptID,
                                                       const std::optional<QDateTime>& requestedAt,
                                                       bool isSeekHandoff)
{
    d.readActionTiming.adoptReadActionTiming(itemID, attemptID, requestedAt, isSeekHandoff);
}

void LiveTimelineHost::recordFirstAudioScheduled()
{
    d.readActionTiming.startReadActionTimingFromPlay();
}

void LiveTimelineHost::beginFirstAudibleConfirmation()
{
    d.readActionTiming.beginFirstAudibleConfirmation();
}

void LiveTimelineHost::cancelFirstSoundConfirmation()
{
    d.readActionTiming.cancelFirstSoundConfirmation();
}

void LiveTimelineHost::finishReadActionTiming()
{
    d.readActionTiming.finishReadActionTiming();
}

// The Playlist and its replay-audio cache.

void LiveTimelineHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                              qint64 chunkIndex,
                                              std::optional<double> approximateElapsedSeconds,
                                              bool terminalCompletion)
{
    d.playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                      terminalCompletion);
}

void LiveTimelineHost::updatePlaylistSegmentDuration(const QueueItem& item)
{
    d.playlist.publishTargetedPlaylistDuration(item);
}

PlaylistAudioCacheItems& LiveTimelineHost::playlistAudioCacheItems()
{
    return d.playlist.cache().items();
}

bool LiveTimelineHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    return d.playlist.cache().refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
}

QSet<QUuid> LiveTimelineHost::protectedPlaylistAudioCacheEntryIDs()
{
    return d.playlist.cache().protectedPlaylistAudioCacheEntryIDs();
}

void LiveTimelineHost::schedulePlaylistAudioCacheMaintenance()
{
    d.playlist.cache().requestMaintenance();
}

void LiveTimelineHost::invalidatePlaylistAudioCacheMaintenanceScan()
{
    d.playlist.cache().invalidateMaintenanceScan();
}

void LiveTimelineHost::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at)
{
    d.playlist.cache().markPlaylistAudioCacheEntriesAccessed(entryIDs, at);
}

void LiveTimelineHost::releasePlaylistAudioCacheWriteTargets(const QUuid& itemID)
{
    d.playlist.cache().releasePlaylistAudioCacheWriteTargets(itemID);
}

void LiveTimelineHost::planPlaylistAudioCacheWrite(const QUuid& itemID)
{
    d.playlist.cache().planPlaylistAudioCacheWrite(itemID);
}

void LiveTimelineHost::forgetPlannedPlaylistAudioCacheWrite(const QUuid& itemID)
{
    d.playlist.cache().forgetPlannedPlaylistAudioCacheWrite(itemID);
}

void LiveTimelineHost::clearPlannedPlaylistAudioCacheEntries()
{
    d.playlist.cache().clearPlannedPlaylistAudioCacheEntries();
}

std::shared_ptr<PlaylistAudioCacheWriteGate>
LiveTimelineHost::playlistAudioCacheWriteGate(const QUuid& itemID)
{
    return d.playlist.cache().playlistAudioCacheWriteGate(itemID);
}

void LiveTimelineHost::setPlaylistAudioCacheWriteGate(const QUuid& itemID,
                                                      std::shared_ptr<PlaylistAudioCacheWriteGate> gate)
{
    d.playlist.cache().setPlaylistAudioCacheWriteGate(itemID, std::move(gate));
}

void LiveTimelineHost::clearPlaylistAudioCacheWriteGates()
{
    d.playlist.cache().clearPlaylistAudioCacheWriteGates();
}

void LiveTimelineHost::discardDisabledPlaylistAudioCache(const QUuid& itemID)
{
    d.playlist.cache().discardDisabledPlaylistAudioCache(itemID);
}

// Statistics and the flight recorder.

void LiveTimelineHost::samplePlaybackStatistics()
{
    d.statistics.samplePlaybackStatistics();
}

void LiveTimelineHost::recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                                             const QString& backendID)
{
    d.flightRecorder.recordDeveloperPlaybackAttemptStarted(itemID, entryPoint, backendID);
}

void LiveTimelineHost::recordWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic,
                                               const QUuid& itemID, qint64 chunkIndex, const QString&)
{
    // The item's attempt is found through the chunk's request, which is the item.
    PreparedAudioChunk chunk;
    chunk.requestID = itemID;
    d.flightRecorder.recordWordTimingAnomaly(diagnostic, itemID, chunkIndex, chunk);
}

void LiveTimelineHost::recordDeveloperPlaybackEvent(const QString& kind, const std::optional<QUuid>& itemID)
{
    d.flightRecorder.recordDeveloperPlaybackEvent(kind, itemID);
}

void LiveTimelineHost::recordDeveloperPlaybackControl(
    const QString& kind, std::optional<FlightRecorderEvent::ControlOrigin> origin)
{
    d.flightRecorder.recordDeveloperPlaybackEvent(kind, d.state.timeline().currentPlaybackItemID(),
                                                  std::nullopt, origin);
}

void LiveTimelineHost::recordDeveloperPlaybackTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                                    const std::optional<QUuid>& itemID)
{
    d.flightRecorder.recordDeveloperPlaybackTrace(trace, itemID);
}

void LiveTimelineHost::recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                                           FlightRecorderAttemptOutcome outcome)
{
    d.flightRecorder.recordDeveloperPlaybackAttemptTerminal(itemID, outcome);
}

// The timeline's own answers to the status step.

double LiveTimelineHost::retainedAudioDurationSeconds(const QUuid& itemID)
{
    return d.timeline.retainedAudioDurationSeconds(itemID);
}

void LiveTimelineHost::addMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    d.timeline.addMeasuredPlaybackDuration(seconds, itemID);
}

void LiveTimelineHost::setMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    d.timeline.setMeasuredPlaybackDuration(seconds, itemID);
}

void LiveTimelineHost::interruptHistoryEntry(const std::optional<QUuid>& itemID)
{
    d.timeline.interruptHistoryEntry(itemID);
}

void LiveTimelineHost::finishTimelineSeek(const std::optional<QUuid>& handoffID)
{
    d.timeline.finishTimelineSeek(handoffID);
}

std::optional<QUuid> LiveTimelineHost::activeTimelineSeekHandoffID()
{
    return d.timeline.activeTimelineSeekHandoffID();
}

bool LiveTimelineHost::activeTimelineSeekPreservesPause()
{
    return d.timeline.activeTimelineSeekPreservesPause();
}

void LiveTimelineHost::clearTimelinePlaybackState()
{
    d.timeline.clearTimelinePlaybackState();
}

// Book reading.

void LiveTimelineHost::pauseBookReadingSession()
{
    d.bookReading.pauseSession();
}

void LiveTimelineHost::resumeBookReadingSession()
{
    d.bookReading.resumeSession();
}

void LiveTimelineHost::stopBookReadingSession()
{
    d.bookReading.stopSession();
}

// The timeline leaves a book region's end to the reading: settled here as any finished read would be, then
// the session decides what follows.
void LiveTimelineHost::settleBookRegion(const QUuid& itemID)
{
    d.timeline.withdrawQueueLookaheadAllowance();
    releasePlaylistAudioCacheWriteTargets(itemID);
    d.timeline.forgetItemPlayback(itemID);
    d.timeline.markQueueItemPlayed(itemID);
}

void LiveTimelineHost::bookReadingRegionFinished(const QUuid& itemID, const QUuid& sessionID)
{
    if (!d.bookReading.isActiveSession(sessionID))
        return;
    discardDisabledPlaylistAudioCache(itemID);
    d.timeline.markHistoryEntryCompleted(itemID);
    settleBookRegion(itemID);
    d.bookReading.bookReadingRegionFinished(itemID, sessionID);
}

void LiveTimelineHost::bookReadingPlaybackFailed(const QUuid& itemID, const QUuid& sessionID,
                                                 const QString& message)
{
    if (!d.bookReading.isActiveSession(sessionID))
        return;
    d.timeline.markHistoryEntryInterrupted(itemID, std::nullopt, std::nullopt);
    settleBookRegion(itemID);
    d.bookReading.bookReadingPlaybackFailed(itemID, sessionID, message);
}

bool LiveTimelineHost::isBookReadingSessionPaused()
{
    return d.bookReading.isSessionPaused();
}

} // namespace vz
