// vz_shortcut_press_bench [presses=50] [cold-presses=5]
// The time from a global shortcut press (an XTest key press on a private Xvfb display) to the
// application's read action:
//   running: the application holds the hot key itself; the handler stands for the read action.
//   closed:  the helper holds it, writes the request and starts the application, which acknowledges and
//            takes the press (the stand-in application of the tests).
// Targets: running <= 20 ms, closed <= 1.5 s (each at the worst press). Exits 1 when one is missed.

#include "VevozozuShortcutHelper/tests/HelperWorld.h"
#include "VevozozuShortcutSupport/GlobalShortcutManager.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/hotkeys/X11HotKeyRegistrar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace vz;

constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1;
constexpr std::uint8_t keyR = 19 + 8;

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void report(const char* name, std::vector<double> values, double targetMs)
{
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double worst = values.back();
    std::printf("%-8s presses=%zu median=%.2f ms p95=%.2f ms max=%.2f ms target<=%.0f ms %s\n", name,
                values.size(), median, values[std::min(values.size() - 1, values.size() * 95 / 100)], worst,
                targetMs, worst <= targetMs ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const int coldPresses = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    testing::XvfbServer server;
    testing::PrivateSessionBus bus;
    if (!server.isRunning() || !bus.isRunning()) {
        std::fprintf(stderr, "needs Xvfb and dbus-daemon: %s %s\n", qPrintable(server.failure()),
                     qPrintable(bus.failure()));
        return 2;
    }
    testing::XTestKeyboard keyboard(server.display());
    bool ok = true;

    // The application runs and holds the hot key.
    {
        X11HotKeyRegistrar registrar(server.display());
        GlobalShortcutManager manager(registrar);
        std::int64_t handledAt = 0;
        const KeyboardShortcut controlShiftR{
            15, KeyboardShortcut::ModifierSet::control | KeyboardShortcut::ModifierSet::shift, {}};
        if (!manager.registerShortcut(AppShortcutKind::readSelection, controlShiftR,
                                      [&] { handledAt = steadyNanoseconds(); })) {
            std::fprintf(stderr, "the hot key could not be registered\n");
            return 2;
        }
        std::vector<double> latencies;
        for (int i = 0; i < presses; ++i) {
            handledAt = 0;
            const std::int64_t sentAt = keyboard.tap(keyR, {controlL, shiftL});
            QElapsedTimer wait;
            wait.start();
            while (!handledAt && wait.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            latencies.push_back(handledAt ? double(handledAt - sentAt) / 1e6 : 2000.0);
        }
        report("running", latencies, 20);
        ok = ok && *std::max_element(latencies.begin(), latencies.end()) <= 20;
    }

    // The application is closed: the helper starts it.
    testing::HelperWorld world;
    world.display = server.display();
    world.busAddress = bus.address();
    world.suite().setBool(QStringLiteral("closedAppShortcutsEnabled"), true);
    auto helper = world.startHelper();
    QByteArray log;
    if (!testing::waitForLog(*helper, "shortcut helper watching", log)) {
        std::fprintf(stderr, "the helper did not start: %s\n", log.constData());
        return 2;
    }
    std::vector<double> cold;
    for (int i = 0; i < coldPresses; ++i) {
        // Wait until the previous application has quit and the helper holds the key again.
        QThread::msleep(1500);
        const qint64 sentAtWall = QDateTime::currentMSecsSinceEpoch();
        keyboard.tap(keyR, {controlL, shiftL});
        QElapsedTimer wait;
        wait.start();
        while (world.outputLines().size() <= i && wait.elapsed() < 10000)
            QThread::msleep(2);
        const QStringList lines = world.outputLines();
        if (lines.size() <= i) {
            cold.push_back(10000);
            continue;
        }
        cold.push_back(double(lines.at(i).section(u' ', 2, 2).toLongLong() - sentAtWall));
    }
    report("closed", cold, 1500);
    ok = ok && *std::max_element(cold.begin(), cold.end()) <= 1500;
    testing::stop(*helper);
    return ok ? 0 : 1;
}
