// Read Clipboard to the first sample the sound server played: the running program on a private Xvfb
// display and session bus, playing through a sound server of the bench's own (PulseAudio; with
// --pipewire PipeWire's PulseAudio layer) whose null sink's monitor this process records. The popover's
// Read Clipboard row is chosen with the keyboard; from the Return press this process times the first
// audible sample on the monitor and the program's own first-audible report, and reads the first chunk's
// synthesis time from the program's log. One warm-up read, then five; medians and worst printed.
//
//   vz_read_clipboard_sound_bench [--pipewire] [--random-networks] [reads]
//
// --random-networks runs the speech service on a copy of the default payload whose two models are the
// full-size LibTorch networks on random weights, so synthesis costs what it does with the real model.

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "bench/ProcessorLevel.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/sound-testing/MonitorRecorder.h"
#include "platform/sound-testing/SoundServer.h"
#include "tindrel-native-support/KestrineIdentity.h"
#ifdef VZ_BENCH_RANDOM_NETWORKS
#include "bench/KokoroRandomPayload.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace vz;
using Clock = std::chrono::steady_clock;

namespace {

void print(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-46s median %8.1f ms   worst %8.1f ms\n", what, values[values.size() / 2], values.back());
}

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

QString logText(const QByteArray& log, qsizetype from, const char* marker, const char* key)
{
    const qsizetype at = log.indexOf(marker, from);
    if (at < 0)
        return {};
    const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
    const qsizetype k = line.indexOf(QByteArray(key) + '=');
    return k < 0 ? QString() : QString::fromUtf8(line.mid(k + qsizetype(qstrlen(key)) + 1));
}

struct Read {
    double pressToMonitorMs = 0;
    double pressToReportMs = 0;
    double firstChunkSynthesisMs = 0;
};

std::optional<Read> readClipboard(test::TrayApplicationRig& rig, const testing::MonitorRecorder& monitor)
{
    const qsizetype before = rig.log().size();
    const std::size_t recordedBefore = monitor.size();
    const QImage idle = test::grabScreen();
    if (!rig.activateTrayIcon())
        return std::nullopt;
    test::waitForScreenChange(idle, 0.05);
    const std::int64_t pressed = rig.choosePopoverAction(MenuBarPopoverAction::readClipboard);
    if (!pressed)
        return std::nullopt;
    const qsizetype reported = rig.waitForLog("event=first_audible_output", before, 600000);
    const std::int64_t reportSeen = Clock::now().time_since_epoch().count();
    if (reported < 0 || rig.waitForLog("event=session_completed", before, 600000) < 0)
        return std::nullopt;
    const auto hit = monitor.firstAbove(0.001f, recordedBefore);
    if (!hit)
        return std::nullopt;
    Read read;
    const auto pressedAt = Clock::time_point(Clock::duration(pressed));
    read.pressToMonitorMs = std::chrono::duration<double, std::milli>(hit->playedAt - pressedAt).count();
    read.pressToReportMs = double(reportSeen - pressed) / 1e6;
    read.firstChunkSynthesisMs = logNumber(rig.log(), before, "chunk ready", "synthSeconds") * 1000;
    test::waitUntil([] { return false; }, 1000);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool pipeWire = false, randomNetworks = false;
    int reads = 5;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--pipewire")
            pipeWire = true;
        else if (arg == "--random-networks")
            randomNetworks = true;
        else
            reads = std::max(1, arg.toInt());
    }
    testing::XvfbServer display(QStringLiteral("1280x800x24"));
    testing::PrivateSessionBus bus;
    if (!display.isRunning() || !bus.isRunning()) {
        std::fprintf(stderr, "no Xvfb or dbus-daemon: %s %s\n", qPrintable(display.failure()),
                     qPrintable(bus.failure()));
        return 1;
    }
    testing::SoundServer server(pipeWire ? testing::SoundServer::Kind::pipeWire
                                         : testing::SoundServer::Kind::pulseAudio);
    if (!server.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.failure()));
        return 1;
    }
    testing::MonitorRecorder monitor(server.pulseServer(), testing::SoundServer::monitorName());
    if (!monitor.isRecording()) {
        std::fprintf(stderr, "%s\n", qPrintable(monitor.failure()));
        return 1;
    }
    display.exportToQt();
    QApplication application(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.display());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("PULSE_SERVER"), server.pulseServer());
    QTemporaryDir networks;
    if (randomNetworks) {
#ifdef VZ_BENCH_RANDOM_NETWORKS
        QString error;
        if (!bench::writeRandomKokoroPayload(vz::test::treePath(VZ_TEST_PAYLOAD_ROOT) +
                                                 QStringLiteral("/TindrelNativeAssets/model.tindrel-vell"),
                                             networks.path(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        environment.insert(KestrineIdentity::resourceRootOverrideVariable(), networks.path());
#else
        std::fprintf(stderr, "--random-networks needs a build with LibTorch\n");
        return 1;
#endif
    }
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "Reading from the clipboard starts at once. The second sentence follows it without a gap."));

    test::TrayApplicationRig rig(bus.connect(QStringLiteral("bench")), environment,
                                 vz::test::treePath(VEVOZOZU_PROGRAM));
    if (!rig.start() || !rig.waitForTrayIcon(20000)) {
        std::fprintf(stderr, "no tray icon\n");
        return 1;
    }
    rig.waitForLog("synth_succeeded", 0, 600000);
    const auto warm = readClipboard(rig, monitor);
    if (!warm) {
        std::fprintf(stderr, "the warm-up read did not reach the monitor\n");
        return 1;
    }
    // The program inherits this process's environment, so its level is this one's.
    std::printf("%s, %s networks, %s\n", qPrintable(testing::SoundServer::name(server.kind())),
                randomNetworks ? "full-size" : "test-model", processorLevel().constData());
    std::printf("output: %s\n", qPrintable(logText(rig.log(), 0, "event=audio_output_started", "output")));
    std::vector<double> monitorMs, reportMs, synthesisMs, overheadMs;
    for (int run = 0; run < reads; ++run) {
        const auto read = readClipboard(rig, monitor);
        if (!read) {
            std::fprintf(stderr, "read %d did not reach the monitor\n", run + 1);
            return 1;
        }
        monitorMs.push_back(read->pressToMonitorMs);
        reportMs.push_back(read->pressToReportMs);
        synthesisMs.push_back(read->firstChunkSynthesisMs);
        overheadMs.push_back(read->pressToMonitorMs - read->firstChunkSynthesisMs);
    }
    print("Return to the first sample on the monitor", monitorMs);
    print("Return to the program's first-audible report", reportMs);
    print("first chunk's own synthesis", synthesisMs);
    print("monitor sample minus synthesis", overheadMs);
    rig.quitFromMenu(10000);
    return 0;
}
