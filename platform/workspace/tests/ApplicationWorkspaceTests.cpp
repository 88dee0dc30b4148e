#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/workspace/ApplicationWorkspace.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(SessionBusWorkspace, anInstanceClaimIsSeenAsRunningLaunchedAndTerminated)
{
    testing::ensureCoreApplication();
    testing::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    // The process's session bus is this test's own from here on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    const QString app = QStringLiteral("com.vevozozu.app");
    SessionBusApplicationWorkspace workspace({});
    workspace.watchApplication(app);
    QSignalSpy launched(&workspace, &ApplicationWorkspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &ApplicationWorkspace::applicationTerminated);
    EXPECT_FALSE(workspace.isApplicationRunning(app));

    {
        QDBusConnection instance = bus.connect(QStringLiteral("instance"));
        ASSERT_TRUE(instance.interface()->registerService(app).isValid());
        ASSERT_TRUE(launched.wait(5000));
        EXPECT_EQ(launched.at(0).at(0).toString(), app);
        EXPECT_TRUE(workspace.isApplicationRunning(app));
        EXPECT_FALSE(claimApplicationInstance(app)) << "a second instance cannot claim the name";
        QDBusConnection::disconnectFromBus(instance.name());
    }
    ASSERT_TRUE(terminated.wait(5000));
    EXPECT_FALSE(workspace.isApplicationRunning(app));
    EXPECT_TRUE(claimApplicationInstance(app));
    EXPECT_TRUE(workspace.isApplicationRunning(app));
}

TEST(SessionBusWorkspace, programsAreFoundBesideUsOrOnThePathAndAFailedStartSaysWhy)
{
    testing::ensureCoreApplication();
    SessionBusApplicationWorkspace workspace({{QStringLiteral("com.example.shell"), QStringLiteral("sh")}});
    EXPECT_TRUE(workspace.applicationPath(QStringLiteral("com.example.shell")).has_value());
    EXPECT_FALSE(workspace.applicationPath(QStringLiteral("com.example.unknown")).has_value());
    QTemporaryDir dir;
    const auto started = workspace.openApplication(dir.filePath(QStringLiteral("missing")), false);
    ASSERT_FALSE(started.ok());
    EXPECT_FALSE(started.error().isEmpty());
}

} // namespace
} // namespace vz
