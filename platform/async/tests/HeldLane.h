#pragma once
// A serial lane that a job of the test's holds until release(): what is queued behind it waits, so a test
// can act while an answer is still to come. Released at the latest when this goes.

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <future>
#include <memory>

namespace vz::testing {

class HeldLane {
public:
    HeldLane() = default;
    ~HeldLane() { release(); }
    HeldLane(const HeldLane&) = delete;
    HeldLane& operator=(const HeldLane&) = delete;

    const std::shared_ptr<SerialLane>& lane() const { return m_lane; }

    void hold(ManualExecutor& executor)
    {
        m_held = spawn(executor,
                       [](std::shared_ptr<SerialLane> lane, std::shared_future<void> gate) -> Task<void> {
                           co_await runInOrder(lane, [gate] { gate.wait(); });
                       }(m_lane, m_released.get_future().share()));
        executor.runUntilIdle();
    }
    void release()
    {
        if (m_held.isValid() && !m_releasedOnce) {
            m_releasedOnce = true;
            m_released.set_value();
        }
    }

private:
    std::shared_ptr<SerialLane> m_lane = std::make_shared<SerialLane>(QStringLiteral("stores"));
    std::promise<void> m_released;
    bool m_releasedOnce = false;
    TaskHandle<> m_held;
};

} // namespace vz::testing
