// The desktop's answers as the layer reads them, against a fake accessibility bus and portal served from
// a thread of the test on a private session bus.

#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/SlowAccessibilityBus.h"
#include "platform/privacy-access/AccessibilityBusProbe.h"
#include "platform/privacy-access/DesktopPrivacyAccess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace vz {
namespace {

// Answers Properties.Get/Set of org.a11y.Status.IsEnabled and Get of the Screenshot portal's version.
class FakeDesktop final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const auto args = message.arguments();
        const QString interface = args.value(0).toString();
        if (message.member() == u"Get" && interface == DesktopPrivacyAccess::accessibilityStatusInterface)
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(enabled.load()))));
        if (message.member() == u"Set" && interface == DesktopPrivacyAccess::accessibilityStatusInterface) {
            enabled = qvariant_cast<QDBusVariant>(args.value(2)).variant().toBool() && !refuseEnabling;
            return connection.send(message.createReply());
        }
        if (message.member() == u"Get" && interface == DesktopPrivacyAccess::screenshotInterface)
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(2)))));
        return connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("unknown")));
    }
    std::atomic<bool> enabled = false;
    std::atomic<bool> refuseEnabling = false;
};

class DesktopPrivacyAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << bus.failure().toStdString();
        thread.start();
    }
    void TearDown() override
    {
        thread.quit();
        thread.wait();
    }
    // Serves the fake under the given names from the thread.
    void serve(const QStringList& services, const QString& path)
    {
        QDBusConnection server = bus.connect(QStringLiteral("fake-desktop-") + path);
        ASSERT_TRUE(server.registerVirtualObject(path, &fake, QDBusConnection::SubPath));
        if (fake.thread() != &thread)
            fake.moveToThread(&thread);
        for (const QString& service : services)
            ASSERT_TRUE(server.registerService(service));
    }
    DesktopPrivacyAccess access(DesktopSessionType session)
    {
        return DesktopPrivacyAccess(session, bus.connect(QStringLiteral("client")));
    }

    testing::PrivateSessionBus bus;
    QThread thread;
    FakeDesktop fake;
};

TEST_F(DesktopPrivacyAccessTest, accessibilityFollowsTheBusStatusAndThePromptSwitchesItOn)
{
    serve({DesktopPrivacyAccess::accessibilityBusService}, DesktopPrivacyAccess::accessibilityBusPath);
    auto a = access(DesktopSessionType::x11);
    EXPECT_FALSE(a.isAccessibilityTrusted(false));
    EXPECT_FALSE(fake.enabled);
    EXPECT_TRUE(a.isAccessibilityTrusted(true));
    EXPECT_TRUE(fake.enabled);
    EXPECT_TRUE(a.isAccessibilityTrusted(false));
}

TEST_F(DesktopPrivacyAccessTest, aRefusedSwitchStaysUntrusted)
{
    fake.refuseEnabling = true;
    serve({DesktopPrivacyAccess::accessibilityBusService}, DesktopPrivacyAccess::accessibilityBusPath);
    EXPECT_FALSE(access(DesktopSessionType::wayland).isAccessibilityTrusted(true));
}

TEST_F(DesktopPrivacyAccessTest, screenCaptureIsFreeOnX11AndThroughThePortalOnWayland)
{
    EXPECT_TRUE(access(DesktopSessionType::x11).screenCaptureAccessAvailable());
    auto wayland = access(DesktopSessionType::wayland);
    serve({DesktopPrivacyAccess::portalService}, DesktopPrivacyAccess::portalPath);
    EXPECT_TRUE(wayland.screenCaptureAccessAvailable());
    EXPECT_TRUE(wayland.requestScreenCaptureAccess());
    EXPECT_FALSE(wayland.openScreenCaptureSettings());
}

// A wlroots session whose portal has no Screenshot: without the compositor's screen copy there is no
// capture; with it, capture needs no portal.
TEST_F(DesktopPrivacyAccessTest, aWaylandSessionWithoutThePortalCapturesOnlyThroughTheCompositorsScreenCopy)
{
    auto wayland = access(DesktopSessionType::wayland);
    EXPECT_FALSE(wayland.screenCaptureAccessAvailable());
    EXPECT_FALSE(wayland.requestScreenCaptureAccess());
    wayland.setCapturesScreenItself(true);
    EXPECT_TRUE(wayland.screenCaptureAccessAvailable());
    EXPECT_TRUE(wayland.requestScreenCaptureAccess());
}

// Read Selection checks the status several times: a bus that hangs makes the first check wait a moment,
// not every one, and a bus that lags is believed once its answer comes.
TEST(DesktopPrivacyAccessSlowBusTest, aHungOrLateStatusIsWaitedForOnceAndALateAnswerCounts)
{
    struct Case {
        const char* name;
        int delay;
        bool laterTrusted;
    };
    for (const Case& c : {Case{"never answers", testing::SlowAccessibilityBus::never, false},
                          Case{"answers late", 1500, true}}) {
        SCOPED_TRACE(c.name);
        testing::PrivateSessionBus bus(testing::PrivateSessionBus::Services::none);
        ASSERT_TRUE(bus.isRunning()) << bus.failure().toStdString();
        testing::SlowAccessibilityBus accessibility(bus.address(), c.delay);
        ASSERT_TRUE(accessibility.isRunning());
        DesktopPrivacyAccess access(DesktopSessionType::wayland, bus.connect(QStringLiteral("client")));
        QElapsedTimer clock;
        clock.start();
        for (int check = 0; check < 6; ++check)
            EXPECT_FALSE(access.isAccessibilityTrusted(check % 2 == 1));
        // Each check on its own would wait for the call's timeout: six of them well past this.
        EXPECT_LT(clock.elapsed(), 4000);
        // The one call that gave up, and the wait for its late answer.
        EXPECT_LE(accessibility.calls(), 2);
        // The answer that came late is the one a later check gives (the bus is asked anew after it).
        bool trusted = false;
        QElapsedTimer answered;
        answered.start();
        while (!(trusted = access.isAccessibilityTrusted(false)) && answered.elapsed() < 3000)
            QThread::msleep(50);
        EXPECT_EQ(trusted, c.laterTrusted);
    }
}

TEST(DesktopPrivacyAccessSlowBusTest, noAccessibilityBusIsUntrustedAtOnce)
{
    testing::PrivateSessionBus bus(testing::PrivateSessionBus::Services::none);
    ASSERT_TRUE(bus.isRunning()) << bus.failure().toStdString();
    DesktopPrivacyAccess access(DesktopSessionType::x11, bus.connect(QStringLiteral("client")));
    EXPECT_FALSE(access.isAccessibilityTrusted(false));
    EXPECT_FALSE(access.isAccessibilityTrusted(true));
}

// Asked before the application exists: only a bus that owns the accessibility name and does not answer
// counts as hung; no bus, and a bus without that name, are absent; a prompt answer is an answer.
TEST(AccessibilityBusProbeTest, OnlyAnOwnedNameThatDoesNotAnswerInTimeIsHung)
{
    struct Case {
        const char* name;
        bool sessionBus;
        std::optional<int> delay; // the accessibility bus's answer delay; none: nothing owns its name
        AccessibilityBusAnswer answer;
    };
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    for (const Case& c :
         {Case{"no session bus", false, std::nullopt, AccessibilityBusAnswer::absent},
          Case{"no accessibility bus", true, std::nullopt, AccessibilityBusAnswer::absent},
          Case{"answers at once", true, 0, AccessibilityBusAnswer::answered},
          Case{"answers late", true, 4000, AccessibilityBusAnswer::hung},
          Case{"never answers", true, testing::SlowAccessibilityBus::never, AccessibilityBusAnswer::hung}}) {
        SCOPED_TRACE(c.name);
        testing::PrivateSessionBus bus(testing::PrivateSessionBus::Services::none);
        ASSERT_TRUE(bus.isRunning()) << bus.failure().toStdString();
        std::optional<testing::SlowAccessibilityBus> accessibility;
        if (c.delay) {
            accessibility.emplace(bus.address(), *c.delay);
            ASSERT_TRUE(accessibility->isRunning());
            // Its name is taken from its own thread: the probe asks once the bus knows the owner.
            const QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));
            QElapsedTimer owned;
            owned.start();
            while (!watcher.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")) &&
                   owned.elapsed() < 5000)
                QThread::msleep(10);
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                c.sessionBus ? bus.address().toUtf8() : QByteArray("unix:path=/nonexistent/bus"));
        // A budget a loaded machine meets for a prompt answer, well below the late one.
        EXPECT_EQ(probeAccessibilityBus(std::chrono::milliseconds(1500)), c.answer);
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

} // namespace
} // namespace vz

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
