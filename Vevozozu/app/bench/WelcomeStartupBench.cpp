// Welcome & Setup on a first launch, measured from outside as a desktop sees it: the program started with
// fresh folders on the display and session bus this bench runs in, from process start to its tray icon
// and to the welcome window drawn on the screen (its picture no longer blank). Five runs; the median and
// the worst are printed, with the machine's load.
//   xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- vz_welcome_startup_bench [runs=5]

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/core/MachineFacts.h"
#include "platform/desktop-testing/X11TopLevelWindows.h"

#include "platform/core/tests/TreePaths.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vz;

namespace {

void print(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-36s median %8.1f ms   worst %8.1f ms\n", what, values[values.size() / 2], values.back());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr,
                     "needs an X display and a session bus (run it under xvfb-run and dbus-run-session)\n");
        return 1;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString title = QStringLiteral("Welcome to Vevozozu");
    std::vector<double> tray, drawn, afterTray;
    for (int run = 0; run < runs; ++run) {
        test::TrayApplicationRig rig(QDBusConnection::sessionBus(), QProcessEnvironment::systemEnvironment(),
                                     vz::test::treePath(VEVOZOZU_PROGRAM));
        rig.welcomeDone = false;
        QElapsedTimer clock;
        clock.start();
        if (!rig.start() || !rig.waitForTrayIcon(20000)) {
            std::fprintf(stderr, "run %d: no tray icon\n", run);
            return 1;
        }
        const double trayMs = rig.secondsToTrayIcon() * 1000;
        const QString display = rig.environment().value(QStringLiteral("DISPLAY"));
        std::optional<testing::X11TopLevelWindow> window;
        const bool shown = test::waitUntil(
            [&] {
                window = testing::mappedX11Window(display, title);
                return window && !test::isBlank(test::grabScreen().copy(window->geometry));
            },
            20000);
        if (!shown) {
            std::fprintf(stderr, "run %d: no welcome window\n", run);
            return 1;
        }
        // The rig's clock started with the process; this one a moment before it.
        const double drawnMs = clock.nsecsElapsed() / 1e6;
        tray.push_back(trayMs);
        drawn.push_back(drawnMs);
        afterTray.push_back(drawnMs - trayMs);
        if (!rig.quitFromMenu(10000)) {
            std::fprintf(stderr, "run %d: did not quit cleanly\n", run);
            return 1;
        }
    }
    print("start to tray icon", tray);
    print("start to welcome window drawn", drawn);
    print("tray icon to welcome window drawn", afterTray);
    if (const auto load = MachineFacts().loadAverage())
        std::printf("load average %.2f %.2f %.2f\n", (*load)[0], (*load)[1], (*load)[2]);
    return 0;
}
