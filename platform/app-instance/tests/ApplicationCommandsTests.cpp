// Commands handed to a running instance over a private session bus. The command is given from a thread of
// its own, as another process would give it, while this thread serves the instance.

#include "platform/app-instance/ApplicationCommands.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <future>

namespace vz {
namespace {

const QString instanceName = QStringLiteral("com.vevozozu.test.instance");

class ApplicationCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ensureCoreApplication();
        if (!bus.isRunning())
            GTEST_SKIP() << bus.failure().toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    }
    void TearDown() override { qunsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    CommandHandOff give(const QString& command)
    {
        auto answer = std::async(std::launch::async, [command] {
            return handCommandToRunningInstance(instanceName, command, 5000);
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return answer.get();
    }

    testing::PrivateSessionBus bus;
};

TEST_F(ApplicationCommandsTest, TheRunningInstanceRunsTheCommandsItKnowsAndRefusesTheOthers)
{
    QDBusConnection instance = bus.connect(QStringLiteral("instance"));
    QStringList ran;
    ApplicationCommandReceiver receiver(instance, [&](const QString& command) {
        ran << command;
        return command == QLatin1String("read-clipboard");
    });
    ASSERT_TRUE(receiver.isListening());
    ASSERT_TRUE(instance.registerService(instanceName));

    EXPECT_EQ(give(QStringLiteral("read-clipboard")), CommandHandOff::delivered);
    EXPECT_EQ(give(QStringLiteral("format-disk")), CommandHandOff::refused);
    EXPECT_EQ(ran, (QStringList{"read-clipboard", "format-disk"}));
}

TEST_F(ApplicationCommandsTest, WithoutAnInstanceOrABusTheCallerIsToldNoneRuns)
{
    EXPECT_EQ(give(QStringLiteral("read-clipboard")), CommandHandOff::noInstance);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    EXPECT_EQ(give(QStringLiteral("read-clipboard")), CommandHandOff::noInstance);
}

TEST_F(ApplicationCommandsTest, AnInstanceWithoutTheCommandObjectRefuses)
{
    QDBusConnection instance = bus.connect(QStringLiteral("older"));
    ASSERT_TRUE(instance.registerService(instanceName));
    EXPECT_EQ(give(QStringLiteral("read-clipboard")), CommandHandOff::refused);
}

} // namespace
} // namespace vz
