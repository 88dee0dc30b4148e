#pragma once
// Whether anything of a read is going on, in the three senses the application asks: something plays (or
// is paused or being synthesised), any read work runs (also a seek, a voice switch or a Book reading
// session), or a read session is live.

namespace vz {

class AppState;

namespace PlaybackActivity {

bool hasActivePlayback(const AppState& state);
bool hasActiveReadWork(const AppState& state);
bool hasLiveReadSession(const AppState& state);

} // namespace PlaybackActivity
} // namespace vz
