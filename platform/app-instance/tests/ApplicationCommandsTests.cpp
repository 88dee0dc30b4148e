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
#include <optional>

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
    QStringList asked, ran;
    ApplicationCommandReceiver receiver(
        instance,
        [&](const QString& command) {
            asked << command;
            return command == QLatin1String("read-clipboard");
        },
        [&](const QString& command) { ran << command; });
    ASSERT_TRUE(receiver.isListening());
    ASSERT_TRUE(instance.registerService(instanceName));

    EXPECT_EQ(give(QStringLiteral("read-clipboard")), CommandHandOff::delivered);
    EXPECT_EQ(give(QStringLiteral("format-disk")), CommandHandOff::refused);
    EXPECT_EQ(asked, (QStringList{"read-clipboard", "format-disk"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList{"read-clipboard"});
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

// A command whose work holds the instance's loop longer than the caller waits (a read of a very long text
// being laid out) is still reported as taken: the answer goes out before the work starts.
TEST_F(ApplicationCommandsTest, ACommandIsAnsweredBeforeItsWorkHoldsTheLoop)
{
    QDBusConnection instance = bus.connect(QStringLiteral("instance"));
    std::optional<std::future<CommandHandOff>> answer;
    bool answeredFirst = false;
    int runs = 0;
    ApplicationCommandReceiver receiver(
        instance, [](const QString&) { return true; },
        [&](const QString&) {
            // The work holds the loop until the caller has its answer, or well past its wait.
            ++runs;
            answeredFirst = answer->wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                            answer->get() == CommandHandOff::delivered;
        });
    ASSERT_TRUE(instance.registerService(instanceName));

    answer = std::async(std::launch::async, [] {
        return handCommandToRunningInstance(instanceName, QStringLiteral("read-clipboard"), 2000);
    });
    QElapsedTimer waited;
    waited.start();
    while (!answeredFirst && waited.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(answeredFirst) << "the caller was told the command was refused while its work ran";
}

} // namespace
} // namespace vz
