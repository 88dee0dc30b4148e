#pragma once
// How long a Playlist segment plays as the player shows it (exact from the measured chunks of its queue
// item, else its stored estimate at the current speed), and the remaining time of the current Playlist
// item for the player's compact label.

#include <optional>

namespace vz {

class AppState;
struct PlaylistSegment;

struct PlaylistDurationEstimate {
    double seconds = 0;
    bool approximate = false;
    bool operator==(const PlaylistDurationEstimate&) const = default;
};

namespace PlaylistRemainingTime {

PlaylistDurationEstimate segmentDisplayDuration(const AppState& state, const PlaylistSegment& segment);
// None when the player is not on a Playlist segment.
std::optional<PlaylistDurationEstimate> overlayPlaylistRemainingSeconds(const AppState& state);

} // namespace PlaylistRemainingTime
} // namespace vz
