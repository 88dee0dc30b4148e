// The portal path against a fake desktop portal on a private session bus.

#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/hotkeys/detail/PortalHotKeyRegistrar.h"

#include "platform/core/tests/TreePaths.h"
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace vz {
namespace {

constexpr quint32 signature = 0x4F56584C;

HotKeyBinding binding(quint32 id, const QString& name, const QString& trigger)
{
    return {
        {signature, id}, name, QStringLiteral("Read the selection"), {27, HotKeyModifier::control, trigger}};
}

class PortalHotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ensureCoreApplication();
        qRegisterMetaType<HotKeyIdentifier>();
        qRegisterMetaType<HotKeyError>();
        bus = std::make_unique<testing::PrivateSessionBus>();
        if (!bus->isRunning())
            GTEST_SKIP() << "no private session bus: " << bus->failure().toStdString();
        portal.setStandardErrorFile(QProcess::nullDevice());
        portal.start(vz::test::treePath(VZ_FAKE_DESKTOP_PORTAL), {bus->address()});
        ASSERT_TRUE(portal.waitForStarted(5000));
        ASSERT_TRUE(portal.waitForReadyRead(5000));
        ASSERT_EQ(portal.readLine().trimmed(), "ready");
        client = bus->connect(QStringLiteral("client"));
        control = bus->connect(QStringLiteral("control"));
    }
    void TearDown() override
    {
        if (portal.state() != QProcess::NotRunning) {
            portal.kill();
            portal.waitForFinished(2000);
        }
    }
    QVariant ask(const char* member, const QVariantList& args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("com.vevozozu.test.FakePortal"),
                                                           QString::fromLatin1(member));
        call.setArguments(args);
        const QDBusMessage reply = control.call(call, QDBus::Block, 5000);
        return reply.arguments().value(0);
    }
    // Runs the loop until the condition holds, at most five seconds.
    static bool eventually(const std::function<bool()>& condition)
    {
        QDeadlineTimer deadline(5000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    std::unique_ptr<testing::PrivateSessionBus> bus;
    QProcess portal;
    QDBusConnection client{QString()};
    QDBusConnection control{QString()};
};

TEST_F(PortalHotKeys, registrationsInARowAreBoundInOneSessionAndAnActivationReachesItsIdentifier)
{
    ASSERT_TRUE(PortalHotKeyRegistrar::isAvailable(client));
    PortalHotKeyRegistrar registrar(client, QStringLiteral("com.vevozozu.app"));
    QSignalSpy presses(&registrar, &GlobalHotKeyRegistrar::pressed);
    ASSERT_TRUE(
        registrar.registerHotKey(binding(1, QStringLiteral("readSelection"), QStringLiteral("CTRL+SHIFT+r")))
            .ok());
    ASSERT_TRUE(
        registrar.registerHotKey(binding(3, QStringLiteral("ocrCapture"), QStringLiteral("CTRL+SHIFT+o")))
            .ok());

    ASSERT_TRUE(eventually([&] { return ask("Bound").toStringList().size() == 2; }));
    EXPECT_EQ(ask("Bound").toStringList(),
              (QStringList{QStringLiteral("readSelection|CTRL+SHIFT+r|Read the selection"),
                           QStringLiteral("ocrCapture|CTRL+SHIFT+o|Read the selection")}));
    EXPECT_EQ(ask("OpenSessions").toInt(), 1);
    EXPECT_EQ(ask("RegisteredApplication").toString(), u"com.vevozozu.app");

    ASSERT_TRUE(ask("Activate", {QStringLiteral("ocrCapture")}).toBool());
    ASSERT_TRUE(eventually([&] { return presses.count() == 1; }));
    EXPECT_EQ(presses.at(0).at(0).value<HotKeyIdentifier>(), (HotKeyIdentifier{signature, 3}));

    // A change opens a fresh session for the remaining set and closes the old one.
    registrar.unregisterHotKey({signature, 3});
    ASSERT_TRUE(eventually([&] { return ask("Bound").toStringList().size() == 1; }));
    EXPECT_TRUE(eventually([&] { return ask("OpenSessions").toInt() == 1; }));
    ASSERT_TRUE(ask("Activate", {QStringLiteral("ocrCapture")}).toBool());
    ASSERT_TRUE(ask("Activate", {QStringLiteral("readSelection")}).toBool());
    ASSERT_TRUE(eventually([&] { return presses.count() == 2; }));
    EXPECT_EQ(presses.at(1).at(0).value<HotKeyIdentifier>().id, 1u) << "the unbound shortcut stays silent";
}

TEST_F(PortalHotKeys, aBindingTheDesktopDeclinesIsReportedForEachShortcut)
{
    ask("SetDenyBinding", {true});
    PortalHotKeyRegistrar registrar(client, QStringLiteral("com.vevozozu.app"));
    QSignalSpy refusals(&registrar, &GlobalHotKeyRegistrar::registrationRefused);
    ASSERT_TRUE(registrar.registerHotKey(binding(1, QStringLiteral("readSelection"), {})).ok());
    ASSERT_TRUE(eventually([&] { return refusals.count() == 1; }));
    const auto error = refusals.at(0).at(1).value<HotKeyError>();
    EXPECT_EQ(error.kind, HotKeyError::Kind::refused);
    EXPECT_EQ(error.status, 2);
}

TEST_F(PortalHotKeys, aBusWithoutThePortalIsUnavailable)
{
    portal.kill();
    portal.waitForFinished(2000);
    PortalHotKeyRegistrar registrar(client, QStringLiteral("com.vevozozu.app"));
    const auto activated = registrar.activate();
    ASSERT_FALSE(activated.ok());
    EXPECT_EQ(activated.error().kind, HotKeyError::Kind::unavailable);
}

} // namespace
} // namespace vz
