/*
 * Connects the read-now transport to the rest of the application in both directions. Building the
 * live transport creates the statistics, the neighbours and the transport, then attaches them to
 * the read-start host with plain pointers, which its destructor takes back from the host. Requests
 * from the transport pass through the neighbours to the playback coordinator, the Playlist
 * operations, the state or the host; requests from the read start pass through the host to the
 * transport. Either side may be unattached, and then a call does nothing, reports false or falls
 * back to the Playlist's own host.
 */
#include "Vevozozu/player-presenter/transport/LiveTransportNeighbors.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/log/Log.h"

#include <QGuiApplication>

namespace vz {

namespace {

// The strip's font exists only with a GUI application: laid out on first use, when the strip measures.
class MiniStripFontMeasurer final : public ReadNowTextMeasuring {
public:
    Layout measure(const QString& text, const QStringList& terms, double width) const override
    {
        // The measurer is built at the first call and kept, so the application font is read once
        // and a later font change does not reach it.
        if (!m_measurer)
            m_measurer.emplace(ReadNowTextLayoutMeasurer::miniStripFont(QGuiApplication::font()));
        return m_measurer->measure(text, terms, width);
    }

private:
    // Mutable because measuring is const yet has to fill this cache.
    mutable std::optional<ReadNowTextLayoutMeasurer> m_measurer;
};

} // namespace

// Members are initialised in the order the class declares them, whatever the order here. The
// transport is given m_neighbors, so m_neighbors must be declared before m_transport.
LiveReadNowTransport::LiveReadNowTransport(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                                           PlayerReadStartHost& host)
    : m_statistics(std::make_unique<AppStatePlaybackStatistics>(
          state,
          [&state](const QString& voiceID, const QString& backendID) {
              return VoiceSelection::voiceDisplayName(state, voiceID, backendID);
          })),
      m_neighbors(std::make_shared<LiveTransportNeighbors>(state, std::move(playlist))),
      m_transport(
          std::make_unique<ReadNowTransport>(state, m_neighbors, std::make_shared<MiniStripFontMeasurer>())),
      m_host(host)
{
    // Attached only now, when all the objects exist. The host and the neighbours each receive a
    // plain pointer to the other side and own nothing through it.
    m_neighbors->attach(&host);
    m_neighbors->attachStatistics(m_statistics.get());
    host.attach(m_transport.get());
    host.attachStatistics(m_statistics.get());
}

// The host outlives this object and would otherwise keep pointers to a destroyed transport and
// destroyed statistics. Once detached, its methods take their branches for a missing transport.
LiveReadNowTransport::~LiveReadNowTransport()
{
    m_host.attach(nullptr);
    m_host.attachStatistics(nullptr);
}

TimelinePlaylistAppHost::PlayerTransportCalls LiveReadNowTransport::playlistCalls() const
{
    // The calls capture the transport's plain pointer and not this object, so they must not be run
    // after this object is destroyed. They fill the struct by position, so their order has to
    // follow its members.
    ReadNowTransport* transport = m_transport.get();
    return {[transport](std::function<void()> completed) {
                return transport->stopReadNow(false, false, false, false, std::move(completed));
            },
            [transport] { return transport->waitForExplicitPlaybackStop(); },
            [transport] { transport->toggleReadNowPlayPause(ControlOrigin::readerWorkspace); },
            [transport] { return transport->canPlayIdleHugeReadingRequest(); },
            [transport] { transport->refreshPlayer(); }};
}

LiveTransportNeighbors::LiveTransportNeighbors(AppState& state, std::shared_ptr<PlaylistOperations> playlist)
    : m_state(state), m_playlist(std::move(playlist))
{
}

void LiveTransportNeighbors::updatePlayer()
{
    m_state.services().readNowOverlayPresenter->update(m_state);
}

void LiveTransportNeighbors::pausePlayback(std::function<void()> completion)
{
    m_state.services().readNowPlaybackCoordinator->pause(std::nullopt, std::move(completion));
}

void LiveTransportNeighbors::resumePlayback()
{
    m_state.services().readNowPlaybackCoordinator->resume();
}

// The stop result is dropped, so the completion can't tell how the stop ended. It is called
// without a check, and an empty std::function would throw there, so callers must pass a real one.
bool LiveTransportNeighbors::stopPlayback(std::function<void()> completion)
{
    return m_state.services().readNowPlaybackCoordinator->requestNormalTermination(
        SessionTerminationReason::stopped,
        [completion = std::move(completion)](ReadNowStopResult) { completion(); });
}

void LiveTransportNeighbors::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    // The host is attached after construction, so the methods that need it test the pointer and
    // otherwise do nothing.
    if (m_host)
        m_host->timeline().seekTimeline(location, preservesPause);
}

void LiveTransportNeighbors::cancelQueueLookahead()
{
    if (m_host)
        m_host->lookahead().cancelQueueLookahead();
}

void LiveTransportNeighbors::scheduleQueueLookahead()
{
    if (m_host)
        m_host->lookahead().scheduleQueueLookaheadIfNeeded(std::nullopt);
}

void LiveTransportNeighbors::interruptCurrentHistoryEntry()
{
    // The entry is found through the item that is current at the time of the call, so this has to
    // run before the current item changes.
    if (m_host)
        m_host->interruptHistoryEntry(m_state.timeline().currentPlaybackItemID);
}

void LiveTransportNeighbors::clearTimelinePlaybackState()
{
    if (m_host)
        m_host->clearTimelinePlaybackState();
}

// A saved Playlist location is all that is needed, the same condition under which the play request
// below does something.
bool LiveTransportNeighbors::canPlayIdleHugeReadingRequest() const
{
    return m_state.playlist().currentPlaylistLocation().has_value();
}

void LiveTransportNeighbors::playIdleHugeReadingRequest()
{
    if (const auto& location = m_state.playlist().currentPlaylistLocation())
        m_playlist->playPlaylistItem(location->itemID, true, false, std::nullopt, true);
}

bool LiveTransportNeighbors::refreshIdleHugeReadingRequest()
{
    // Without a host the answer is false, the same as when the host reports false.
    return m_host && m_host->refreshIdleHugeReadingRequest();
}

void LiveTransportNeighbors::showIdleHugeReadingForPlaylist()
{
    if (m_textInspection) {
        // The inspection gets the idle request's presentation ID, or nothing when no request
        // exists; it is called in both cases.
        const auto& request = m_state.playerTransport().idleHugeReadingRequest();
        m_textInspection->showIdleHugeReadingForPlaylist(request ? std::optional(request->presentationID)
                                                                 : std::nullopt);
    }
}

void LiveTransportNeighbors::applyWordHighlight(const ReadNowPlaybackLocation& location)
{
    // The prefix reaches the free function; the plain name would find this member.
    vz::applyWordHighlight(m_state, location);
}

void LiveTransportNeighbors::settleReadNowOverlayAfterPlayback(bool showsHugeReading,
                                                               bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                                                               bool rewoundPlaylist)
{
    // The host settles first and the player is drawn afterwards, so the update shows the settled
    // state. The update also runs without a host.
    if (m_host)
        m_host->settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                  rewoundPlaylist);
    updatePlayer();
}

void LiveTransportNeighbors::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                    qint64 chunkIndex,
                                                    std::optional<double> approximateElapsedSeconds,
                                                    bool terminal)
{
    m_playlist->recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                       terminal);
}

// The task is handed to the caller, who must await it to know that the flush has finished.
Task<void> LiveTransportNeighbors::flushPlaylistCursorPersistence()
{
    return m_playlist->flushPlaylistCursorPersistence();
}

void LiveTransportNeighbors::cancelIdlePlaylistReaderHydration()
{
    m_playlist->cancelIdlePlaylistReaderHydration();
}

void LiveTransportNeighbors::stepPlaylistPlayback(qint64 offset)
{
    m_playlist->stepPlaylistItem(offset);
}

bool LiveTransportNeighbors::canStepPlaylistItem(qint64 offset) const
{
    return m_playlist->canStepPlaylistItem(offset);
}

void LiveTransportNeighbors::moveToPlaylistItem(qsizetype index)
{
    m_playlist->jumpToPlaylistItem(index);
}

void LiveTransportNeighbors::resumeBookReadingSession()
{
    if (m_host)
        m_host->resumeBookReadingSession();
}

void LiveTransportNeighbors::pauseBookReadingSession()
{
    if (m_host)
        m_host->pauseBookReadingSession();
}

// Toggles what happens once a voice change is ready, not sound that is playing now. The playing
// flag is therefore false either way and only the paused flag flips: paused becomes "will start",
// and a second call makes it "will stay paused".
void LiveTransportNeighbors::togglePausedVoiceSwitchPlayback(ControlOrigin origin)
{
    PlaybackFlags& flags = m_state.playback();
    m_state.playerProgress().isPauseFadeInProgress = false;
    flags.setIsPlayingAudio(false);
    flags.setIsPlaybackPaused(!flags.isPlaybackPaused());
    // Reads the flag after the flip, so this branch is the one that has just become paused.
    if (flags.isPlaybackPaused()) {
        pauseBookReadingSession();
        m_state.status().setPlaybackStatus(
            QStringLiteral("Playback will stay paused when the change is ready."));
        recordDeveloperPlaybackEvent(QStringLiteral("playback_paused"), origin);
    } else {
        resumeBookReadingSession();
        m_state.status().setPlaybackStatus(QStringLiteral("Playback will start when the change is ready."));
        recordDeveloperPlaybackEvent(QStringLiteral("playback_resumed"), origin);
    }
    // Comes last so that the player draws the new flags and status together.
    updatePlayer();
}

void LiveTransportNeighbors::cancelPausedVoiceSwitch()
{
    // Cancelling ends the work, and the empty value then drops the handle, so nothing later finds
    // the cancelled task.
    m_state.voices().pausedVoiceSwitchTask.cancel();
    m_state.voices().pausedVoiceSwitchTask = {};
}

// Ends the suspension in steps. The monitor is stopped first, the retirement is cancelled once
// before and once after the policy reset, with different arguments, and synthesis resumes only
// when that bookkeeping is done.
void LiveTransportNeighbors::liftMemoryPressureSuspension()
{
    InteractiveRuntimeUnloadState& unload = m_state.runtimeUnload();
    unload.stopMemoryPressureRuntimeUnloadMonitor();
    unload.cancelMemoryPressureRuntimeRetirement(false);
    unload.resetMemoryPressureRuntimeUnloadPolicy();
    unload.updateIdleRuntimeUnloadDebugOverlay();
    unload.cancelMemoryPressureRuntimeRetirement(true);
    m_state.services().readNowPlaybackCoordinator->resumeSynthesisAfterSuspension();
}

void LiveTransportNeighbors::reevaluateMemoryPressureRuntimeUnload()
{
    m_state.runtimeUnload().reevaluateMemoryPressureRuntimeUnload();
}

void LiveTransportNeighbors::endInteractiveRuntimeActivity()
{
    m_state.runtimeUnload().endReadNowRuntimeActivity();
}

void LiveTransportNeighbors::recordFirstAudioScheduled()
{
    if (m_host)
        m_host->recordFirstAudioScheduled();
}

void LiveTransportNeighbors::beginFirstAudibleConfirmation()
{
    if (m_host)
        m_host->beginFirstAudibleConfirmation();
}

void LiveTransportNeighbors::cancelFirstSoundConfirmation()
{
    // The same pattern as for the voice switch: cancel first, then forget the task.
    auto& timing = m_state.readTiming();
    timing.firstSoundConfirmationTask.cancel();
    timing.firstSoundConfirmationTask = {};
}

void LiveTransportNeighbors::finishReadActionTimingAsStopped()
{
    if (m_host)
        m_host->finishReadActionTiming();
}

void LiveTransportNeighbors::samplePlaybackStatistics()
{
    // Sampling goes through the host, while observing a timeline below goes straight to the
    // statistics. The live transport attaches the same statistics object to both, so the two paths
    // meet there.
    if (m_host)
        m_host->samplePlaybackStatistics();
}

void LiveTransportNeighbors::observePlaybackTimeline(const StreamingPlaybackTimelineSnapshot& snapshot)
{
    if (m_statistics)
        m_statistics->observePlaybackStatistics(snapshot);
}

void PlayerReadStartHost::samplePlaybackStatistics()
{
    if (m_statistics)
        m_statistics->samplePlaybackStatistics();
}

// The origin is accepted but not recorded: the same kind of event from two different controls
// yields the same entry, tied to the current playback item.
void LiveTransportNeighbors::recordDeveloperPlaybackEvent(const QString& kind, std::optional<ControlOrigin>)
{
    if (m_host)
        m_host->recordDeveloperPlaybackEvent(kind, m_state.timeline().currentPlaybackItemID);
}

void LiveTransportNeighbors::logStop(const QString& line)
{
    logInfo(logCategory("read-now.stop"), line);
}

// PlayerReadStartHost

bool PlayerReadStartHost::performExplicitReadNowStop(std::function<void()> completed)
{
    // Before a transport is attached, and after it is detached, the Playlist host's own stop is
    // used. The completion is moved in just one of the two branches, so it is handed on exactly
    // once.
    if (!m_transport)
        return PlaylistReadStartHost::performExplicitReadNowStop(std::move(completed));
    return m_transport->stopReadNow(false, false, true, false, std::move(completed));
}

QString PlayerReadStartHost::refreshReadNowOverlayProgressLabels()
{
    // The labels come from the player's texts while a transport is attached, and from the Playlist
    // host's version otherwise.
    return m_transport ? OverlayTexts::refreshReadNowOverlayProgressLabels(m_state)
                       : PlaylistReadStartHost::refreshReadNowOverlayProgressLabels();
}

void PlayerReadStartHost::refreshReadNowOverlayQueueState()
{
    // Unlike the progress labels, this has no fallback: without a transport the queue state is
    // left as it is.
    if (m_transport)
        OverlayTexts::refreshReadNowOverlayQueueState(m_state);
}

void PlayerReadStartHost::resetOverlayPlaybackProgress(bool keepsPausedAnchor)
{
    if (m_transport)
        m_transport->tracker().resetOverlayPlaybackProgress(keepsPausedAnchor);
}

void PlayerReadStartHost::beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber,
                                                    qint64 totalChunks,
                                                    const std::optional<WordTimingTimeline>& wordTiming,
                                                    double durationSeconds)
{
    // The chunk goes to exactly one side. With a transport its tracker follows the progress and
    // the Playlist host's version is not called as well.
    if (m_transport)
        m_transport->tracker().beginOverlayPlaybackChunk(text, chunkNumber, totalChunks, wordTiming,
                                                         durationSeconds);
    else
        PlaylistReadStartHost::beginOverlayChunkPlayback(text, chunkNumber, totalChunks, wordTiming,
                                                         durationSeconds);
}

// Needs no transport: the presenter is reached through the state's services, by the same call the
// neighbours use to update the player.
void PlayerReadStartHost::updateOverlay()
{
    m_state.services().readNowOverlayPresenter->update(m_state);
}

void PlayerReadStartHost::clearReadNowOverlayStopConfirmation()
{
    // The transport clears the confirmation without updating the player, so showing the change is
    // left to a later update.
    if (m_transport)
        m_transport->clearStopConfirmationWithoutPlayer();
}

} // namespace vz
