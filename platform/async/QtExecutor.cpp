#include "platform/async/QtExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimerEvent>

#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace vz {

ExecutorClocks ExecutorClocks::system()
{
    return {[] {
                using namespace std::chrono;
                return duration<double>(steady_clock::now().time_since_epoch()).count();
            },
            [] { return QDateTime::currentDateTimeUtc(); }};
}

namespace detail {

// Posts go to our own queue; one posted event drains it. A hop then costs a queue push instead of a Qt
// event allocation and a dispatcher wake-up each.
class DrainEvent final : public QEvent {
public:
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    DrainEvent() : QEvent(type()) {}
};

class QtExecutorReceiver final : public QObject {
public:
    void post(std::function<void()> fn)
    {
        bool wake;
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(fn));
            wake = !wakePending;
            wakePending = true;
        }
        if (wake)
            QCoreApplication::postEvent(this, new DrainEvent);
    }

    bool event(QEvent* e) override
    {
        if (e->type() == DrainEvent::type()) {
            drain();
            return true;
        }
        return QObject::event(e);
    }

    // A bounded batch, so that input, paint and socket events still get their turn between batches.
    void drain()
    {
        constexpr int batch = 1024;
        for (int ran = 0; ran < batch; ++ran) {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex);
                if (queue.empty()) {
                    wakePending = false;
                    return;
                }
                fn = std::move(queue.front());
                queue.pop_front();
            }
            fn();
        }
        QCoreApplication::postEvent(this, new DrainEvent);
    }

    // At the executor's end: everything still queued, posts made meanwhile included (bounded, so a task
    // that keeps yielding cannot hold the end for ever).
    void drainAll()
    {
        for (int ran = 0; ran < 1'000'000; ++ran) {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex);
                if (queue.empty())
                    return;
                fn = std::move(queue.front());
                queue.pop_front();
            }
            fn();
        }
    }

    void startTimer(TimerId id, double seconds, std::function<void()> fn)
    {
        const int ms = int(std::clamp(std::ceil(seconds * 1000.0), 0.0, 2.0e9));
        const int qtId = QObject::startTimer(ms, Qt::PreciseTimer);
        if (qtId == 0)
            return;
        byOurs[id] = qtId;
        byQt[qtId] = {id, std::move(fn)};
    }

    void stopTimer(TimerId id)
    {
        auto it = byOurs.find(id);
        if (it == byOurs.end())
            return;
        killTimer(it->second);
        byQt.erase(it->second);
        byOurs.erase(it);
    }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        auto it = byQt.find(e->timerId());
        killTimer(e->timerId());
        if (it == byQt.end())
            return;
        auto fn = std::move(it->second.fn);
        byOurs.erase(it->second.id);
        byQt.erase(it);
        fn();
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    bool wakePending = false;

    struct Pending {
        TimerId id;
        std::function<void()> fn;
    };
    std::unordered_map<TimerId, int> byOurs;
    std::unordered_map<int, Pending> byQt;
};

} // namespace detail

QtExecutor::QtExecutor(ExecutorClocks clocks)
    : receiver_(std::make_unique<detail::QtExecutorReceiver>()), clocks_(std::move(clocks))
{
}

QtExecutor::~QtExecutor()
{
    closePostGate();
    QCoreApplication::removePostedEvents(receiver_.get());
    if (!isLoopThread()) {
        closeCompletionGate();
        return;
    }
    receiver_->drainAll();
    // Work still running on the shared pool answers its task here once it ends, and the application waits
    // for the pool only after its executor has gone: let that work end, then run what it posted. The tasks
    // that resume may start more (bounded, as the drain is).
    QThreadPool* pool = QCoreApplication::instance() ? QThreadPool::globalInstance() : nullptr;
    for (int round = 0; pool && round < 100; ++round) {
        pool->waitForDone();
        receiver_->drainAll();
        if (pool->activeThreadCount() == 0)
            break;
    }
    // A lane's job that ends from here on resumes nothing: its owner stopped it too late.
    closeCompletionGate();
}

void QtExecutor::post(std::function<void()> fn)
{
    receiver_->post(std::move(fn));
}

TimerId QtExecutor::postAfter(double seconds, std::function<void()> fn)
{
    const TimerId id = nextTimer_.fetch_add(1);
    if (isLoopThread()) {
        receiver_->startTimer(id, seconds, std::move(fn));
    } else {
        // Start it from the loop; a later cancel() posts behind it, so it still finds the timer.
        auto* receiver = receiver_.get();
        post([receiver, id, seconds, fn = std::move(fn)]() mutable {
            receiver->startTimer(id, seconds, std::move(fn));
        });
    }
    return id;
}

void QtExecutor::cancel(TimerId id)
{
    if (isLoopThread()) {
        receiver_->stopTimer(id);
    } else {
        auto* receiver = receiver_.get();
        post([receiver, id] { receiver->stopTimer(id); });
    }
}

bool QtExecutor::isLoopThread() const
{
    return QThread::currentThread() == receiver_->thread();
}

double QtExecutor::uptime() const
{
    return clocks_.uptime();
}

QDateTime QtExecutor::wallClock() const
{
    return clocks_.wallClock();
}

} // namespace vz
