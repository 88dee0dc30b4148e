#include "platform/appearance/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vz {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// Read answers a variant, sometimes wrapped in a second variant.
uint unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}

} // namespace

SystemColorScheme::SystemColorScheme(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(service, path, settings, QStringLiteral("Read"));
    read << group << key;
    // A missing portal must not hold up the first frame.
    const QDBusMessage reply = bus.call(read, QDBus::Block, 300);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_preference = preferenceFromPortalValue(unwrapped(reply.arguments().first()));
    // Only the portal's own signals: the bus matches the sender against the owner of its name.
    if (!bus.connect(service, path, settings, QStringLiteral("SettingChanged"), this,
                     SLOT(onSettingChanged(QDBusMessage))))
        qWarning("appearance: cannot watch the desktop portal's settings: %s", qPrintable(bus.lastError().message()));
}

std::optional<bool> SystemColorScheme::prefersDark() const
{
    if (!m_preference || *m_preference == Preference::noPreference)
        return std::nullopt;
    return *m_preference == Preference::dark;
}

std::optional<SystemColorScheme::Preference> SystemColorScheme::preferenceFromPortalValue(uint value)
{
    switch (value) {
    case 0: return Preference::noPreference;
    case 1: return Preference::dark;
    case 2: return Preference::light;
    default: return std::nullopt;
    }
}

void SystemColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != group || arguments[1].toString() != key)
        return;
    const auto preference = preferenceFromPortalValue(unwrapped(arguments[2]));
    if (preference == m_preference)
        return;
    m_preference = preference;
    emit changed();
}

} // namespace vz
