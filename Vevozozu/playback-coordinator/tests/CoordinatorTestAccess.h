#pragma once
// The coordinator's private part, for tests of the session's steps and of state that no operation
// shows.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"
#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackCoordinatorPrivate.h"

namespace vz {

struct ReadNowPlaybackCoordinatorTestAccess {
    static ReadNowPlaybackCoordinatorPrivate& d(ReadNowPlaybackCoordinator& coordinator)
    {
        return *coordinator.d;
    }
};

} // namespace vz
