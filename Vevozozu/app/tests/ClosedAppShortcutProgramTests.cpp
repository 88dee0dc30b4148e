// The closed-app hand-off with the real programs: the helper holds the hot keys of a user whose
// application is not running; a press (XTest on the test's own Xvfb display) makes it write the request
// and start the application in the background, which acknowledges the request, takes it at the end of
// its start-up and runs Read Selection through the shortcut hook. The application's log line says so.

#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "platform/process-lock/ProcessLock.h"

#include "platform/core/tests/TreePaths.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1;
constexpr std::uint8_t keyR = 19 + 8;

// The processes whose environment names this storage root: the application the helper started.
QList<qint64> processesOf(const QString& storageRoot)
{
    const QByteArray marker = "VEVOZOZU_STORAGE_ROOT=" + storageRoot.toUtf8();
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        QFile exe(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !exe.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(marker) &&
            exe.readAll().startsWith(QFile::encodeName(vz::test::treePath(VEVOZOZU_PROGRAM))))
            found << pid;
    }
    return found;
}

TEST(ClosedAppShortcutProgram, APressWhileTheApplicationIsClosedStartsItAndItRunsTheRead)
{
    testing::ensureCoreApplication();
    testing::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "no Xvfb display could be started: " << server.failure().toStdString();
    testing::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();

    QTemporaryDir root;
    const auto path = [&root](const char* name) { return root.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(ensurePrivateDirectory(path("run")));
    JsonFilePreferenceStore(QStringLiteral("group.com.vevozozu.app.shortcuts"), path("config/vevozozu"))
        .setBool(QStringLiteral("closedAppShortcutsEnabled"), true);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
    env.insert(QStringLiteral("VEVOZOZU_STORAGE_ROOT"), path("storage"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));

    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(vz::test::treePath(VZ_SHORTCUT_HELPER),
                 {QStringLiteral("--main-app"), vz::test::treePath(VEVOZOZU_PROGRAM)});
    ASSERT_TRUE(helper.waitForStarted(5000));
    // Both programs write to the helper's output: the application inherits it.
    QByteArray log;
    const auto waitFor = [&](const QByteArray& text, int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        while (!log.contains(text) && !deadline.hasExpired() && helper.state() == QProcess::Running) {
            helper.waitForReadyRead(100);
            log += helper.readAll();
        }
        return log.contains(text);
    };
    ASSERT_TRUE(waitFor("shortcut helper watching", 10000)) << log.toStdString();

    // The request the helper writes, found wherever the shared storage put it.
    const auto requestFiles = [&](const QString& pattern) {
        QStringList found;
        QDirIterator it(root.path(), {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    testing::XTestKeyboard keyboard(server.display());
    keyboard.tap(keyR, {controlL, shiftL});
    ASSERT_TRUE(waitFor("shortcut hand-off kind=readSelection", 10000)) << log.toStdString();
    // Started in the background, the application acknowledges the request, then takes it at the end of
    // its start-up and runs its read: the pending file goes.
    QDeadlineTimer deadline(30000);
    bool taken = false, sawPending = false;
    while (!deadline.hasExpired() && !taken) {
        sawPending = sawPending || !requestFiles("pending-shortcut-request.json").isEmpty();
        taken = sawPending && !processesOf(path("storage")).isEmpty() &&
                requestFiles("pending-shortcut-request.json").isEmpty();
        QThread::msleep(100);
        log += helper.readAll();
    }
    EXPECT_TRUE(taken) << "application running: " << processesOf(path("storage")).size()
                       << "; files: " << requestFiles("*").join(u' ').toStdString() << "; "
                       << log.toStdString();
    // Its start-up recovers the helper's login item: the autostart entry appears. That runs beside the
    // request's intake, in either order.
    QDeadlineTimer itemDeadline(10000);
    const QString loginItem = path("config/autostart/com.vevozozu.app.ShortcutHelper.desktop");
    while (!QFile::exists(loginItem) && !itemDeadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(loginItem));
    // The helper saw the acknowledgement: it reports no failed hand-off.
    QThread::msleep(1000);
    log += helper.readAll();
    EXPECT_FALSE(log.contains("handoff")) << log.toStdString();

    // The application stays; it is ended by its id, then the helper.
    for (qint64 pid : processesOf(path("storage")))
        ::kill(pid_t(pid), SIGTERM);
    helper.terminate();
    if (!helper.waitForFinished(5000))
        helper.kill();
    QDeadlineTimer gone(5000);
    while (!processesOf(path("storage")).isEmpty() && !gone.hasExpired())
        QThread::msleep(50);
    for (qint64 pid : processesOf(path("storage")))
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace
} // namespace vz::test
