#include "Vevozozu/app-state/derived/PlaybackActivity.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz::PlaybackActivity {

namespace {

bool isPlayingOrPaused(const AppState& state)
{
    const PlaybackFlags& flags = state.playback();
    return flags.isSynthesizing() || flags.isPlayingAudio() || flags.isPlaybackPaused();
}

bool hasActiveBookReading(const AppState& state)
{
    const auto& session = state.capture().activeBookReadingSession();
    return session && session->isActive();
}

} // namespace

bool hasActivePlayback(const AppState& state)
{
    return isPlayingOrPaused(state) || state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
}

bool hasActiveReadWork(const AppState& state)
{
    return hasActivePlayback(state) || state.timeline().isTimelineSeekInProgress() ||
           state.playback().isPausedVoiceSwitchInProgress() || hasActiveBookReading(state);
}

bool hasLiveReadSession(const AppState& state)
{
    return isPlayingOrPaused(state) || state.playback().isPausedVoiceSwitchInProgress() ||
           hasActiveBookReading(state);
}

bool canPlayIdleHugeReadingRequest(const AppState& state)
{
    return !state.playback().isExplicitPlaybackStopPending() && !hasActiveReadWork(state) &&
           state.playerTransport().idleHugeReadingRequest() &&
           state.playlist().currentPlaylistLocation().has_value();
}

} // namespace vz::PlaybackActivity
