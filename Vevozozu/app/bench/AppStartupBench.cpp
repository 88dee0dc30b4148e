// The tray application's start, idle memory and quit, each measured from outside as a desktop sees it:
// the program on a private Xvfb display and session bus, from process start to its tray icon being
// registered, its resident memory and its speech service's after 30 idle seconds (once the start-up work
// and the engine's warm-up are long done), and the time from the tray menu's Quit to the process's end.
// Five runs; the median and the worst are printed.
//   vz_app_startup_bench [runs=5] [idle seconds=30]

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "platform/core/tests/TreePaths.h"
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vz;

namespace {

void print(const char* what, std::vector<double> values, const char* unit)
{
    std::sort(values.begin(), values.end());
    std::printf("%-28s median %8.1f %s   worst %8.1f %s\n", what, values[values.size() / 2], unit,
                values.back(), unit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::XvfbServer display(QStringLiteral("1280x800x24"));
    testing::PrivateSessionBus bus;
    if (!display.isRunning() || !bus.isRunning()) {
        std::fprintf(stderr, "no Xvfb or dbus-daemon: %s %s\n", qPrintable(display.failure()),
                     qPrintable(bus.failure()));
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.display());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 30;
    std::vector<double> start, rss, serviceRss, quit;
    for (int run = 0; run < runs; ++run) {
        test::TrayApplicationRig rig(bus.connect(QStringLiteral("bench-%1").arg(run)), environment,
                                     vz::test::treePath(VEVOZOZU_PROGRAM));
        if (!rig.start() || !rig.waitForTrayIcon(20000)) {
            std::fprintf(stderr, "run %d: no tray icon\n", run);
            return 1;
        }
        start.push_back(rig.secondsToTrayIcon() * 1000);
        test::waitUntil([] { return false; }, idleSeconds * 1000);
        rss.push_back(rig.residentKilobytes() / 1024.0);
        serviceRss.push_back(rig.serviceResidentKilobytes() / 1024.0);
        if (!rig.quitFromMenu(10000)) {
            std::fprintf(stderr, "run %d: did not quit cleanly\n", run);
            return 1;
        }
        quit.push_back(rig.secondsToQuit() * 1000);
    }
    print("start to tray icon", start, "ms");
    const QByteArray idle = QByteArray::number(idleSeconds);
    print(("resident memory after " + idle + " s").constData(), rss, "MB");
    print(("service's after " + idle + " s").constData(), serviceRss, "MB");
    print("quit from the tray menu", quit, "ms");
    return 0;
}
