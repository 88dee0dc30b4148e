#pragma once
// Work off the loop thread: a serial lane (one job at a time, in order) and the shared thread pool.
// The awaiting task resumes on its own executor with the job's result or its exception.

#include "platform/async/Awaitables.h"
#include "platform/async/Task.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace vz {

namespace detail {

// pending → running → done, or pending → cancelled (the job is then skipped).
template <class R> struct OffThreadSlot : ResumeSlot {
    enum : int { Pending, Running, Finished };
    std::atomic<int> phase{Pending};
    Outcome<R> outcome;
};

// Runs fn on the calling (worker) thread unless the awaiting task gave up first.
template <class R, class Fn>
void runOffThreadJob(const std::shared_ptr<OffThreadSlot<R>>& slot, Fn& fn, bool run)
{
    int expected = OffThreadSlot<R>::Pending;
    if (!slot->phase.compare_exchange_strong(expected, OffThreadSlot<R>::Running))
        return; // cancelled before it started
    if (!run) {
        if (slot->claim())
            slot->cancelLater(slot);
        return;
    }
    try {
        if constexpr (std::is_void_v<R>)
            fn();
        else
            slot->outcome.set(fn());
    } catch (...) {
        slot->outcome.error = std::current_exception();
    }
    slot->phase.store(OffThreadSlot<R>::Finished);
    if (slot->claim())
        slot->resumeLater();
}

// A stop before the job starts cancels it; once it runs, the awaiting task waits for its end.
template <class R> struct OffThreadCancel {
    std::shared_ptr<OffThreadSlot<R>> slot;
    void operator()() const
    {
        int expected = OffThreadSlot<R>::Pending;
        if (slot->phase.compare_exchange_strong(expected, OffThreadSlot<R>::Finished) && slot->claim())
            slot->cancelLater(slot);
    }
};

template <class R, class Fn, class Submit> struct OffThreadAwaiter {
    Fn fn;
    Submit submit; // void(std::function<void(bool run)>)
    OffThreadAwaiter(Fn f, Submit s) : fn(std::move(f)), submit(std::move(s)) {}
    std::shared_ptr<OffThreadSlot<R>> slot = std::make_shared<OffThreadSlot<R>>();
    std::stop_token stopToken;
    std::optional<std::stop_callback<OffThreadCancel<R>>> stop;

    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
    {
        auto& p = h.promise();
        slot->executor = p.executor;
        slot->gate = p.executor->completionGate();
        slot->handle = h;
        if (p.stopToken.stop_requested()) {
            slot->phase = OffThreadSlot<R>::Finished;
            slot->claim();
            slot->cancelLater(slot);
            return;
        }
        stopToken = p.stopToken;
        stop.emplace(p.stopToken, OffThreadCancel<R>{slot});
        submit([slot = slot, fn = std::move(fn)](bool run) mutable { runOffThreadJob<R>(slot, fn, run); });
    }
    // A stop that came while the job ran, or after its answer was posted, wins at the resumption: the
    // job's result is dropped, as the task's owner may have gone with the stop.
    R await_resume()
    {
        stop.reset();
        if (slot->cancelled || stopToken.stop_requested())
            throw CancellationError();
        return slot->outcome.take();
    }
};

void startOnThreadPool(std::function<void()> job);

} // namespace detail

// One worker thread that runs its jobs one at a time in submission order: model inference, say.
// A job whose task is cancelled before it starts is skipped; a running job runs to its end, its task waits
// for it (the job may use what the task holds) and then throws CancellationError, the result dropped.
// Destroying the lane finishes the running job, cancels the queued ones and joins the thread.
//   auto samples = co_await lane.run([model, text] { return model->infer(text); });
class SerialLane {
public:
    explicit SerialLane(QString name);
    SerialLane(const SerialLane&) = delete;
    SerialLane& operator=(const SerialLane&) = delete;
    ~SerialLane();

    template <class Fn> auto run(Fn fn)
    {
        using R = std::invoke_result_t<Fn&>;
        auto submit = [this](std::function<void(bool)> job) { enqueue(std::move(job)); };
        return detail::OffThreadAwaiter<R, Fn, decltype(submit)>{std::move(fn), submit};
    }

    const QString& name() const { return name_; }
    // Ends the lane: the job that runs finishes, the waiting ones are answered as not run, and later ones
    // are answered at once. Its owner calls it while the executors its jobs resume on still exist.
    void stop();

private:
    void enqueue(std::function<void(bool)> job);
    void loop();

    QString name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(bool)>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

namespace detail {
// A std::function, not the caller's closure: GCC 12 destroys a closure-typed coroutine parameter twice.
template <class R> Task<R> runInOrderOn(std::shared_ptr<SerialLane> lane, std::function<R()> fn)
{
    if (!lane) {
        co_await sleepFor(0);
        co_return fn();
    }
    auto job = lane->run(std::move(fn));
    co_return co_await job;
}
} // namespace detail

// Store work that keeps its order and must not hold the loop (a write that waits for the disk): on
// `lane`, one job at a time in the order of the calls; without one (a loop that a test drives by hand)
// on the loop's next turn. Either way the call is a suspension, and one cancelled before it runs is
// skipped.
template <class Fn> Task<std::invoke_result_t<Fn&>> runInOrder(std::shared_ptr<SerialLane> lane, Fn fn)
{
    return detail::runInOrderOn<std::invoke_result_t<Fn&>>(std::move(lane), std::move(fn));
}

// Runs CPU work on the shared thread pool: `auto hash = co_await runOnThreadPool([data] { ... });`
// Cancellation behaves as on a SerialLane.
template <class Fn> auto runOnThreadPool(Fn fn)
{
    using R = std::invoke_result_t<Fn&>;
    auto submit = [](std::function<void(bool)> job) {
        detail::startOnThreadPool([job = std::move(job)] { job(true); });
    };
    return detail::OffThreadAwaiter<R, Fn, decltype(submit)>{std::move(fn), submit};
}

} // namespace vz
