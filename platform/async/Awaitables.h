#pragma once
// What a task waits on: sleeps, waiter lists, a wakeable delay and callback-style operations.
// All of them resume by a post and throw CancellationError as soon as the awaiting task is cancelled,
// also when the answer was posted already and the stop came before the resumption ran.

#include "platform/async/Task.h"

#include <QString>

#include <optional>
#include <thread>

namespace vz {

// `co_await sleepFor(2.0);` on the executor's monotonic clock.
namespace detail {
struct SleepAwaiter {
    double seconds;
    CancellableWait wait;
    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
    {
        Executor* executor = h.promise().executor;
        auto timer = std::make_shared<TimerId>(0);
        if (!wait.begin(h, h.promise(), [executor, timer] { executor->cancel(*timer); }))
            return;
        // The timer fires as its own loop event, so it resumes the task directly.
        *timer = executor->postAfter(seconds, [slot = wait.slot()] {
            if (slot->claim())
                slot->handle.resume();
        });
    }
    void await_resume() { wait.end(); }
};
} // namespace detail

inline detail::SleepAwaiter sleepFor(double seconds)
{
    return {seconds, {}};
}

// Suspended tasks waiting for a wake-up that carries a T (or nothing). Loop thread only.
// resumeAll() swaps the list out first, so a task that waits again while the others resume lands in the
// fresh list. A destroyed list cancels the tasks still waiting on it.
template <class T = void> class WaiterList {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct Slot : detail::ResumeSlot {
        std::optional<Stored> value;
    };

public:
    WaiterList() = default;
    WaiterList(const WaiterList&) = delete;
    WaiterList& operator=(const WaiterList&) = delete;
    ~WaiterList()
    {
        assertOwnerThread();
        slots_.cancelAll();
    }

    struct Awaiter {
        WaiterList* list;
        detail::CancellableWait wait;
        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
        {
            list->assertOwnerThread();
            if (wait.begin(h, h.promise(), {}, std::make_shared<Slot>()))
                list->slots_.add(wait.slot());
        }
        T await_resume()
        {
            wait.end();
            if constexpr (!std::is_void_v<T>)
                return std::move(*static_cast<Slot&>(*wait.slot()).value);
        }
    };
    Awaiter wait() { return Awaiter{this, {}}; }

    // Wakes every task waiting now, each with a copy of `value` (no argument for WaiterList<void>).
    template <class... V> void resumeAll(const V&... value)
    {
        static_assert(sizeof...(V) == (std::is_void_v<T> ? 0 : 1));
        assertOwnerThread();
        slots_.resumeAll([&](detail::ResumeSlot& slot) {
            if constexpr (sizeof...(V) == 1)
                static_cast<Slot&>(slot).value.emplace(value...);
        });
    }

    std::size_t size() const { return slots_.live(); }
    bool isEmpty() const { return size() == 0; }

private:
    void assertOwnerThread() const
    {
        Q_ASSERT_X(std::this_thread::get_id() == owner_, Q_FUNC_INFO, "waiter lists are used on one thread");
    }

    detail::WaiterSlots slots_;
    std::thread::id owner_ = std::this_thread::get_id();
};

// A delay that can be cut short: arm(interval) starts a wait (no interval: until fired), fire() ends it
// at once. wait() returns when the current delay has ended, at once if it already has. Loop thread only.
class WakeableDelay {
public:
    explicit WakeableDelay(Executor& executor) : executor_(executor) {}
    WakeableDelay(const WakeableDelay&) = delete;
    WakeableDelay& operator=(const WakeableDelay&) = delete;
    ~WakeableDelay() { stopTimer(); }

    void arm(std::optional<double> intervalSeconds = std::nullopt)
    {
        VZ_ASSERT_LOOP_THREAD(executor_);
        stopTimer();
        elapsed_ = false;
        if (intervalSeconds)
            timer_ = executor_.postAfter(*intervalSeconds, [this] {
                timer_ = 0;
                end();
            });
    }
    void fire()
    {
        VZ_ASSERT_LOOP_THREAD(executor_);
        stopTimer();
        end();
    }
    bool hasElapsed() const { return elapsed_; }

    struct Awaiter {
        WakeableDelay* delay;
        WaiterList<>::Awaiter inner;
        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
        {
            inner.await_suspend(h);
            if (delay->elapsed_)
                delay->waiters_.resumeAll();
        }
        void await_resume() { inner.await_resume(); }
    };
    Awaiter wait() { return Awaiter{this, waiters_.wait()}; }

private:
    void stopTimer()
    {
        if (timer_)
            executor_.cancel(std::exchange(timer_, 0));
    }
    void end()
    {
        elapsed_ = true;
        waiters_.resumeAll();
    }

    Executor& executor_;
    WaiterList<> waiters_;
    TimerId timer_ = 0;
    bool elapsed_ = false;
};

namespace detail {
template <class T> struct CompletionSlot : ResumeSlot {
    Outcome<T> outcome;
};

template <class T> struct CompletionCore {
    std::shared_ptr<CompletionSlot<T>> slot;
    ~CompletionCore()
    {
        // Every copy dropped without an answer: fail rather than leave the task waiting for ever.
        if (slot->claim()) {
            slot->outcome.error =
                std::make_exception_ptr(DomainError(QStringLiteral("Vevozozu.Async"), 1,
                                                    QStringLiteral("The operation ended without a result.")));
            slot->resumeLater();
        }
    }
};
} // namespace detail

// The continuation of a callback-style operation. Copyable; the first resume() or fail() wins and posts the
// task's resumption, later ones are ignored. Callable from any thread.
template <class T = void> class Completion {
public:
    explicit Completion(std::shared_ptr<detail::CompletionCore<T>> core) : core_(std::move(core)) {}

    template <class... V> void resume(V&&... value) const
    {
        auto& slot = *core_->slot;
        if (slot.claim()) {
            slot.outcome.set(std::forward<V>(value)...);
            slot.resumeLater();
        }
    }
    void fail(std::exception_ptr error) const
    {
        auto& slot = *core_->slot;
        if (slot.claim()) {
            slot.outcome.error = std::move(error);
            slot.resumeLater();
        }
    }
    template <class E> void fail(E error) const { fail(std::make_exception_ptr(std::move(error))); }
    bool isCompleted() const { return core_->slot->claimed.load(); }

private:
    std::shared_ptr<detail::CompletionCore<T>> core_;
};

// Wraps a callback-style operation: `start` receives the Completion and hands it to the callback.
// When the awaiting task is cancelled first, the await throws CancellationError at once and `onCancel`
// runs on the loop (to cancel the operation); the operation's late answer is dropped.
//   QByteArray reply = co_await withCompletion<QByteArray>([&](auto done) { socket.call(msg, done); });
namespace detail {
template <class T, class Start> struct CompletionAwaiter {
    Start start;
    std::function<void()> onCancel;
    CancellableWait wait;
    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
    {
        auto slot = std::make_shared<CompletionSlot<T>>();
        if (!wait.begin(h, h.promise(), std::move(onCancel), slot))
            return;
        auto core = std::make_shared<CompletionCore<T>>();
        core->slot = slot;
        Completion<T> completion(std::move(core));
        try {
            start(completion);
        } catch (...) {
            completion.fail(std::current_exception());
        }
    }
    T await_resume()
    {
        wait.end();
        return static_cast<CompletionSlot<T>&>(*wait.slot()).outcome.take();
    }
};
} // namespace detail

template <class T = void, class Start>
detail::CompletionAwaiter<T, Start> withCompletion(Start start, std::function<void()> onCancel = {})
{
    return {std::move(start), std::move(onCancel), {}};
}

} // namespace vz
