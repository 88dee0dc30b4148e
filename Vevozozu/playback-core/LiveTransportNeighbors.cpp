#include "Vevozozu/playback-core/LiveTransportNeighbors.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-core/LiveTimelineHost.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "platform/log/Log.h"

namespace vz {

LiveTransportNeighbors::Dependencies LiveTransportNeighbors::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, QueueTimeline& timeline,
    LiveTimelineHost& timelineHost, QueueLookaheadScheduling& lookahead, PlaylistOperations& playlist,
    ReadActionTiming& readActionTiming, AppStatePlaybackStatistics& statistics)
{
    return {state,
            timeline,
            timelineHost,
            lookahead,
            playlist,
            readActionTiming,
            statistics,
            services.readNowPlaybackCoordinator,
            services.readNowOverlayPresenter};
}

void LiveTransportNeighbors::updatePlayer()
{
    d.overlay->update(d.state);
}

void LiveTransportNeighbors::pausePlayback(std::function<void()> completion)
{
    d.coordinator->pause(std::nullopt, std::move(completion));
}

void LiveTransportNeighbors::resumePlayback()
{
    d.coordinator->resume();
}

bool LiveTransportNeighbors::stopPlayback(std::function<void()> completion)
{
    return d.coordinator->requestNormalTermination(
        SessionTerminationReason::stopped,
        [completion = std::move(completion)](ReadNowStopResult) { completion(); });
}

void LiveTransportNeighbors::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    d.timeline.seekTimeline(location, preservesPause);
}

void LiveTransportNeighbors::cancelQueueLookahead()
{
    d.lookahead.cancelQueueLookahead();
}

void LiveTransportNeighbors::scheduleQueueLookahead()
{
    d.lookahead.scheduleQueueLookaheadIfNeeded(std::nullopt);
}

void LiveTransportNeighbors::interruptCurrentHistoryEntry()
{
    d.timeline.interruptHistoryEntry(d.state.timeline().currentPlaybackItemID());
}

void LiveTransportNeighbors::clearTimelinePlaybackState()
{
    d.timeline.clearTimelinePlaybackState();
}

void LiveTransportNeighbors::cancelTimelineNavigation()
{
    d.timeline.cancelTimelineNavigation();
}

void LiveTransportNeighbors::setTimelineSeekPreservesPause(bool preservesPause)
{
    d.timeline.setActiveTimelineSeekPreservesPause(preservesPause);
}

void LiveTransportNeighbors::abandonTimelinePlaybackAttempts()
{
    d.timeline.abandonPlaybackAttempts();
}

bool LiveTransportNeighbors::canPlayIdleHugeReadingRequest() const
{
    return d.state.playlist().currentPlaylistLocation().has_value();
}

void LiveTransportNeighbors::playIdleHugeReadingRequest()
{
    if (const auto& location = d.state.playlist().currentPlaylistLocation())
        d.playlist.playPlaylistItem(location->itemID, true, false, std::nullopt, true);
}

bool LiveTransportNeighbors::refreshIdleHugeReadingRequest()
{
    return d.timelineHost.refreshIdleHugeReadingRequest();
}

void LiveTransportNeighbors::settleReadNowOverlayAfterPlayback(bool showsHugeReading,
                                                               bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                                                               bool rewoundPlaylist)
{
    d.timelineHost.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                     rewoundPlaylist);
    updatePlayer();
}

void LiveTransportNeighbors::showIdleHugeReadingForPlaylist()
{
    d.timelineHost.showIdleHugeReadingForPlaylist(std::nullopt);
}

void LiveTransportNeighbors::applyWordHighlight(const ReadNowPlaybackLocation& location)
{
    d.timelineHost.applyWordHighlight(location);
}

void LiveTransportNeighbors::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                    qint64 chunkIndex,
                                                    std::optional<double> approximateElapsedSeconds,
                                                    bool terminal)
{
    d.playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                      terminal);
}

Task<void> LiveTransportNeighbors::flushPlaylistCursorPersistence()
{
    return d.playlist.flushPlaylistCursorPersistence();
}

void LiveTransportNeighbors::cancelIdlePlaylistReaderHydration()
{
    d.playlist.cancelIdlePlaylistReaderHydration();
}

void LiveTransportNeighbors::stepPlaylistPlayback(qint64 offset)
{
    d.playlist.stepPlaylistItem(offset);
}

bool LiveTransportNeighbors::canStepPlaylistItem(qint64 offset) const
{
    return d.playlist.canStepPlaylistItem(offset);
}

void LiveTransportNeighbors::moveToPlaylistItem(qsizetype index)
{
    d.playlist.jumpToPlaylistItem(index);
}

void LiveTransportNeighbors::resumeBookReadingSession()
{
    d.timelineHost.resumeBookReadingSession();
}

void LiveTransportNeighbors::pauseBookReadingSession()
{
    d.timelineHost.pauseBookReadingSession();
}

void LiveTransportNeighbors::stopBookReadingSession()
{
    d.timelineHost.stopBookReadingSession();
}

void LiveTransportNeighbors::togglePausedVoiceSwitchPlayback(ControlOrigin origin)
{
    PlaybackFlags& flags = d.state.playback();
    d.state.playerProgress().endPauseFade();
    flags.setIsPlayingAudio(false);
    flags.setIsPlaybackPaused(!flags.isPlaybackPaused());
    if (flags.isPlaybackPaused()) {
        pauseBookReadingSession();
        d.state.status().setPlaybackStatus(
            QStringLiteral("Playback will stay paused when the change is ready."));
        recordDeveloperPlaybackEvent(QStringLiteral("playback_paused"), origin);
    } else {
        resumeBookReadingSession();
        d.state.status().setPlaybackStatus(QStringLiteral("Playback will start when the change is ready."));
        recordDeveloperPlaybackEvent(QStringLiteral("playback_resumed"), origin);
    }
    updatePlayer();
}

void LiveTransportNeighbors::cancelPausedVoiceSwitch()
{
    if (const auto change = pausedChange.lock())
        change->cancelPausedVoiceSwitch();
}

void LiveTransportNeighbors::liftMemoryPressureSuspension()
{
    InteractiveRuntimeUnloadState& unload = d.state.runtimeUnload();
    unload.stopMemoryPressureRuntimeUnloadMonitor();
    unload.cancelMemoryPressureRuntimeRetirement(false);
    unload.resetMemoryPressureRuntimeUnloadPolicy();
    unload.updateIdleRuntimeUnloadDebugOverlay();
    unload.cancelMemoryPressureRuntimeRetirement(true);
    d.coordinator->resumeSynthesisAfterSuspension();
}

void LiveTransportNeighbors::reevaluateMemoryPressureRuntimeUnload()
{
    d.state.runtimeUnload().reevaluateMemoryPressureRuntimeUnload();
}

void LiveTransportNeighbors::endInteractiveRuntimeActivity()
{
    d.state.runtimeUnload().endReadNowRuntimeActivity();
}

void LiveTransportNeighbors::recordFirstAudioScheduled()
{
    d.readActionTiming.startReadActionTimingFromPlay();
}

void LiveTransportNeighbors::beginFirstAudibleConfirmation()
{
    d.readActionTiming.beginFirstAudibleConfirmation();
}

void LiveTransportNeighbors::cancelFirstSoundConfirmation()
{
    d.readActionTiming.cancelFirstSoundConfirmation();
}

void LiveTransportNeighbors::finishReadActionTimingAsStopped()
{
    d.readActionTiming.abandonReadActionTiming();
    d.state.readTiming().stopAwaitingReadActionTiming();
}

void LiveTransportNeighbors::samplePlaybackStatistics()
{
    d.statistics.samplePlaybackStatistics();
}

void LiveTransportNeighbors::observePlaybackTimeline(const StreamingPlaybackTimelineSnapshot& snapshot)
{
    d.statistics.observePlaybackStatistics(snapshot);
}

void LiveTransportNeighbors::recordDeveloperPlaybackEvent(const QString& kind,
                                                          std::optional<ControlOrigin> origin)
{
    d.timelineHost.recordDeveloperPlaybackControl(kind, origin);
}

void LiveTransportNeighbors::logStop(const QString& line)
{
    logInfo(logCategory("read-now.stop"), line);
}

} // namespace vz
