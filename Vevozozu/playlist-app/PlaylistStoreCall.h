#pragma once
// A Playlist store call as an await: the store serialises its own work under its lock, and running the
// call on the loop's next turn makes every store call a suspension point, as the edits and submissions
// around it expect (a clear waits for a submission that is saving, a second edit meanwhile is refused).

#include "platform/async/Awaitables.h"

#include <functional>
#include <type_traits>

namespace vz {

namespace detail {
// A std::function, not the caller's closure: GCC 12 destroys a closure-typed coroutine parameter twice.
template <class R> Task<R> runPlaylistStoreCall(std::function<R()> call)
{
    co_await sleepFor(0);
    co_return call();
}
} // namespace detail

template <class Fn> Task<std::invoke_result_t<Fn&>> playlistStoreCall(Fn fn)
{
    return detail::runPlaylistStoreCall<std::invoke_result_t<Fn&>>(std::move(fn));
}

} // namespace vz
