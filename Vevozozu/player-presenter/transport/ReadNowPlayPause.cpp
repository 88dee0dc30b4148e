// Play and pause: the one toggle every play/pause control ends in, the two halves of a pause and the resume.

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"

namespace vz {

namespace {

// Borrowed from the capture state and null without a session; the caller does not own it.
const BookReadingSessionControlling* activeBook(const AppState& state)
{
    return state.capture().activeBookReadingSession().get();
}

} // namespace

bool ReadNowTransport::canPlayIdleHugeReadingRequest() const
{
    return PlaybackActivity::canPlayIdleHugeReadingRequest(m_state);
}

// The order of the checks is the rule here: a pending stop blocks everything, an idle reading
// plays before any live read is considered, and a suspended book and a voice switch made while
// paused are handled before the plain paused flag.
void ReadNowTransport::toggleReadNowPlayPause(ControlOrigin origin)
{
    // Recorded before the checks, so a press that is then ignored still leaves its request in the
    // record.
    record(QStringLiteral("play_pause_requested"), origin);
    PlaybackFlags& flags = m_state.playback();
    if (flags.isExplicitPlaybackStopPending())
        return;
    if (canPlayIdleHugeReadingRequest()) {
        m_neighbors->playIdleHugeReadingRequest();
        return;
    }
    if (!PlaybackActivity::hasLiveReadSession(m_state)) {
        record(QStringLiteral("play_pause_rejected"), origin);
        return;
    }
    // Continuing a suspended book goes out as a signal alone; the paused flag and the coordinator
    // are not touched here.
    if (const BookReadingSessionControlling* book = activeBook(m_state); book && book->isSuspended()) {
        emit playbackResumed();
        refreshPlayer();
        return;
    }
    if (flags.isPausedVoiceSwitchInProgress()) {
        togglePausedVoiceSwitchPlayback(origin);
        return;
    }
    if (flags.isPlaybackPaused())
        resumeReadNowPlayback(origin);
    else
        pauseReadNowPlayback(origin);
}

void ReadNowTransport::pauseReadNowPlayback(ControlOrigin origin)
{
    PlaybackFlags& flags = m_state.playback();
    // Set before the fade starts, so a second press during the fade is taken as a resume and the
    // fade's end can tell that it was overtaken.
    flags.setIsPlaybackPaused(true);
    flags.setIsPlayingAudio(false);
    m_state.playerProgress().beginPauseFade();
    // A seek still under way is told to keep the pause; a resume takes that back.
    if (m_state.timeline().isTimelineSeekInProgress())
        m_timeline.seek().setActiveTimelineSeekPreservesPause(true);
    m_state.status().setPlaybackStatus(flags.isSynthesizing()
                                           ? QStringLiteral("Playback paused while audio keeps preparing.")
                                           : QStringLiteral("Playback paused."));
    refreshPlayer();
    // The callback can arrive after this object is gone, so the weak lifetime token is checked
    // before any member is used.
    m_coordinator->pause(std::nullopt, [this, alive = m_lifetime.weak(), origin] {
        if (alive)
            finishReadNowPauseFade(origin);
    });
}

void ReadNowTransport::finishReadNowPauseFade(ControlOrigin origin)
{
    // A resume during the fade has already taken over.
    if (!m_state.playback().isPlaybackPaused())
        return;
    // The second half of the pause waits for the coordinator's callback, so the progress, the
    // playbackPaused signal and the Playlist cursor follow the end of the fade, not the press.
    m_state.playerProgress().endPauseFade();
    m_state.runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    m_tracker.pauseOverlayPlaybackProgress();
    emit playbackPaused();
    m_statistics.samplePlaybackStatistics();
    flushPlaylistCursorSoon();
    m_readActionTiming.cancelFirstSoundConfirmation();
    record(QStringLiteral("playback_paused"), origin);
}

void ReadNowTransport::resumeReadNowPlayback(ControlOrigin origin)
{
    liftMemoryPressureSuspension();
    // Kept only to be compared after the coordinator's resume(), which may have changed the active
    // session. The signal goes out only if the same book is still there, and the old pointer is
    // never dereferenced.
    const BookReadingSessionControlling* book = activeBook(m_state);
    PlayerProgress& progress = m_state.playerProgress();
    progress.endPauseFade();
    progress.resumeAtPausedPlaybackTextAnchor();
    m_readActionTiming.startReadActionTimingFromPlay();
    m_timeline.seek().setActiveTimelineSeekPreservesPause(false);
    m_coordinator->resume();
    if (book && book == activeBook(m_state))
        emit playbackResumed();
    PlaybackFlags& flags = m_state.playback();
    flags.setIsPlaybackPaused(false);
    record(QStringLiteral("playback_resumed"), origin);
    m_readActionTiming.beginFirstAudibleConfirmation();
    // Without chunk progress there is nothing to hear yet, so the read counts as resumed but not
    // as playing audio, and the status says whether a chunk is still being prepared.
    if (!progress.overlayPlaybackProgress) {
        flags.setIsPlayingAudio(false);
        m_state.status().setPlaybackStatus(
            flags.isSynthesizing()
                ? QStringLiteral("Playback will start when the next prepared chunk is ready.")
                : QStringLiteral("Playback resumed."));
        refreshPlayer();
        return;
    }
    flags.setIsPlayingAudio(true);
    m_state.status().setPlaybackStatus(QStringLiteral("Playback resumed."));
    m_tracker.resumeOverlayPlaybackProgress();
}

void ReadNowTransport::pauseReadNowWhenPlayerHidden()
{
    const PlaybackFlags& flags = m_state.playback();
    const BookReadingSessionControlling* book = activeBook(m_state);
    // The toggle works both ways, so every state in which it would start or continue something is
    // ruled out first: a hidden player with a paused read would otherwise begin to play. A read
    // that is still synthesizing counts as running and is paused too.
    if (flags.isExplicitPlaybackStopPending() || flags.isPlaybackPaused() ||
        flags.isPausedVoiceSwitchInProgress() || (book && book->isSuspended()) ||
        !(flags.isPlayingAudio() || flags.isSynthesizing()))
        return;
    toggleReadNowPlayPause(ControlOrigin::player);
}

} // namespace vz
