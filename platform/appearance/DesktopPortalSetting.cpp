#include "platform/appearance/DesktopPortalSetting.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusVariant>

namespace vz {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");

// Read answers a variant, sometimes wrapped in a second variant.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopPortalSetting::DesktopPortalSetting(QString group, QString key, QObject* parent)
    : QObject(parent), m_group(std::move(group)), m_key(std::move(key))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(service, path, settings, QStringLiteral("Read"));
    read << m_group << m_key;
    // A missing portal must not hold up the first frame.
    const QDBusMessage reply = bus.call(read, QDBus::Block, 300);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariant value = unwrapped(reply.arguments().first());
        if (value.isValid())
            m_value = value;
    }
    // Only the portal's own signals: the bus matches the sender against the owner of its name.
    if (!bus.connect(service, path, settings, QStringLiteral("SettingChanged"), this,
                     SLOT(onSettingChanged(QDBusMessage))))
        qWarning("appearance: cannot watch the desktop portal's settings: %s",
                 qPrintable(bus.lastError().message()));
}

void DesktopPortalSetting::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != m_group || arguments[1].toString() != m_key)
        return;
    const QVariant value = unwrapped(arguments[2]);
    if (m_value && *m_value == value)
        return;
    m_value = value;
    emit changed();
}

} // namespace vz
