#pragma once
// The tasks one object starts and answers for. Dropping a TaskHandle leaves its task running, so a task
// started and forgotten outlives whoever started it: it resumes into freed memory, or, waiting on
// something nobody completes, keeps its frame for ever. An owner keeps them here instead; every one of
// them is cancelled when the owner goes (at the latest), and unwinds on the loop's next turns. A task
// whose owner went before its first turn never starts; a task cancelled while its owner is there runs
// into its first await, so its own clean-up runs. Code a cancelled task still runs after its owner went
// (its catch blocks, its locals' destructors) must not touch the owner. Loop thread only.
//
//   OwnedTasks m_tasks{executor};               // a member; the last one, so it goes first
//   m_tasks.spawn(write(m_lifetime.weak(), location));

#include "platform/async/Task.h"

#include <memory>
#include <vector>

namespace vz {

class OwnedTasks {
public:
    explicit OwnedTasks(Executor& executor) : m_executor(&executor) {}
    OwnedTasks(const OwnedTasks&) = delete;
    OwnedTasks& operator=(const OwnedTasks&) = delete;
    ~OwnedTasks()
    {
        m_mark.leave();
        cancelAll();
    }

    // Starts the task on the loop's next turn, as spawn() does, and keeps it until it ends.
    template <class T> TaskHandle<T> spawn(Task<T> task)
    {
        TaskHandle<T> handle = vz::spawn(*m_executor, std::move(task));
        adopt(handle);
        return handle;
    }
    // Takes on a task started elsewhere.
    template <class T> void adopt(const TaskHandle<T>& handle)
    {
        if (!handle.isValid())
            return;
        dropEnded();
        auto task = handle.ownership();
        m_mark.claim(*task);
        m_tasks.push_back(std::move(task));
    }

    void cancelAll()
    {
        for (const auto& task : std::exchange(m_tasks, {}))
            task->stop.request_stop();
    }
    // Tasks started here that have not ended yet.
    std::size_t running() const
    {
        std::size_t n = 0;
        for (const auto& task : m_tasks)
            n += !task->done.load(std::memory_order_acquire);
        return n;
    }
    Executor& executor() const { return *m_executor; }

private:
    void dropEnded()
    {
        std::erase_if(m_tasks, [](const auto& task) { return task->done.load(std::memory_order_acquire); });
    }

    Executor* m_executor;
    detail::OwnerMark m_mark;
    std::vector<std::shared_ptr<detail::SpawnStateBase>> m_tasks;
};

// One task field that ends its task when it is replaced or goes: for work of which only the newest
// counts (a debounced write, a refresh loop).
template <class T = void> class OwnedTask {
public:
    OwnedTask() = default;
    OwnedTask(TaskHandle<T> handle) : m_handle(std::move(handle)) { claim(); }
    OwnedTask(const OwnedTask&) = delete;
    OwnedTask& operator=(const OwnedTask&) = delete;
    OwnedTask& operator=(TaskHandle<T> handle)
    {
        m_handle.cancel();
        m_handle = std::move(handle);
        claim();
        return *this;
    }
    ~OwnedTask()
    {
        m_mark.leave();
        m_handle.cancel();
    }

    void cancel()
    {
        m_handle.cancel();
        m_handle = {};
    }
    const TaskHandle<T>& handle() const { return m_handle; }
    bool isValid() const { return m_handle.isValid(); }
    bool isDone() const { return m_handle.isDone(); }
    bool isRunning() const { return m_handle.isValid() && !m_handle.isDone(); }

private:
    void claim()
    {
        if (auto task = m_handle.ownership())
            m_mark.claim(*task);
    }

    detail::OwnerMark m_mark;
    TaskHandle<T> m_handle;
};

} // namespace vz
