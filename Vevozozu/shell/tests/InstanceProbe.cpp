// A stand-in application for the single-instance test: it runs the launch check on the session bus and,
// as the first instance, prints "first" and then "reopen" for each reopen request until stdin closes.
// A duplicate prints "duplicate" and exits with status 3. "--background" makes it a background launch.

#include "Vevozozu/shell/SingleInstance.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"
#include "shared-identity/ProductIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool background = app.arguments().contains(QStringLiteral("--background"));
    vz::SessionBusNotificationCenter center;
    int exitCode = 0;
    const bool first = vz::resolveDuplicateLaunch(
        background,
        {[] { return vz::claimApplicationInstanceName(QString(vz::ProductIdentity::mainBundleIdentifier)); },
         &center, [&] { exitCode = 3; }});
    if (!first) {
        std::puts("duplicate");
        return exitCode;
    }
    vz::DuplicateLaunchReopenRequestObserver observer(center, [] {
        std::puts("reopen");
        std::fflush(stdout);
    });
    std::puts("first");
    std::fflush(stdout);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    QSocketNotifier input(in.handle(), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (in.read(&byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
