#include "platform/appearance/SystemColorScheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace vz {
namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "appearance-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

template <class Predicate> void waitUntil(Predicate done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

TEST(SystemColorSchemeTest, portalValuesMapToPreferences)
{
    using P = SystemColorScheme::Preference;
    EXPECT_EQ(SystemColorScheme::preferenceFromPortalValue(0), P::noPreference);
    EXPECT_EQ(SystemColorScheme::preferenceFromPortalValue(1), P::dark);
    EXPECT_EQ(SystemColorScheme::preferenceFromPortalValue(2), P::light);
    EXPECT_FALSE(SystemColorScheme::preferenceFromPortalValue(7));
}

// The test runs on a private session bus with no portal on it.
TEST(SystemColorSchemeTest, withoutAPortalThereIsNoPreferenceAndNoWait)
{
    ensureApplication();
    QElapsedTimer timer;
    timer.start();
    SystemColorScheme scheme;
    EXPECT_FALSE(scheme.prefersDark());
    EXPECT_FALSE(SystemReducedMotion().reducesMotion());
    EXPECT_LT(timer.elapsed(), 2000);
}

// A portal of our own on the private bus, answering from its own thread as a real one does.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;
    bool animations = false;
public slots:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
        if (group == QLatin1String("org.gnome.desktop.interface") &&
            key == QLatin1String("enable-animations"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(animations))));
        return QDBusVariant(QVariant());
    }
signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

TEST(SystemColorSchemeTest, thePortalsSchemeIsReadAndItsChangesFollowed)
{
    ensureApplication();
    QThread thread;
    auto* portal = new FakeSettingsPortal;
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    portal->moveToThread(&thread);
    thread.start();

    SystemColorScheme scheme;
    EXPECT_EQ(scheme.prefersDark(), std::optional<bool>(true));
    SystemReducedMotion motion;
    EXPECT_TRUE(motion.reducesMotion());
    int changes = 0;
    QObject::connect(&scheme, &SystemColorScheme::changed, [&] { ++changes; });
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
    bus.send(signal);
    waitUntil([&] { return changes > 0; }, 3000);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scheme.prefersDark(), std::optional<bool>(false));

    // Animations switched back on: the motion follows, the scheme does not change.
    QDBusMessage animations = signal;
    animations.setArguments({QStringLiteral("org.gnome.desktop.interface"),
                             QStringLiteral("enable-animations"),
                             QVariant::fromValue(QDBusVariant(QVariant(true)))});
    bus.send(animations);
    waitUntil([&] { return !motion.reducesMotion(); }, 3000);
    EXPECT_FALSE(motion.reducesMotion());
    EXPECT_EQ(changes, 1);

    // Anyone else on the bus saying so changes nothing.
    QDBusMessage forged = signal;
    forged.setArguments({QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                         QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))))});
    QDBusConnection::sessionBus().send(forged);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scheme.prefersDark(), std::optional<bool>(false));

    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    QMetaObject::invokeMethod(portal, &QObject::deleteLater);
    thread.quit();
    thread.wait();
}

} // namespace
} // namespace vz

#include "SystemColorSchemeTests.moc"
