#pragma once
// A Playlist store call as an await: on the stores' lane, in the order of the calls, so that the disk's
// waits (every commit is synced) never hold the main thread; without a lane, on the loop's next turn.
// Either way every store call is a suspension point, as the edits and submissions around it expect (a
// clear waits for a submission that is saving, a second edit meanwhile is refused).

#include "platform/async/Threads.h"

#include <memory>
#include <type_traits>

namespace vz {

template <class Fn>
Task<std::invoke_result_t<Fn&>> playlistStoreCall(const std::shared_ptr<SerialLane>& lane, Fn fn)
{
    return runInOrder(lane, std::move(fn));
}

} // namespace vz
