#include "platform/async/Threads.h"

#include <QThread>
#include <QThreadPool>

#include <pthread.h>

namespace vz {

namespace detail {
void startOnThreadPool(std::function<void()> job)
{
    QThreadPool::globalInstance()->start(std::move(job));
}
} // namespace detail

SerialLane::SerialLane(QString name) : name_(std::move(name))
{
    thread_ = std::thread([this] { loop(); });
}

SerialLane::~SerialLane()
{
    stop();
}

void SerialLane::stop()
{
    std::deque<std::function<void(bool)>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    for (auto& job : dropped)
        job(false);
}

void SerialLane::enqueue(std::function<void(bool)> job)
{
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            job = nullptr;
        }
    }
    // A lane that is shutting down still answers, so its caller never waits forever.
    if (job) {
        job(false);
        return;
    }
    wake_.notify_one();
}

void SerialLane::loop()
{
    // Named for thread listings in a debugger or `top -H`, which keep 15 bytes: the label's last part.
    pthread_setname_np(pthread_self(), name_.section(QLatin1Char('.'), -1).left(15).toUtf8().constData());
    for (;;) {
        std::function<void(bool)> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(true);
    }
}

} // namespace vz
