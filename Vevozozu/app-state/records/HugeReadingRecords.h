#pragma once
// Records of the player's reading workspace that other subsystems name.

namespace vz {

// The side panes of the reading workspace.
enum class HugeReadingSidePane { playlist, playbackStatistics, experiments };

} // namespace vz
