// The helper program itself, with the test's own Xvfb display, session bus and folders.

#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/notifications/DistributedNotificationCenter.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "platform/process-lock/ProcessLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace vz {
namespace {

constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1;
constexpr std::uint8_t keyR = 19 + 8;

// One user's world: private runtime, data, config folders and (optionally) a display and a bus.
struct HelperWorld {
    QTemporaryDir root;
    QString display;
    QString busAddress;

    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }
    QString output() const { return path("app-output.txt"); }
    JsonFilePreferenceStore suite() const
    {
        return JsonFilePreferenceStore(QStringLiteral("group.com.vevozozu.app.shortcuts"), path("config/vevozozu"));
    }
    QProcessEnvironment environment() const
    {
        ensurePrivateDirectory(path("run"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("VEVOZOZU_STORAGE_ROOT"), path("storage"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VZ_FAKE_APP_OUTPUT"), output());
        env.insert(QStringLiteral("VZ_FAKE_APP_LINGER_MS"), QStringLiteral("400"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), display);
        if (busAddress.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path("no-bus"));
        else
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        return env;
    }
    std::unique_ptr<QProcess> startHelper() const
    {
        auto helper = std::make_unique<QProcess>();
        helper->setProcessEnvironment(environment());
        helper->setProcessChannelMode(QProcess::MergedChannels);
        helper->start(QStringLiteral(VZ_SHORTCUT_HELPER),
                      {QStringLiteral("--main-app"), QStringLiteral(VZ_FAKE_MAIN_APPLICATION)});
        helper->waitForStarted(5000);
        return helper;
    }
    QStringList outputLines() const
    {
        QFile file(output());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// Waits for a line of the helper's log that contains `text`.
bool waitForLog(QProcess& helper, const QByteArray& text, QByteArray& seen, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!seen.contains(text)) {
        if (deadline.hasExpired() || helper.state() == QProcess::NotRunning)
            return seen.contains(text);
        helper.waitForReadyRead(100);
        seen += helper.readAll();
    }
    return true;
}

void stop(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

TEST(ShortcutHelperProgram, aSecondHelperOfTheUserEndsAtOnceAndLeavesTheVersionAlone)
{
    HelperWorld world;
    world.suite().setBool(QStringLiteral("closedAppShortcutsEnabled"), true);
    auto first = world.startHelper();
    QByteArray log;
    ASSERT_TRUE(waitForLog(*first, "shortcut helper watching", log)) << log.toStdString();
    ASSERT_EQ(world.suite().stringValue(QStringLiteral("shortcutHelperRunningVersion")).value_or(QString()).count(u'|'), 1);
    world.suite().setString(QStringLiteral("shortcutHelperRunningVersion"), QStringLiteral("marker"));

    auto second = world.startHelper();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(world.suite().stringValue(QStringLiteral("shortcutHelperRunningVersion")), u"marker");
    EXPECT_EQ(first->state(), QProcess::Running);

    // The lock goes with the process, however it ends; its file stays and blocks no one.
    first->kill();
    first->waitForFinished(5000);
    auto third = world.startHelper();
    log.clear();
    EXPECT_TRUE(waitForLog(*third, "shortcut helper watching", log)) << log.toStdString();
    stop(*third);
}

TEST(ShortcutHelperProgram, startingWithClosedAppShortcutsOffRecordsTheVersionAndEnds)
{
    HelperWorld world;
    auto helper = world.startHelper();
    ASSERT_TRUE(helper->waitForFinished(10000));
    EXPECT_EQ(helper->exitCode(), 0);
    EXPECT_TRUE(world.suite().stringValue(QStringLiteral("shortcutHelperRunningVersion")));
}

TEST(ShortcutHelperProgram, aPressWhileTheApplicationIsClosedStartsItAndHandsThePressOver)
{
    testing::ensureCoreApplication();
    testing::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "no Xvfb display could be started: " << server.failure().toStdString();
    testing::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    HelperWorld world;
    world.display = server.display();
    world.busAddress = bus.address();
    world.suite().setBool(QStringLiteral("closedAppShortcutsEnabled"), true);

    auto helper = world.startHelper();
    QByteArray log;
    ASSERT_TRUE(waitForLog(*helper, "shortcut helper watching", log)) << log.toStdString();
    testing::XTestKeyboard keyboard(server.display());

    const auto waitForLines = [&](int count) {
        QDeadlineTimer deadline(10000);
        while (world.outputLines().size() < count && !deadline.hasExpired())
            QThread::msleep(20);
        return world.outputLines().size();
    };
    keyboard.tap(keyR, {controlL, shiftL});
    ASSERT_EQ(waitForLines(1), 1) << log.toStdString();
    EXPECT_TRUE(world.outputLines().at(0).startsWith(u"readSelection ")) << world.outputLines().at(0).toStdString();

    // The application quits: the helper takes the hot keys back, and the next press starts it again.
    QByteArray more;
    ASSERT_TRUE(waitForLog(*helper, "shortcut hand-off", more));
    QThread::msleep(1500);
    keyboard.tap(keyR, {controlL, shiftL});
    ASSERT_EQ(waitForLines(2), 2) << (log + more + helper->readAll()).toStdString();
    EXPECT_TRUE(world.outputLines().at(1).startsWith(u"readSelection "));
    EXPECT_NE(world.outputLines().at(0).section(u' ', 1, 1), world.outputLines().at(1).section(u' ', 1, 1));

    // Switching closed-app shortcuts off and saying so ends the helper.
    world.suite().setBool(QStringLiteral("closedAppShortcutsEnabled"), false);
    SessionBusNotificationCenter app(bus.connect(QStringLiteral("app")));
    app.post(ShortcutSupportNotifications::helperSettingsChanged());
    EXPECT_TRUE(helper->waitForFinished(10000));
    stop(*helper);
}

} // namespace
} // namespace vz
