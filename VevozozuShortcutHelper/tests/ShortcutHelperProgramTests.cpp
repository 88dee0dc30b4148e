// The helper program itself, with the test's own Xvfb display, session bus and folders.

#include "VevozozuShortcutHelper/tests/HelperWorld.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"

#include <QDBusMessage>

#include <QThread>
#include <gtest/gtest.h>

namespace vz {
namespace {

constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1;
constexpr std::uint8_t keyR = 19 + 8;

using testing::HelperWorld;
using testing::stop;
using testing::waitForLog;

TEST(ShortcutHelperProgram, aSecondHelperOfTheUserEndsAtOnceAndLeavesTheVersionAlone)
{
    HelperWorld world;
    world.suite().setBool(QStringLiteral("closedAppShortcutsEnabled"), true);
    auto first = world.startHelper();
    QByteArray log;
    ASSERT_TRUE(waitForLog(*first, "shortcut helper watching", log)) << log.toStdString();
    ASSERT_EQ(world.suite()
                  .stringValue(QStringLiteral("shortcutHelperRunningVersion"))
                  .value_or(QString())
                  .count(u'|'),
              1);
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
    EXPECT_TRUE(world.outputLines().at(0).startsWith(u"readSelection "))
        << world.outputLines().at(0).toStdString();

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
    QDBusMessage posted = QDBusMessage::createSignal(SessionBusNotificationCenter::signalPath(),
                                                     SessionBusNotificationCenter::signalInterface(),
                                                     SessionBusNotificationCenter::signalName());
    posted << ShortcutSupportNotifications::helperSettingsChanged() << QString();
    ASSERT_TRUE(bus.connect(QStringLiteral("app")).send(posted));
    EXPECT_TRUE(helper->waitForFinished(10000));
    stop(*helper);
}

} // namespace
} // namespace vz
