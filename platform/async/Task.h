#pragma once
// Task<T>: a lazy coroutine that runs on an executor; spawn() starts one and returns its handle.

#include "platform/async/Errors.h"
#include "platform/async/Executor.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace vz {

template <class T = void> class Task;

namespace detail {

// What every task frame knows: where it runs, when to stop, and who awaits it.
struct PromiseBase {
    Executor* executor = nullptr;
    std::stop_token stopToken;
    std::coroutine_handle<> continuation;
    // Whether the stop had come when the task ended: a stop after that is one the task never answered.
    bool stopSeenAtEnd = false;
};

template <class P>
concept TaskPromiseType = std::derived_from<P, PromiseBase>;

// A value or an error, moved out once.
template <class T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    template <class U> void set(U&& v) { value.emplace(std::forward<U>(v)); }
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
    T copy() const
    {
        if (error)
            std::rethrow_exception(error);
        return *value;
    }
};

template <> struct Outcome<void> {
    std::exception_ptr error;
    void set() {}
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
    void copy() const
    {
        if (error)
            std::rethrow_exception(error);
    }
};

// One suspended coroutine, resumed once by whichever side claims it first (completion or cancellation).
// Shared, so a late completion from any thread finds it alive.
struct ResumeSlot {
    std::atomic<bool> claimed{false};
    bool cancelled = false;
    Executor* executor = nullptr;
    // The executor's completion gate, for a waiter whose completion comes from another thread that may
    // outlive the executor: the resumption is dropped once the executor is gone.
    std::shared_ptr<PostGate> gate;
    std::coroutine_handle<> handle;
    std::function<void()> onCancel; // runs on the loop before the cancelled coroutine resumes

    bool claim() noexcept { return !claimed.exchange(true, std::memory_order_acq_rel); }
    void resumeLater()
    {
        if (gate)
            gate->post([h = handle] { h.resume(); });
        else
            executor->resume(handle);
    }
    void cancelLater(const std::shared_ptr<ResumeSlot>& self)
    {
        cancelled = true;
        auto resume = [self] {
            if (self->onCancel)
                std::exchange(self->onCancel, nullptr)();
            self->handle.resume();
        };
        if (gate)
            gate->post(std::move(resume));
        else
            executor->post(std::move(resume));
    }
};

struct CancelResume {
    std::shared_ptr<ResumeSlot> slot;
    void operator()() const
    {
        if (slot->claim())
            slot->cancelLater(slot);
    }
};

// The cancellable half of an awaitable: a slot plus a stop callback that lives while it is suspended.
class CancellableWait {
public:
    // From await_suspend; false when the task was already cancelled (the slot then resumes with the error).
    bool begin(std::coroutine_handle<> h, PromiseBase& p, std::function<void()> onCancel = {},
               std::shared_ptr<ResumeSlot> slot = nullptr)
    {
        slot_ = slot ? std::move(slot) : std::make_shared<ResumeSlot>();
        stopToken_ = p.stopToken;
        slot_->executor = p.executor;
        slot_->handle = h;
        slot_->onCancel = std::move(onCancel);
        if (p.stopToken.stop_requested()) {
            slot_->onCancel = nullptr; // nothing was started, so there is nothing to undo
            slot_->claim();
            slot_->cancelLater(slot_);
            return false;
        }
        stop_.emplace(p.stopToken, CancelResume{slot_});
        return true; // a stop racing in from another thread has claimed the slot; later claims fail
    }
    // From await_resume; throws when cancellation won, and when the stop came after the answer was
    // posted but before this resumption: the task's owner may have gone with the stop, so the task must
    // not go on with the answer. The answer is dropped with the slot.
    void end()
    {
        stop_.reset();
        if (slot_->cancelled || stopToken_.stop_requested())
            throw CancellationError();
    }
    const std::shared_ptr<ResumeSlot>& slot() const { return slot_; }

private:
    std::shared_ptr<ResumeSlot> slot_;
    std::stop_token stopToken_;
    std::optional<std::stop_callback<CancelResume>> stop_;
};

template <class T> class TaskPromise;

template <class T> struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise<T>> h) noexcept
    {
        auto& p = h.promise();
        if (p.continuation) {
            p.stopSeenAtEnd = p.stopToken.stop_requested();
            p.executor->resume(p.continuation);
            return;
        }
        // Spawned or group child: hand the outcome over, then the frame frees itself.
        if (auto done = std::move(p.onDetachedDone))
            done(p.outcome);
        h.destroy();
    }
    void await_resume() const noexcept {}
};

template <class T> class TaskPromiseCommon : public PromiseBase {
public:
    Outcome<T> outcome;
    std::function<void(Outcome<T>&)> onDetachedDone;

    Task<T> get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter<T> final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { outcome.error = std::current_exception(); }
};

template <class T> class TaskPromise : public TaskPromiseCommon<T> {
public:
    template <class U> void return_value(U&& v) { this->outcome.set(std::forward<U>(v)); }
};

template <> class TaskPromise<void> : public TaskPromiseCommon<void> {
public:
    void return_void() noexcept {}
};

template <class T> struct SpawnState;

// Who answers for a detached task, as its first turn sees it. An owner (OwnedTasks, OwnedTask, a
// WorkGroup) leaves its mark when it goes; a task that has no owner, or whose owner is still there,
// runs. Set before the task's first turn and read at it, both on the loop thread.
struct OwnerLink {
    std::shared_ptr<const std::atomic<bool>> ownerGone;
    bool ownerHasGone() const { return ownerGone && ownerGone->load(std::memory_order_acquire); }
};

// The owner's side: one mark for everything it ever started, so a task it replaced or cancelled that
// has not had its turn yet is skipped too when the owner goes in the same turn.
class OwnerMark {
public:
    OwnerMark() : m_gone(std::make_shared<std::atomic<bool>>(false)) {}
    OwnerMark(const OwnerMark&) = delete;
    OwnerMark& operator=(const OwnerMark&) = delete;
    ~OwnerMark() { leave(); }

    void leave() { m_gone->store(true, std::memory_order_release); }
    void claim(OwnerLink& link) const { link.ownerGone = m_gone; }

private:
    std::shared_ptr<std::atomic<bool>> m_gone;
};

} // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) noexcept : h_(h) {}
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Task()
    {
        if (h_)
            h_.destroy();
    }

    bool isValid() const { return bool(h_); }

    // The awaiting task's executor and stop token pass to the child; the awaiting task resumes by a post.
    auto operator co_await() && noexcept { return Awaiter{h_, true}; }
    // Runs the child with no stop of its own: clean-up that must finish even in a cancelled task.
    friend auto withoutCancellation(Task&& task) noexcept { return Awaiter{task.h_, false}; }

    // Starts the frame detached on `executor`; `done` receives the outcome on the loop thread. A task
    // cancelled before its turn still runs into its first await, which throws, so its own clean-up runs
    // (a reply, a tear-down). Only a task whose `owner` went before that turn never runs, since its body
    // would start on freed memory: its frame goes and `done` gets a CancellationError.
    void startDetached(Executor& executor, std::stop_token stop,
                       std::function<void(detail::Outcome<T>&)> done,
                       std::shared_ptr<const detail::OwnerLink> owner = nullptr) &&
    {
        Handle h = std::exchange(h_, {});
        auto& p = h.promise();
        p.executor = &executor;
        p.stopToken = std::move(stop);
        p.onDetachedDone = std::move(done);
        executor.post([h, owner = std::move(owner)] {
            if (!owner || !owner->ownerHasGone()) {
                h.resume();
                return;
            }
            auto& p = h.promise();
            p.outcome.error = std::make_exception_ptr(CancellationError());
            if (auto done = std::move(p.onDetachedDone))
                done(p.outcome);
            h.destroy();
        });
    }

private:
    struct Awaiter {
        Handle child;
        bool inheritStop;
        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromiseType P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept
        {
            auto& c = child.promise();
            c.executor = parent.promise().executor;
            if (inheritStop)
                c.stopToken = parent.promise().stopToken;
            c.continuation = parent;
            return child;
        }
        T await_resume()
        {
            // A stop that came after the child ended, while its awaiter's resumption was posted: the
            // child could not answer it, so it wins over the child's result. A child that saw the stop
            // (and threw, or chose a result) is taken at its word.
            auto& c = child.promise();
            if (inheritStop && !c.stopSeenAtEnd && c.stopToken.stop_requested())
                throw CancellationError();
            return c.outcome.take();
        }
    };
    Handle h_;
};

template <class T> Task<T> detail::TaskPromiseCommon<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this)));
}

namespace detail {

// Waiters resumed together: swapped out first, then each resumption posted.
class WaiterSlots {
public:
    void add(std::shared_ptr<ResumeSlot> slot)
    {
        if (slots_.size() >= 16 && slots_.size() % 16 == 0)
            std::erase_if(slots_, [](const auto& s) { return s->claimed.load(); });
        slots_.push_back(std::move(slot));
    }
    template <class BeforeResume> void resumeAll(BeforeResume&& before)
    {
        auto taken = std::exchange(slots_, {});
        for (auto& s : taken) {
            if (s->claim()) {
                before(*s);
                s->resumeLater();
            }
        }
    }
    void resumeAll()
    {
        resumeAll([](ResumeSlot&) {});
    }
    void cancelAll()
    {
        auto taken = std::exchange(slots_, {});
        for (auto& s : taken) {
            if (s->claim())
                s->cancelLater(s);
        }
    }
    std::size_t live() const
    {
        std::size_t n = 0;
        for (const auto& s : slots_)
            n += !s->claimed.load();
        return n;
    }

private:
    std::vector<std::shared_ptr<ResumeSlot>> slots_;
};

// A spawned task failed and nobody waits for it: say so rather than lose the error.
void warnUnobserved(const std::exception_ptr& error);

struct SpawnStateBase : OwnerLink {
    std::stop_source stop;
    std::atomic<bool> done{false};
};

template <class T> struct SpawnState : SpawnStateBase {
    Outcome<T> outcome;
    WaiterSlots waiters; // loop thread only
};

} // namespace detail

// A spawned task: the field an owner keeps to cancel it or to learn that it ended.
template <class T = void> class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::SpawnState<T>> state) : state_(std::move(state)) {}

    bool isValid() const { return bool(state_); }
    // Asks the task to stop: its pending await throws CancellationError at once; one that has not had
    // its first turn yet throws at its first await. Callable from any thread.
    void cancel() const
    {
        if (state_)
            state_->stop.request_stop();
    }
    bool isCancelled() const { return state_ && state_->stop.stop_requested(); }
    bool isDone() const { return state_ && state_->done.load(std::memory_order_acquire); }
    std::stop_source stopSource() const { return state_ ? state_->stop : std::stop_source(std::nostopstate); }
    // What an owner keeps of any task: its stop and its end.
    std::shared_ptr<detail::SpawnStateBase> ownership() const { return state_; }

    // Waits for the task's end and returns its result or rethrows its error (a copy per awaiter).
    // Cancelling the awaiting task stops the wait, not the awaited task.
    auto operator co_await() const { return Awaiter{state_, {}}; }

private:
    struct Awaiter {
        std::shared_ptr<detail::SpawnState<T>> state;
        detail::CancellableWait wait;
        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
        {
            if (!wait.begin(h, h.promise()))
                return;
            if (state->done.load()) {
                if (wait.slot()->claim())
                    wait.slot()->resumeLater();
                return;
            }
            state->waiters.add(wait.slot());
        }
        T await_resume()
        {
            wait.end();
            return state->outcome.copy();
        }
    };
    std::shared_ptr<detail::SpawnState<T>> state_;
};

// Starts `task` on the loop's next turn (never inline) with the given stop source.
template <class T> TaskHandle<T> spawn(Executor& executor, Task<T> task, std::stop_source stop = {})
{
    auto state = std::make_shared<detail::SpawnState<T>>();
    state->stop = std::move(stop);
    std::move(task).startDetached(
        executor, state->stop.get_token(),
        [state](detail::Outcome<T>& outcome) {
            state->outcome = std::move(outcome);
            state->done.store(true, std::memory_order_release);
            if (state->outcome.error && state->waiters.live() == 0)
                detail::warnUnobserved(state->outcome.error);
            state->waiters.resumeAll();
        },
        state);
    return TaskHandle<T>(state);
}

namespace detail {
template <class R, class F> struct PromiseQuery {
    F f;
    R result{};
    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P> bool await_suspend(std::coroutine_handle<P> h) noexcept
    {
        result = f(static_cast<PromiseBase&>(h.promise()));
        return false; // a query: no suspension, no hop
    }
    R await_resume() noexcept { return std::move(result); }
};
} // namespace detail

struct TaskContext {
    Executor* executor = nullptr;
    std::stop_token stopToken;
};

// Queries that do not suspend: `auto token = co_await currentStopToken();`
inline auto currentStopToken()
{
    auto f = [](detail::PromiseBase& p) { return p.stopToken; };
    return detail::PromiseQuery<std::stop_token, decltype(f)>{f};
}
inline auto currentExecutor()
{
    auto f = [](detail::PromiseBase& p) { return p.executor; };
    return detail::PromiseQuery<Executor*, decltype(f)>{f};
}
inline auto currentContext()
{
    auto f = [](detail::PromiseBase& p) { return TaskContext{p.executor, p.stopToken}; };
    return detail::PromiseQuery<TaskContext, decltype(f)>{f};
}

// Gives the loop a turn: resumes after everything posted so far. Throws when cancelled.
namespace detail {
struct YieldAwaiter {
    CancellableWait wait;
    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
    {
        if (wait.begin(h, h.promise()) && wait.slot()->claim())
            wait.slot()->resumeLater();
    }
    void await_resume() { wait.end(); }
};
} // namespace detail

inline detail::YieldAwaiter yieldNow()
{
    return {};
}

} // namespace vz
