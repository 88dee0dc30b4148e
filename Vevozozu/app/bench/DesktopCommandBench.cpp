// The desktop command's hand-off to the running program, to the start of its read: the program on a private
// Xvfb display and session bus, the clipboard served by this process. Two ways in, each timed to the
// program's log line that the read action starts ("desktop shortcut command command=read-clipboard"):
//   - the hand-off over the session bus alone, as the command makes it (called from this process);
//   - "vevozozu --read-clipboard" as the desktop's shortcut runs it: a new process, its libraries loaded,
//     the hand-off, its exit (also timed to its exit).
// Target: the hand-off to a started read at most 20 ms. Each ten times after a warm-up; medians and worst.
//   vz_desktop_command_bench [runs=10]

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/app-instance/ApplicationCommands.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "shared-identity/ProductIdentity.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <future>
#include <vector>

using namespace vz;

namespace {

void print(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-52s median %7.2f ms   worst %7.2f ms\n", what, values[values.size() / 2], values.back());
}

constexpr QByteArrayView started = "command=read-clipboard";

// The log line's arrival, without the rig's polling slices: the program's standard error is read as soon as
// it has something. Whether it came within the time.
bool waitForStart(test::TrayApplicationRig& rig, qsizetype from, int timeoutMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (rig.log().indexOf(started, from) < 0) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        rig.process().waitForReadyRead(1);
        QCoreApplication::processEvents();
    }
    return true;
}

// From the call to the program's log line; the read that starts is stopped before the next run.
std::optional<double> handOffOverTheBus(test::TrayApplicationRig& rig)
{
    const qsizetype before = rig.log().size();
    QElapsedTimer clock;
    clock.start();
    auto handOff = std::async(std::launch::async, [] {
        return handCommandToRunningInstance(QString(ProductIdentity::mainBundleIdentifier),
                                            QStringLiteral("read-clipboard"));
    });
    if (!waitForStart(rig, before, 10000))
        return std::nullopt;
    const double ms = clock.nsecsElapsed() / 1e6;
    if (handOff.get() != CommandHandOff::delivered)
        return std::nullopt;
    rig.waitForLog("event=session_completed", before, 60000);
    // The program settles after a read (its History, Playlist and statistics): a press comes later.
    test::waitUntil([] { return false; }, 1000);
    return ms;
}

struct CommandRun {
    double toReadStart = 0;
    double toExit = 0;
};

std::optional<CommandRun> commandProcess(test::TrayApplicationRig& rig)
{
    const qsizetype before = rig.log().size();
    QProcess command;
    command.setProcessEnvironment(rig.environment());
    QElapsedTimer clock;
    clock.start();
    command.start(vz::test::treePath(VEVOZOZU_PROGRAM), {QStringLiteral("--read-clipboard")});
    CommandRun run;
    if (!waitForStart(rig, before, 10000))
        return std::nullopt;
    run.toReadStart = clock.nsecsElapsed() / 1e6;
    test::waitUntil([&] { return command.state() == QProcess::NotRunning; }, 10000);
    run.toExit = clock.nsecsElapsed() / 1e6;
    if (command.exitCode() != 0)
        return std::nullopt;
    rig.waitForLog("event=session_completed", before, 60000);
    // The program settles after a read (its History, Playlist and statistics): a press comes later.
    test::waitUntil([] { return false; }, 1000);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    testing::XvfbServer display(QStringLiteral("1280x800x24"));
    testing::PrivateSessionBus bus;
    if (!display.isRunning() || !bus.isRunning()) {
        std::fprintf(stderr, "no Xvfb or dbus-daemon: %s %s\n", qPrintable(display.failure()),
                     qPrintable(bus.failure()));
        return 1;
    }
    display.exportToQt();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QApplication application(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.display());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    QGuiApplication::clipboard()->setText(QStringLiteral("A short read."));

    test::TrayApplicationRig rig(bus.connect(QStringLiteral("bench")), environment,
                                 vz::test::treePath(VEVOZOZU_PROGRAM));
    if (!rig.start() || !rig.waitForTrayIcon(20000)) {
        std::fprintf(stderr, "no tray icon\n");
        return 1;
    }
    rig.waitForLog("synth_succeeded", 0, 60000);
    if (!handOffOverTheBus(rig) || !commandProcess(rig)) {
        std::fprintf(stderr, "the warm-up hand-off did not start a read\n");
        return 1;
    }
    std::vector<double> overBus, toStart, toExit;
    for (int run = 0; run < runs; ++run) {
        const auto bus = handOffOverTheBus(rig);
        const auto process = commandProcess(rig);
        if (!bus || !process) {
            std::fprintf(stderr, "run %d: no read started\n", run + 1);
            return 1;
        }
        overBus.push_back(*bus);
        toStart.push_back(process->toReadStart);
        toExit.push_back(process->toExit);
    }
    print("hand-off over the session bus to the read (<= 20)", overBus);
    print("vevozozu --read-clipboard: start to the read", toStart);
    print("vevozozu --read-clipboard: start to its exit", toExit);
    rig.quitFromMenu(10000);
    return 0;
}
