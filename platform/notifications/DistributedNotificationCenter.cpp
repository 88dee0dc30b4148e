#include "platform/notifications/DistributedNotificationCenter.h"

#include <QDBusMessage>

namespace vz {

namespace {

const QString path = QStringLiteral("/com/vevozozu/DistributedNotifications");
const QString interface = QStringLiteral("com.vevozozu.DistributedNotifications");
const QString member = QStringLiteral("Posted");

} // namespace

SessionBusNotificationCenter::SessionBusNotificationCenter(QDBusConnection connection, QObject* parent)
    : DistributedNotificationCenter(parent), m_connection(std::move(connection))
{
}

bool SessionBusNotificationCenter::isConnected() const
{
    return m_connection.isConnected();
}

void SessionBusNotificationCenter::post(const QString& name, const QString& object)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal << name << object;
    m_connection.send(signal);
}

void SessionBusNotificationCenter::observe(const QString& name)
{
    if (m_observed.contains(name) || !m_connection.isConnected())
        return;
    // The match rule carries the name, so the bus hands us only the posts we asked for.
    if (m_connection.connect(QString(), path, interface, member, QStringList{name}, QString(), this,
                             SLOT(onPosted(QString, QString))))
        m_observed.insert(name);
}

void SessionBusNotificationCenter::onPosted(const QString& name, const QString& object)
{
    if (m_observed.contains(name))
        emit posted(name, object);
}

void InProcessNotificationCenter::post(const QString& name, const QString& object)
{
    // Delivered later, as a broadcast would be.
    QMetaObject::invokeMethod(
        this,
        [this, name, object] {
            if (m_observed.contains(name))
                emit posted(name, object);
        },
        Qt::QueuedConnection);
}

} // namespace vz
