#pragma once
// Drives this thread's Qt event loop until one task ends, for tests and small programs that run no
// loop of their own. Bounded, so a task that never ends fails instead of hanging.

#include "platform/async/Errors.h"
#include "platform/async/QtExecutor.h"
#include "platform/async/Task.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

// A QtExecutor for a process without an application object: creates both once, for the process's life.
QtExecutor& processQtExecutor(const char* applicationName);

// Processes Qt events until done() holds or the limit passes; whether done() holds.
bool runQtLoopUntil(const std::function<bool()>& done, int limitMilliseconds);

template <class T> struct QtLoopResult {
    std::optional<T> value; // true for a Task<void> that finished
    std::exception_ptr error;
    bool timedOut = false;

    // The error's description ("cancelled" for a cancellation), "timed out", or "<no error>".
    QString errorText() const
    {
        if (timedOut)
            return QStringLiteral("timed out");
        return error ? errorDescription(error) : QStringLiteral("<no error>");
    }
};

// Runs the task and keeps its value or error in *out, which the caller keeps alive until it ends.
template <class T> Task<void> captureResult(Task<T> task, QtLoopResult<T>* out)
{
    try {
        out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
}
inline Task<void> captureResult(Task<void> task, QtLoopResult<bool>* out)
{
    try {
        co_await std::move(task);
        out->value = true;
    } catch (...) {
        out->error = std::current_exception();
    }
}

namespace detail {
inline Task<void> keepingAlive(Task<void> task, std::shared_ptr<void> keep)
{
    co_await std::move(task);
}
template <class T, class Slot>
QtLoopResult<T> awaitOnQtLoop(Executor& executor, Task<Slot> task, int limitMilliseconds)
{
    // Shared with the task, so one that outlives the limit writes into memory that still exists.
    auto out = std::make_shared<QtLoopResult<T>>();
    auto capture = captureResult(std::move(task), out.get());
    auto handle = spawn(executor, keepingAlive(std::move(capture), out));
    if (!runQtLoopUntil([&] { return handle.isDone(); }, limitMilliseconds)) {
        handle.cancel();
        QtLoopResult<T> late;
        late.timedOut = true;
        return late;
    }
    return std::move(*out);
}
} // namespace detail

// Spawns the task on the executor (a QtExecutor of this thread) and runs the loop until it ends.
template <class T>
QtLoopResult<T> awaitOnQtLoop(Executor& executor, Task<T> task, int limitMilliseconds = 30000)
{
    return detail::awaitOnQtLoop<T>(executor, std::move(task), limitMilliseconds);
}
inline QtLoopResult<bool> awaitOnQtLoop(Executor& executor, Task<void> task, int limitMilliseconds = 30000)
{
    return detail::awaitOnQtLoop<bool>(executor, std::move(task), limitMilliseconds);
}

} // namespace vz
