#include "platform/async/ManualExecutor.h"

#include <chrono>

namespace vz {

ManualExecutor::ManualExecutor(QDateTime wallStart)
    : wallStart_(std::move(wallStart)), loopThread_(std::this_thread::get_id())
{
}

ManualExecutor::~ManualExecutor()
{
    closePostGate();
    closeCompletionGate();
    // Destroyed outside the lock: what they hold may still call back in, and what that posts (a
    // completion dropped unanswered posts its failure) is dropped in the next round.
    for (int round = 0; round < 1000; ++round) {
        std::deque<std::function<void()>> queue;
        std::map<TimerKey, Timer> timers;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() && timers_.empty())
                return;
            queue.swap(queue_);
            timers.swap(timers_);
            timerKeys_.clear();
        }
    }
}

bool ManualExecutor::runOnePost()
{
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return false;
        fn = std::move(queue_.front());
        queue_.pop_front();
    }
    fn();
    return true;
}

void ManualExecutor::post(std::function<void()> fn)
{
    // Notified under the lock: once the loop can see the work it may finish and destroy us.
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    posted_.notify_one();
}

TimerId ManualExecutor::postAfter(double seconds, std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    const TimerId id = nextTimer_++;
    const TimerKey key{now_ + std::max(seconds, 0.0), id};
    timers_.emplace(key, Timer{id, std::move(fn)});
    timerKeys_.emplace(id, key);
    return id;
}

void ManualExecutor::cancel(TimerId id)
{
    std::function<void()> dropped; // destroyed outside the lock
    std::lock_guard lock(mutex_);
    auto it = timerKeys_.find(id);
    if (it == timerKeys_.end())
        return;
    auto timer = timers_.find(it->second);
    dropped = std::move(timer->second.fn);
    timers_.erase(timer);
    timerKeys_.erase(it);
}

bool ManualExecutor::isLoopThread() const
{
    return std::this_thread::get_id() == loopThread_;
}

double ManualExecutor::uptime() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

QDateTime ManualExecutor::wallClock() const
{
    std::lock_guard lock(mutex_);
    return wallStart_.addMSecs(qint64(now_ * 1000.0 + (now_ >= 0 ? 0.5 : -0.5)));
}

void ManualExecutor::setWallClock(const QDateTime& now)
{
    std::lock_guard lock(mutex_);
    wallStart_ = now.addMSecs(-qint64(now_ * 1000.0));
}

std::size_t ManualExecutor::pendingTimers() const
{
    std::lock_guard lock(mutex_);
    return timers_.size();
}

std::size_t ManualExecutor::pendingPosts() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool ManualExecutor::runOneDueTimer(double limit)
{
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty() || timers_.begin()->first.first > limit)
            return false;
        auto first = timers_.begin();
        now_ = std::max(now_, first->first.first);
        fn = std::move(first->second.fn);
        timerKeys_.erase(first->second.id);
        timers_.erase(first);
    }
    fn();
    return true;
}

int ManualExecutor::runUntilIdle()
{
    Q_ASSERT(isLoopThread());
    int ran = 0;
    for (;;) {
        if (runOnePost()) {
            ++ran;
            continue;
        }
        if (!runOneDueTimer(uptime()))
            return ran;
        ++ran;
    }
}

void ManualExecutor::advance(double seconds)
{
    const double target = uptime() + std::max(seconds, 0.0);
    runUntilIdle();
    while (runOneDueTimer(target))
        runUntilIdle();
    {
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, target);
    }
    runUntilIdle();
}

bool ManualExecutor::runUntil(const std::function<bool()>& done, double realTimeoutSeconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        std::unique_lock lock(mutex_);
        if (!posted_.wait_until(lock, deadline, [this] { return !queue_.empty(); }))
            return done();
    }
}

} // namespace vz
