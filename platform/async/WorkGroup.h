#pragma once
// WorkGroup<Event>: child tasks of one task, their results taken in the order they finish.

#include "platform/async/Task.h"

#include <deque>

namespace vz {

// Children start at once (on the loop's next turn) and share the group's stop source, which the parent's
// stop also triggers. Call `co_await join()` before the group goes away: its destructor cancels the
// children but cannot wait for them. Loop thread only.
//   WorkGroup<Event> group(co_await currentContext());
//   group.add(synthesize(chunk));
//   while (auto event = co_await group.next()) handle(*event);
template <class Event> class WorkGroup {
    static_assert(!std::is_void_v<Event>, "children yield an event value");
    struct NextSlot : detail::ResumeSlot {
        std::optional<detail::Outcome<Event>> outcome; // empty: no child left
    };
    struct State : detail::OwnerLink {
        Executor* executor = nullptr;
        std::stop_source stop;
        std::optional<std::stop_callback<std::function<void()>>> parentLink;
        int running = 0;
        bool dropping = false;
        std::deque<detail::Outcome<Event>> finished;
        std::shared_ptr<NextSlot> next; // the one pending next()
        detail::WaiterSlots joiners;

        void childDone(detail::Outcome<Event>& outcome)
        {
            --running;
            if (!dropping)
                finished.push_back(std::move(outcome));
            if (next)
                deliver();
            if (running == 0)
                joiners.resumeAll();
        }
        // Hands the next() waiter the first finished result, or nothing when no child is left.
        void deliver()
        {
            if (finished.empty() && running > 0)
                return;
            auto slot = std::exchange(next, nullptr);
            if (!slot->claim())
                return;
            if (!finished.empty()) {
                slot->outcome.emplace(std::move(finished.front()));
                finished.pop_front();
            }
            slot->resumeLater();
        }
    };

public:
    WorkGroup(Executor& executor, std::stop_token parent = {}) : state_(std::make_shared<State>())
    {
        state_->executor = &executor;
        mark_.claim(*state_);
        if (parent.stop_possible())
            state_->parentLink.emplace(parent, [stop = state_->stop]() mutable { stop.request_stop(); });
    }
    explicit WorkGroup(const TaskContext& context) : WorkGroup(*context.executor, context.stopToken) {}
    WorkGroup(const WorkGroup&) = delete;
    WorkGroup& operator=(const WorkGroup&) = delete;
    ~WorkGroup()
    {
        mark_.leave(); // children that have not had their turn never start
        state_->dropping = true;
        state_->finished.clear();
        state_->stop.request_stop();
    }

    void add(Task<Event> child)
    {
        VZ_ASSERT_LOOP_THREAD(*state_->executor);
        ++state_->running;
        std::move(child).startDetached(
            *state_->executor, state_->stop.get_token(),
            [state = state_](detail::Outcome<Event>& o) { state->childDone(o); }, state_);
    }

    // The next child's result in completion order; nullopt when no child is left; rethrows a child's error.
    // Results already finished are handed out even after a cancel; waiting for one throws CancellationError.
    struct NextAwaiter {
        std::shared_ptr<State> state;
        detail::CancellableWait wait;
        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
        {
            Q_ASSERT_X(!state->next || state->next->claimed.load(), Q_FUNC_INFO, "one next() at a time");
            auto slot = std::make_shared<NextSlot>();
            const bool ready = !state->finished.empty() || state->running == 0;
            // A result already there is not held back by a cancel.
            detail::PromiseBase& p = h.promise();
            if (ready) {
                detail::PromiseBase noStop{p.executor, {}, {}};
                wait.begin(h, noStop, {}, slot);
            } else if (!wait.begin(h, p, {}, slot)) {
                return;
            }
            state->next = slot;
            state->deliver();
        }
        std::optional<Event> await_resume()
        {
            wait.end();
            auto& slot = static_cast<NextSlot&>(*wait.slot());
            if (!slot.outcome)
                return std::nullopt;
            return slot.outcome->take();
        }
    };
    NextAwaiter next() { return NextAwaiter{state_, {}}; }

    void cancelAll() { state_->stop.request_stop(); }

    // Cancels the children still running and waits for them without blocking the loop; their results are
    // dropped. Not cancellable itself: it is how a cancelled parent waits for its children to end.
    struct JoinAwaiter {
        std::shared_ptr<State> state;
        std::shared_ptr<detail::ResumeSlot> slot = std::make_shared<detail::ResumeSlot>();
        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromiseType P> void await_suspend(std::coroutine_handle<P> h)
        {
            state->dropping = true;
            state->finished.clear();
            state->stop.request_stop();
            slot->executor = h.promise().executor;
            slot->handle = h;
            if (state->running == 0) {
                slot->claim();
                slot->resumeLater();
            } else {
                state->joiners.add(slot);
            }
        }
        void await_resume() const noexcept {}
    };
    JoinAwaiter join() { return JoinAwaiter{state_}; }

    // Children running plus results not yet taken.
    std::size_t size() const { return std::size_t(state_->running) + state_->finished.size(); }
    bool isEmpty() const { return size() == 0; }
    std::stop_token stopToken() const { return state_->stop.get_token(); }

private:
    detail::OwnerMark mark_;
    std::shared_ptr<State> state_;
};

} // namespace vz
