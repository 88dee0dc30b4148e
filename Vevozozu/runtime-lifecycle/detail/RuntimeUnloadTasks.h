#pragma once
// Small awaits shared by the unload tasks.

#include "platform/async/Async.h"

namespace vz::RuntimeUnloadTasks {

// Waits for another task's end, whatever its outcome (its own cancellation included); only the cancellation
// of the waiting task itself ends the wait with an error.
inline Task<void> awaitEnd(TaskHandle<> handle)
{
    // Read as a statement: GCC 12 miscompiles co_await inside conditions.
    const std::stop_token stop = co_await currentStopToken();
    if (!handle.isValid())
        co_return;
    try {
        co_await handle;
    } catch (...) {
    }
    if (stop.stop_requested())
        throw CancellationError();
}

} // namespace vz::RuntimeUnloadTasks
