#pragma once
// The time limit of one article load. Cancelling it, or dropping it, means the expiry never runs.

#include "platform/async/Executor.h"

#include <functional>
#include <memory>

namespace vz {

class ReadURLDeadline {
public:
    virtual ~ReadURLDeadline() = default;
    virtual void cancel() = 0;
};

// Runs the expiry once, `seconds` after it was made, on the executor's loop.
class ExecutorReadURLDeadline final : public ReadURLDeadline {
public:
    static constexpr double loadSeconds = 30;

    ExecutorReadURLDeadline(Executor& executor, std::function<void()> onExpiry, double seconds = loadSeconds);
    ~ExecutorReadURLDeadline() override;
    void cancel() override;

private:
    Executor& m_executor;
    std::shared_ptr<std::function<void()>> m_onExpiry;
    TimerId m_timer{};
    bool m_armed = true;
};

} // namespace vz
