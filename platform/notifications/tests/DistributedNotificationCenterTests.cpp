#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/notifications/DistributedNotificationCenter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(SessionBusNotifications, aPostReachesEveryObserverOfItsNameAndNoOneElse)
{
    testing::ensureCoreApplication();
    testing::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    SessionBusNotificationCenter app(bus.connect(QStringLiteral("app")));
    SessionBusNotificationCenter helper(bus.connect(QStringLiteral("helper")));
    SessionBusNotificationCenter other(bus.connect(QStringLiteral("other")));
    ASSERT_TRUE(app.isConnected());
    helper.observe(QStringLiteral("com.vevozozu.shortcutsChanged"));
    helper.observe(QStringLiteral("com.vevozozu.shortcutsChanged"));
    other.observe(QStringLiteral("com.vevozozu.browserArticleInboxDidChange"));
    QSignalSpy heard(&helper, &DistributedNotificationCenter::posted);
    QSignalSpy otherHeard(&other, &DistributedNotificationCenter::posted);

    app.post(QStringLiteral("com.vevozozu.shortcutHelperSettingsChanged"));
    app.post(QStringLiteral("com.vevozozu.shortcutsChanged"), QStringLiteral("com.vevozozu.app"));
    ASSERT_TRUE(heard.wait(5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(heard.count(), 1) << "observing twice delivers once; other names are not delivered";
    EXPECT_EQ(heard.at(0).at(0).toString(), u"com.vevozozu.shortcutsChanged");
    EXPECT_EQ(heard.at(0).at(1).toString(), u"com.vevozozu.app");
    EXPECT_EQ(otherHeard.count(), 0);
}

TEST(InProcessNotifications, postsArriveLaterAndOnlyForObservedNames)
{
    testing::ensureCoreApplication();
    InProcessNotificationCenter center;
    center.observe(QStringLiteral("a"));
    QSignalSpy heard(&center, &DistributedNotificationCenter::posted);
    center.post(QStringLiteral("b"));
    center.post(QStringLiteral("a"));
    EXPECT_EQ(heard.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.at(0).at(0).toString(), u"a");
}

} // namespace
} // namespace vz
