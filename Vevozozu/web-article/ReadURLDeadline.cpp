#include "Vevozozu/web-article/ReadURLDeadline.h"

namespace vz {

ExecutorReadURLDeadline::ExecutorReadURLDeadline(Executor& executor, std::function<void()> onExpiry,
                                                 double seconds)
    : m_executor(executor), m_onExpiry(std::make_shared<std::function<void()>>(std::move(onExpiry)))
{
    std::weak_ptr<std::function<void()>> weak = m_onExpiry;
    m_timer = m_executor.postAfter(seconds, [weak] {
        if (auto expiry = weak.lock(); expiry && *expiry) {
            auto run = std::exchange(*expiry, {});
            run();
        }
    });
}

ExecutorReadURLDeadline::~ExecutorReadURLDeadline()
{
    cancel();
}

void ExecutorReadURLDeadline::cancel()
{
    if (!m_armed)
        return;
    m_armed = false;
    *m_onExpiry = {};
    m_executor.cancel(m_timer);
}

} // namespace vz
