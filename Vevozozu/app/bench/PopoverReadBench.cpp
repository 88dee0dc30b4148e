// Read Clipboard from the popover's row to the first audible sample, with a warm engine, on the running
// program as a desktop sees it: the program on a private Xvfb display and session bus, the clipboard
// served by this process, the row chosen with the keyboard. This process times the Return press to the
// program's report of its first audible sample; the program's log gives the first chunk's own synthesis
// time and its own count from the action's start. Target: click to sound at most the first chunk's
// synthesis plus 100 ms. One warm-up read, then five; medians and worst printed.

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace vz;

namespace {

void print(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-40s median %8.1f ms   worst %8.1f ms\n", what, values[values.size() / 2], values.back());
}

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number after `key=` in the first line at or after `from` that holds `marker`; -1 when there is none.
double logNumber(const QByteArray& log, qsizetype from, const char* marker, const char* key)
{
    const qsizetype at = log.indexOf(marker, from);
    if (at < 0)
        return -1;
    const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
    const auto match = QRegularExpression(QString::fromLatin1(key) + QStringLiteral("=([0-9.]+)"))
                           .match(QString::fromUtf8(line));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

struct Read {
    double clickToSoundMs = 0;
    double actionToSoundMs = 0;
    double firstChunkSynthesisMs = 0;
};

std::optional<Read> readClipboardFromPopover(test::TrayApplicationRig& rig)
{
    const qsizetype before = rig.log().size();
    const QImage idle = test::grabScreen();
    if (!rig.activateTrayIcon())
        return std::nullopt;
    test::waitForScreenChange(idle, 0.05);
    if (!rig.highlightPopoverAction(MenuBarPopoverAction::readClipboard))
        return std::nullopt;
    // A person presses Return on the row once it shows highlighted, not while the program still draws the
    // moves of the arrow keys sent a few milliseconds apart.
    test::waitUntil([] { return false; }, 300);
    const std::int64_t pressed = rig.tapKey(36); // Return
    if (!pressed)
        return std::nullopt;
    const qsizetype heard = rig.waitForLog("event=first_audible_output", before, 60000);
    const std::int64_t seen = steadyNanoseconds();
    if (heard < 0 || rig.waitForLog("event=session_completed", before, 60000) < 0)
        return std::nullopt;
    Read read;
    read.clickToSoundMs = (seen - pressed) / 1e6;
    read.actionToSoundMs = logNumber(rig.log(), before, "event=first_audible_output", "afterSeconds") * 1000;
    read.firstChunkSynthesisMs = logNumber(rig.log(), before, "chunk ready", "synthSeconds") * 1000;
    test::waitUntil([] { return false; }, 1000);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    testing::XvfbServer display(QStringLiteral("1280x800x24"));
    testing::PrivateSessionBus bus;
    if (!display.isRunning() || !bus.isRunning()) {
        std::fprintf(stderr, "no Xvfb or dbus-daemon: %s %s\n", qPrintable(display.failure()),
                     qPrintable(bus.failure()));
        return 1;
    }
    display.exportToQt();
    QApplication application(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.display());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "Reading from the clipboard starts at once. The second sentence follows it without a gap."));

    test::TrayApplicationRig rig(bus.connect(QStringLiteral("bench")), environment,
                                 vz::test::treePath(VEVOZOZU_PROGRAM));
    if (!rig.start() || !rig.waitForTrayIcon(20000)) {
        std::fprintf(stderr, "no tray icon\n");
        return 1;
    }
    // The engine warms itself shortly after start with one throwaway chunk; one read more warms the rest.
    rig.waitForLog("synth_succeeded", 0, 60000);
    if (!readClipboardFromPopover(rig)) {
        std::fprintf(stderr, "the warm-up read did not play\n");
        return 1;
    }
    std::vector<double> click, action, synthesis, overhead;
    for (int run = 0; run < 5; ++run) {
        const auto read = readClipboardFromPopover(rig);
        if (!read) {
            std::fprintf(stderr, "read %d did not play\n", run + 1);
            return 1;
        }
        click.push_back(read->clickToSoundMs);
        action.push_back(read->actionToSoundMs);
        synthesis.push_back(read->firstChunkSynthesisMs);
        overhead.push_back(read->clickToSoundMs - read->firstChunkSynthesisMs);
    }
    print("row's Return to first audible sample", click);
    print("read action's start to first audible", action);
    print("first chunk's own synthesis", synthesis);
    print("click to sound minus synthesis (<= 100)", overhead);
    rig.quitFromMenu(10000);
    return 0;
}
