#include "Vevozozu/playback-core/LiveTimelineHost.h"

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/book-reading/control/BookReadingControl.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"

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

// The Playlist and its replay-audio cache.

void LiveTimelineHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                              qint64 chunkIndex,
                                              std::optional<double> approximateElapsedSeconds,
                                              bool terminalCompletion)
{
    d.playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                      terminalCompletion);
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

// The flight recorder.

void LiveTimelineHost::recordDeveloperPlaybackControl(
    const QString& kind, std::optional<FlightRecorderEvent::ControlOrigin> origin)
{
    d.flightRecorder.recordDeveloperPlaybackEvent(kind, d.state.timeline().currentPlaybackItemID(),
                                                  std::nullopt, origin);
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

} // namespace vz
