/*
 * Builds the transport from its dependencies and connects it to the parts it steers. Signals from
 * the timeline, its event status, text inspection, the Playlist, the lookahead and the paused
 * change end in small slots that write texts into the shared AppState or pass the event to the
 * tracker, the paging or the statistics. updatePlayer then hands that state to the overlay, so
 * changes must be written before it is called. The remaining methods record controls, pause or
 * resume during a voice change, lift the memory-pressure suspension and flush the Playlist cursor.
 */
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "platform/log/Log.h"

namespace vz {

ReadNowTransport::Dependencies
ReadNowTransport::Dependencies::fromServices(const AppStateServices& services, AppState& state, Parts parts,
                                             std::shared_ptr<ReadNowTransportNeighbors> neighbors,
                                             std::shared_ptr<const ReadNowTextMeasuring> measurer,
                                             AppStatePlaybackStatistics& statistics,
                                             AppStateFlightRecorder& flightRecorder)
{
    // The values are matched by position, so this list must follow the order of the fields in
    // Dependencies. A new dependency has to be added at the same place in both.
    return {state,
            parts,
            std::move(neighbors),
            std::move(measurer),
            services.ttsService,
            services.menuBarActionFeedbackPresenter,
            services.readNowPlaybackCoordinator,
            services.readNowOverlayPresenter,
            statistics,
            flightRecorder};
}

// The overlay pointer is moved into m_overlay, and paging and tracker are then built from
// *m_overlay, so the overlay must not be null. Members are initialised in the order the class
// declares them, whatever the order here: m_overlay has to be declared before m_paging, and
// m_paging before m_tracker, which takes it too.
ReadNowTransport::ReadNowTransport(Dependencies d)
    : m_state(d.state), m_timeline(d.parts.timeline), m_lookahead(d.parts.lookahead),
      m_playlist(d.parts.playlist), m_textInspection(d.parts.textInspection),
      m_readActionTiming(d.parts.readActionTiming), m_pausedChange(d.parts.pausedChange),
      m_neighbors(std::move(d.neighbors)), m_notices(std::move(d.notices)),
      m_coordinator(std::move(d.coordinator)), m_overlay(std::move(d.overlay)), m_statistics(d.statistics),
      m_flightRecorder(d.flightRecorder), m_paging(d.state, *m_overlay, std::move(d.measurer)),
      m_tracker(d.state, d.parts.lookahead, d.parts.playlist, *m_overlay, d.statistics, m_paging,
                std::move(d.speech)),
      m_flushes(d.state.executor())
{
    // Connected last, when the members that the slots use have all been built.
    subscribeToParts();
}

// Called once, from the constructor. A second call would connect the signals again and run each
// slot twice. Qt drops a connection when its sender or receiver is destroyed, so nothing is
// disconnected by hand.
void ReadNowTransport::subscribeToParts()
{
    QueueTimeline* timeline = &m_timeline;
    PlaybackEventStatus* status = &m_timeline.status();
    connect(timeline, &QueueTimeline::playerQueueTextsOutdated, this, &ReadNowTransport::refreshQueueTexts);
    connect(timeline, &QueueTimeline::playerProgressLineOutdated, this,
            &ReadNowTransport::refreshProgressLine);
    // Goes straight to the tracker, as the transport has nothing of its own to add; the chunk and
    // reset signals of the event status do the same.
    connect(timeline, &QueueTimeline::playingPositionMoved, &m_tracker,
            &OverlayPlaybackTracker::resetOverlayPlaybackProgress);
    connect(timeline, &QueueTimeline::seekBurstBegan, &m_statistics,
            &AppStatePlaybackStatistics::samplePlaybackStatistics);

    connect(status, &PlaybackEventStatus::queueTextsOutdated, this, &ReadNowTransport::refreshQueueTexts);
    connect(status, &PlaybackEventStatus::progressLineOutdated, this, &ReadNowTransport::refreshProgressLine);
    connect(status, &PlaybackEventStatus::playerProgressReset, &m_tracker,
            &OverlayPlaybackTracker::resetOverlayPlaybackProgress);
    connect(status, &PlaybackEventStatus::chunkPlaybackBegan, &m_tracker,
            &OverlayPlaybackTracker::beginOverlayPlaybackChunk);
    // A starting session takes down the idle transport, so that the idle items do not stand beside
    // the live queue. Presenting the player waits for a separate signal, sent once the start texts
    // are set.
    connect(status, &PlaybackEventStatus::sessionStarting, this, &ReadNowTransport::clearIdleTransport);
    connect(status, &PlaybackEventStatus::sessionStartTextsSet, this,
            &ReadNowTransport::presentPlayerForSessionStart);
    connect(status, &PlaybackEventStatus::playerTextsChanged, this, &ReadNowTransport::updatePlayer);
    connect(status, &PlaybackEventStatus::stopConfirmationCleared, this,
            &ReadNowTransport::clearStopConfirmationWithoutPlayer);
    // Takes a last sample as the session ends; stops made through the transport sample in their
    // own finish as well.
    connect(status, &PlaybackEventStatus::sessionEnding, &m_statistics,
            &AppStatePlaybackStatistics::samplePlaybackStatistics);

    TextInspectionOperations* inspection = &m_textInspection;
    // Text inspection decides when an idle reading exists. The transport only mirrors that,
    // setting or clearing its idle items on these two signals.
    connect(inspection, &TextInspectionOperations::idleTransportBuilt, this,
            &ReadNowTransport::setIdleTransport);
    connect(inspection, &TextInspectionOperations::idleTransportCleared, this,
            &ReadNowTransport::clearIdleTransport);
    connect(inspection, &TextInspectionOperations::miniStripLocationSynced, &m_paging,
            &MiniStripPaging::syncMiniStripLiveLocation);
    connect(inspection, &TextInspectionOperations::miniStripLocationSet, &m_paging,
            &MiniStripPaging::updateMiniStripLivePage);
    connect(inspection, &TextInspectionOperations::readingViewUpdated, this,
            &ReadNowTransport::refreshPlayer);
    connect(inspection, &TextInspectionOperations::playerReleased, this, &ReadNowTransport::dismissPlayer);

    // The operations may outlive the transport (views hold them); these go with it.
    connect(&m_playlist, &PlaylistOperations::playerQueueStateChanged, this,
            &ReadNowTransport::refreshPlayer);
    connect(&m_playlist, &PlaylistOperations::liveItemPlayControlPressed, this,
            &ReadNowTransport::toggleReaderWorkspacePlayPause);
    // The progress line reads the remaining times the queue texts write.
    connect(&m_lookahead, &QueueLookahead::queueChanged, this, &ReadNowTransport::refreshQueueTexts);
    // Qt calls directly connected slots in the order they were connected, so this line must stay
    // below the queue texts connection.
    connect(&m_lookahead, &QueueLookahead::queueChanged, this, &ReadNowTransport::refreshProgressLine);
    connect(&m_pausedChange, &PausedReadConfigurationChange::rolledBack, this,
            &ReadNowTransport::refreshPlayer);
    // The unload of a paused read's runtime changes the player's paused labels.
    connect(&m_state.runtimeUnload(), &InteractiveRuntimeUnloadState::pausedReadRuntimeUnloaded, this,
            &ReadNowTransport::refreshPlayer);
}

void ReadNowTransport::refreshQueueTexts()
{
    OverlayTexts::refreshReadNowOverlayQueueState(m_state);
}

// The refresh call returns the detail line as well as updating the labels, and the line is stored
// here. It builds on times written by refreshQueueTexts, so run that first when the queue has
// changed.
void ReadNowTransport::refreshProgressLine()
{
    m_state.player().setReadNowOverlayDetail(OverlayTexts::refreshReadNowOverlayProgressLabels(m_state));
}

void ReadNowTransport::setIdleTransport(const PlaylistItem& entry, const QList<QueueItem>& items)
{
    IdleTransport::setIdleReadNowTransportBaseItems(m_state, entry, items);
}

void ReadNowTransport::clearIdleTransport()
{
    IdleTransport::clearIdleReadNowTransport(m_state);
}

ReadNowTransport::~ReadNowTransport() = default;

// Records only while the developer flight recorder is enabled. recordControl has no such test of
// its own, so direct callers hand over the event in either case.
void ReadNowTransport::record(const QString& kind, std::optional<ControlOrigin> origin)
{
    if (m_state.diagnostics().developerPlaybackFlightRecorderEnabled())
        recordControl(kind, origin);
}

// The record of a control goes with the item that plays.
void ReadNowTransport::recordControl(const QString& kind, std::optional<ControlOrigin> origin)
{
    // The item ID is read at the moment of the call, so a control must be recorded before the
    // timeline's playback state is cleared, or the event loses its item.
    m_flightRecorder.recordDeveloperPlaybackEvent(kind, m_state.timeline().currentPlaybackItemID(),
                                                  std::nullopt, origin);
}

// Passes the state on and changes nothing in it. Callers that alter several fields set them all
// first and call this once at the end.
void ReadNowTransport::updatePlayer()
{
    m_overlay->update(m_state);
}

// Only announces the press; the step is carried out by whoever listens to the signal. Presses
// during a pending explicit stop are dropped.
void ReadNowTransport::stepSentence(qint64 offset)
{
    if (!m_state.playback().isExplicitPlaybackStopPending())
        emit sentenceStepPressed(offset);
}

// Play and pause while a change is being prepared: the press only sets whether playback starts
// once the change is ready. The playing flag is therefore false on both branches, and the status
// text tells the user which outcome to expect.
void ReadNowTransport::togglePausedVoiceSwitchPlayback(ControlOrigin origin)
{
    PlaybackFlags& flags = m_state.playback();
    m_state.playerProgress().endPauseFade();
    flags.setIsPlayingAudio(false);
    // Flipped before the branch, which reads the new value. If the flag was false, it becomes
    // true, the paused signal goes out and "playback_paused" is recorded; the next press takes the
    // other branch.
    flags.setIsPlaybackPaused(!flags.isPlaybackPaused());
    if (flags.isPlaybackPaused()) {
        emit playbackPaused();
        m_state.status().setPlaybackStatus(
            QStringLiteral("Playback will stay paused when the change is ready."));
        recordControl(QStringLiteral("playback_paused"), origin);
    } else {
        emit playbackResumed();
        m_state.status().setPlaybackStatus(QStringLiteral("Playback will start when the change is ready."));
        recordControl(QStringLiteral("playback_resumed"), origin);
    }
    updatePlayer();
}

// A resume or stop ends the engine's memory-pressure suspension: the monitor and its retirement go, and
// synthesis goes on.
void ReadNowTransport::liftMemoryPressureSuspension()
{
    InteractiveRuntimeUnloadState& unload = m_state.runtimeUnload();
    // The monitor stops first, so it cannot ask for another retirement while the present one is
    // being cancelled.
    unload.memoryPressure().stopMemoryPressureRuntimeUnloadMonitor();
    unload.memoryPressure().cancelMemoryPressureRuntimeRetirement(false);
    unload.memoryPressure().resetMemoryPressureRuntimeUnloadPolicy();
    unload.updateIdleRuntimeUnloadDebugOverlay();
    unload.memoryPressure().cancelMemoryPressureRuntimeRetirement(true);
    // Comes last, when the monitor is stopped and the retirement cancelled, so synthesis does not
    // resume on an engine that is still due to be retired.
    m_coordinator->resumeSynthesisAfterSuspension();
}

void ReadNowTransport::logStop(const QString& line)
{
    logInfo(logCategory("read-now.stop"), line);
}

// The flush is handed to m_flushes and not awaited, so a stop or pause goes on without waiting for
// the write. Record the final location before calling this, as finishReadNowStop does with its
// rewind.
void ReadNowTransport::flushPlaylistCursorSoon()
{
    // Written at once rather than after the debounce: a pause or stop may be the last thing this run does.
    m_flushes.spawn(m_playlist.flushPlaylistCursorPersistence());
}

} // namespace vz
