#pragma once
// The loop that runs our coroutines, with the clocks they read.

#include <QDateTime>

#include <coroutine>
#include <cstdint>
#include <functional>

namespace vz {

using TimerId = std::uint64_t;

// Clocks an executor hands to the code it runs; tests replace both.
struct ExecutorClocks {
    std::function<double()> uptime;       // monotonic seconds
    std::function<QDateTime()> wallClock; // UTC
    static ExecutorClocks system();
};

class Executor {
public:
    virtual ~Executor() = default;

    // Runs fn later on the loop thread, after everything posted before it. Callable from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn on the loop thread once `seconds` have passed on the monotonic clock. Callable from any thread.
    virtual TimerId postAfter(double seconds, std::function<void()> fn) = 0;
    // Drops a timer that has not fired yet; unknown or fired ids are ignored. Callable from any thread.
    virtual void cancel(TimerId id) = 0;
    virtual bool isLoopThread() const = 0;

    virtual double uptime() const = 0;
    virtual QDateTime wallClock() const = 0;

    void resume(std::coroutine_handle<> h)
    {
        post([h] { h.resume(); });
    }
};

} // namespace vz

// Main-only objects check their thread in debug builds.
#define VZ_ASSERT_LOOP_THREAD(executor)                                                                      \
    Q_ASSERT_X((executor).isLoopThread(), Q_FUNC_INFO, "not on the loop thread")
