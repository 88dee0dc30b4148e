#pragma once
// Whether anything of a read is going on, in the three senses the application asks: something plays (or
// is paused or being synthesised), any read work runs (also a seek, a voice switch or a Book reading
// session), or a read session is live; and whether the reading window's idle request could be played.

namespace vz {

class AppState;

namespace PlaybackActivity {

bool hasActivePlayback(const AppState& state);
bool hasActiveReadWork(const AppState& state);
bool hasLiveReadSession(const AppState& state);
// No stop pending and no read work, an idle reading request and a Playlist place to play it from.
bool canPlayIdleHugeReadingRequest(const AppState& state);

} // namespace PlaybackActivity
} // namespace vz
