#pragma once
// A loop driven by hand, with virtual clocks: every timing test runs on it deterministically.

#include "platform/async/Executor.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace vz {

class ManualExecutor final : public Executor {
public:
    // The creating thread is the loop thread; uptime starts at 0, the wall clock at `wallStart`.
    explicit ManualExecutor(QDateTime wallStart = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    // Drops the work still posted and the timers, without running them: what they refer to (a test's
    // composition, an owner of cancelled tasks) has usually gone by then. A test whose tasks must unwind
    // or whose posts must run drains the loop itself, while what they touch is still there.
    ~ManualExecutor() override;

    void post(std::function<void()> fn) override;
    TimerId postAfter(double seconds, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isLoopThread() const override;
    double uptime() const override;
    QDateTime wallClock() const override;

    // Runs posted work in FIFO order, and timers already due, until nothing is left; returns how many ran.
    int runUntilIdle();
    // Moves virtual time forward, firing timers in deadline order (ties in the order they were set)
    // with the clocks standing at each deadline, and running posted work between them.
    void advance(double seconds);
    // For work posted from other threads: runs the loop, waiting up to `realTimeoutSeconds` of real time
    // for posts, until done() holds. Returns done().
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);

    void setWallClock(const QDateTime& now);
    std::size_t pendingTimers() const;
    std::size_t pendingPosts() const;

private:
    bool runOneDueTimer(double limit);
    bool runOnePost();

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    struct Timer {
        TimerId id;
        std::function<void()> fn;
    };
    using TimerKey = std::pair<double, TimerId>; // ids grow, so they order ties
    std::map<TimerKey, Timer> timers_;
    std::unordered_map<TimerId, TimerKey> timerKeys_;
    TimerId nextTimer_ = 1;
    double now_ = 0;
    QDateTime wallStart_;
    std::thread::id loopThread_;
};

} // namespace vz
