#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/workspace/ApplicationWorkspace.h"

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
    const QString app = QStringLiteral("com.vevozozu.app");
    SessionBusApplicationWorkspace workspace(bus.connect(QStringLiteral("helper")), {});
    workspace.watchApplication(app);
    QSignalSpy launched(&workspace, &ApplicationWorkspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &ApplicationWorkspace::applicationTerminated);
    EXPECT_FALSE(workspace.isApplicationRunning(app));

    {
        QDBusConnection instance = bus.connect(QStringLiteral("instance"));
        ASSERT_TRUE(claimApplicationInstance(instance, app));
        EXPECT_FALSE(claimApplicationInstance(bus.connect(QStringLiteral("second")), app))
            << "a second instance cannot claim the name";
        ASSERT_TRUE(launched.wait(5000));
        EXPECT_EQ(launched.at(0).at(0).toString(), app);
        EXPECT_TRUE(workspace.isApplicationRunning(app));
        QDBusConnection::disconnectFromBus(instance.name());
    }
    ASSERT_TRUE(terminated.wait(5000));
    EXPECT_FALSE(workspace.isApplicationRunning(app));
}

TEST(SessionBusWorkspace, programsAreFoundBesideUsOrOnThePathAndAFailedStartSaysWhy)
{
    testing::ensureCoreApplication();
    SessionBusApplicationWorkspace workspace(QDBusConnection(QString()),
                                             {{QStringLiteral("com.example.shell"), QStringLiteral("sh")}});
    EXPECT_TRUE(workspace.applicationPath(QStringLiteral("com.example.shell")).has_value());
    EXPECT_FALSE(workspace.applicationPath(QStringLiteral("com.example.unknown")).has_value());
    QTemporaryDir dir;
    const auto started = workspace.openApplication(dir.filePath(QStringLiteral("missing")));
    ASSERT_FALSE(started.ok());
    EXPECT_FALSE(started.error().isEmpty());
    EXPECT_FALSE(workspace.isApplicationRunning(QStringLiteral("com.example.shell"))) << "no bus, nothing runs";
}

} // namespace
} // namespace vz
