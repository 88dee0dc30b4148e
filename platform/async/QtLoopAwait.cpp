/*
 * Pumps Qt events by hand for code without a running loop, on an executor that is never destroyed.
 */
#include "platform/async/QtLoopAwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vz {

QtExecutor& processQtExecutor(const char* applicationName)
{
    static QtExecutor* executor = [applicationName] {
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps references to argc and argv, so both must outlive this call.
            static int argc = 1;
            static QByteArray name(applicationName);
            static char* argv[] = {name.data(), nullptr};
            new QCoreApplication(argc, argv); // lives as long as the process
        }
        return new QtExecutor;
    }();
    return *executor;
}

bool runQtLoopUntil(const std::function<bool()>& done, int limitMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMilliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // Asked again, so work finished by the last pass counts even past the limit.
    return done();
}

} // namespace vz
