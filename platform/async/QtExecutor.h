#pragma once
// The executor of a Qt event loop (the application's main loop, or any QThread's).

#include "platform/async/Executor.h"

#include <atomic>
#include <memory>

namespace vz {

namespace detail {
class QtExecutorReceiver;
}

class QtExecutor final : public Executor {
public:
    // Runs its work on the calling thread's event loop. Work still posted when it is destroyed runs then
    // (so cancelled tasks unwind and free their frames); timers not yet fired are dropped.
    explicit QtExecutor(ExecutorClocks clocks = ExecutorClocks::system());
    ~QtExecutor() override;

    void post(std::function<void()> fn) override;
    TimerId postAfter(double seconds, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isLoopThread() const override;
    double uptime() const override;
    QDateTime wallClock() const override;

private:
    std::unique_ptr<detail::QtExecutorReceiver> receiver_;
    ExecutorClocks clocks_;
    std::atomic<TimerId> nextTimer_{1};
};

} // namespace vz
