#include "platform/async/QtExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <chrono>
#include <cmath>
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

// One event type for every post: cheaper than a queued slot call, and FIFO per receiver.
class PostedCall final : public QEvent {
public:
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    explicit PostedCall(std::function<void()> fn) : QEvent(type()), fn(std::move(fn)) {}
    std::function<void()> fn;
};

class QtExecutorReceiver final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == PostedCall::type()) {
            auto fn = std::move(static_cast<PostedCall*>(e)->fn);
            fn();
            return true;
        }
        return QObject::event(e);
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
    QCoreApplication::removePostedEvents(receiver_.get());
}

void QtExecutor::post(std::function<void()> fn)
{
    QCoreApplication::postEvent(receiver_.get(), new detail::PostedCall(std::move(fn)));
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
