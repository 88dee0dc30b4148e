#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vz;

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "vz_distributed_notifications_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

struct CenterKind {
    const char* name;
    std::function<std::unique_ptr<DistributedNotificationCenter>()> make;
    friend void PrintTo(const CenterKind& kind, std::ostream* out) { *out << kind.name; }
};

class NotificationCenters : public ::testing::TestWithParam<CenterKind> {
protected:
    void SetUp() override
    {
        app();
        center = GetParam().make();
        // A sentinel posted last: once it arrives, everything posted before it has been delivered.
        sentinel = center->observe(QStringLiteral("test.sentinel"), std::nullopt, [this] { ++sentinels; });
    }

    void settle()
    {
        const int wanted = sentinels + 1;
        ASSERT_TRUE(center->post(QStringLiteral("test.sentinel")));
        QElapsedTimer timer;
        timer.start();
        while (sentinels < wanted && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_EQ(sentinels, wanted) << "the sentinel never arrived";
    }

    std::unique_ptr<DistributedNotificationCenter> center;
    std::unique_ptr<DistributedNotificationObservation> sentinel;
    int sentinels = 0;
};

} // namespace

TEST_P(NotificationCenters, DeliversByNameAndObject)
{
    int anyObject = 0, oneObject = 0;
    const auto any = center->observe(QStringLiteral("test.changed"), std::nullopt, [&] { ++anyObject; });
    const auto one = center->observe(QStringLiteral("test.changed"), QStringLiteral("com.vevozozu.app"),
                                     [&] { ++oneObject; });

    ASSERT_TRUE(center->post(QStringLiteral("test.changed")));
    ASSERT_TRUE(center->post(QStringLiteral("test.changed"), QStringLiteral("com.vevozozu.app")));
    ASSERT_TRUE(center->post(QStringLiteral("test.changed"), QStringLiteral("another")));
    ASSERT_TRUE(center->post(QStringLiteral("test.other"), QStringLiteral("com.vevozozu.app")));
    settle();
    EXPECT_EQ(anyObject, 3);
    EXPECT_EQ(oneObject, 1);
}

TEST_P(NotificationCenters, AReleasedObservationHearsNothingMore)
{
    int heard = 0;
    auto observation = center->observe(QStringLiteral("test.changed"), std::nullopt, [&] { ++heard; });
    ASSERT_TRUE(center->post(QStringLiteral("test.changed")));
    settle();
    EXPECT_EQ(heard, 1);
    observation.reset();
    ASSERT_TRUE(center->post(QStringLiteral("test.changed")));
    settle();
    EXPECT_EQ(heard, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotificationCenters,
    ::testing::Values(CenterKind{"InProcess", [] { return std::make_unique<InProcessNotificationCenter>(); }},
                      CenterKind{"SessionBus",
                                 [] { return std::make_unique<SessionBusNotificationCenter>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionBusNotificationCenter, ReachesAnotherConnectionOnTheBus)
{
    app();
    // A second connection stands for another process.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    ASSERT_TRUE(other.isConnected()) << "the test needs a session bus (dbus-run-session)";
    SessionBusNotificationCenter center;
    ASSERT_TRUE(center.isConnected());
    int heard = 0;
    const auto observation = center.observe(QStringLiteral("com.vevozozu.browserArticleInboxDidChange"),
                                            std::nullopt, [&] { ++heard; });
    QDBusMessage signal = QDBusMessage::createSignal(SessionBusNotificationCenter::signalPath(),
                                                     SessionBusNotificationCenter::signalInterface(),
                                                     SessionBusNotificationCenter::signalName());
    // The raw signal, as any other client of the bus would send it.
    signal << QStringLiteral("com.vevozozu.browserArticleInboxDidChange") << QString();
    ASSERT_TRUE(other.send(signal));
    QElapsedTimer timer;
    timer.start();
    while (heard == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(SessionBusNotificationCenter::signalPath(),
              QStringLiteral("/com/vevozozu/DistributedNotifications"));
    EXPECT_EQ(SessionBusNotificationCenter::signalInterface(),
              QStringLiteral("com.vevozozu.DistributedNotifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}
