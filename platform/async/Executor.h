#pragma once
// The loop that runs our coroutines, with the clocks they read.

#include <QDateTime>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vz {

using TimerId = std::uint64_t;

// Clocks an executor hands to the code it runs; tests replace both.
struct ExecutorClocks {
    std::function<double()> uptime;       // monotonic seconds
    std::function<QDateTime()> wallClock; // UTC
    static ExecutorClocks system();
};

class Executor;

// What a thread that does not share the loop's lifetime (an audio callback, a device's thread) holds in
// place of the executor: its posts reach the loop while the executor lives, and are dropped once the
// executor has begun to go.
class PostGate {
public:
    explicit PostGate(Executor* executor) : m_executor(executor) {}
    PostGate(const PostGate&) = delete;
    PostGate& operator=(const PostGate&) = delete;

    // Any thread. False once closed: fn is dropped on the calling thread.
    bool post(std::function<void()> fn);
    // Waits for a post under way; every later one is dropped.
    void close();

private:
    std::mutex m_mutex;
    Executor* m_executor;
};

class Executor {
public:
    Executor() : m_gate(std::make_shared<PostGate>(this)), m_completions(std::make_shared<PostGate>(this)) {}
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    virtual ~Executor()
    {
        m_gate->close();
        m_completions->close();
    }

    // Held by value by whatever posts from a thread that may outlive this executor.
    std::shared_ptr<PostGate> postGate() const { return m_gate; }
    // Held by the off-thread work its own tasks wait for (a lane's job, the pool's): their resumptions
    // still get in while the executor finishes its work at its end, and are dropped once it has gone.
    std::shared_ptr<PostGate> completionGate() const { return m_completions; }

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

protected:
    // First thing in an implementation's destructor, while its queue still exists.
    void closePostGate() { m_gate->close(); }
    // Last thing in an implementation's destructor, once nothing it runs waits any more.
    void closeCompletionGate() { m_completions->close(); }

private:
    std::shared_ptr<PostGate> m_gate;
    std::shared_ptr<PostGate> m_completions;
};

inline bool PostGate::post(std::function<void()> fn)
{
    std::unique_lock lock(m_mutex);
    if (!m_executor) {
        lock.unlock();
        fn = nullptr;
        return false;
    }
    m_executor->post(std::move(fn));
    return true;
}

inline void PostGate::close()
{
    std::lock_guard lock(m_mutex);
    m_executor = nullptr;
}

} // namespace vz

// Main-only objects check their thread in debug builds.
#define VZ_ASSERT_LOOP_THREAD(executor)                                                                      \
    Q_ASSERT_X((executor).isLoopThread(), Q_FUNC_INFO, "not on the loop thread")
