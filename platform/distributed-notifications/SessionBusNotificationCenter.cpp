#include "platform/distributed-notifications/SessionBusNotificationCenter.h"

#include "shared-identity/ProductIdentity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace vz {

namespace {

QStringList matchName(const QString& name)
{
    return {name};
}

class SessionBusObservation : public QObject, public DistributedNotificationObservation {
    Q_OBJECT
public:
    SessionBusObservation(QString name, std::optional<QString> object, std::function<void()> handler)
        : m_name(std::move(name)), m_object(std::move(object)), m_handler(std::move(handler))
    {
        m_connected = QDBusConnection::sessionBus().connect(
            QString(), SessionBusNotificationCenter::signalPath(),
            SessionBusNotificationCenter::signalInterface(), SessionBusNotificationCenter::signalName(),
            matchName(m_name), QString(), this, SLOT(deliver(QString, QString)));
    }
    ~SessionBusObservation() override
    {
        if (m_connected)
            QDBusConnection::sessionBus().disconnect(
                QString(), SessionBusNotificationCenter::signalPath(),
                SessionBusNotificationCenter::signalInterface(), SessionBusNotificationCenter::signalName(),
                matchName(m_name), QString(), this, SLOT(deliver(QString, QString)));
    }

public slots:
    void deliver(const QString& name, const QString& object)
    {
        // The bus filters by name already; the check keeps a bus without arg0 matching honest.
        if (name != m_name || (m_object && *m_object != object))
            return;
        m_handler();
    }

private:
    QString m_name;
    std::optional<QString> m_object;
    std::function<void()> m_handler;
    bool m_connected = false;
};

QString dbusRoot()
{
    return ProductIdentity::bundleIdentifierRoot;
}

} // namespace

SessionBusNotificationCenter::SessionBusNotificationCenter() = default;

QString SessionBusNotificationCenter::signalPath()
{
    return u'/' + dbusRoot().replace(u'.', u'/') + QStringLiteral("/DistributedNotifications");
}

QString SessionBusNotificationCenter::signalInterface()
{
    return dbusRoot() + QStringLiteral(".DistributedNotifications");
}

QString SessionBusNotificationCenter::signalName()
{
    return QStringLiteral("Posted");
}

bool SessionBusNotificationCenter::isConnected() const
{
    return QDBusConnection::sessionBus().isConnected();
}

bool SessionBusNotificationCenter::post(const QString& name, const std::optional<QString>& object)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(signalPath(), signalInterface(), signalName());
    signal << name << object.value_or(QString());
    if (!bus.send(signal))
        return false;
    // The bus handles one connection's messages in order: once it answers, it has the signal.
    const QDBusMessage roundTrip = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    return bus.call(roundTrip, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<DistributedNotificationObservation>
SessionBusNotificationCenter::observe(const QString& name, std::optional<QString> object,
                                      std::function<void()> handler)
{
    return std::make_unique<SessionBusObservation>(name, std::move(object), std::move(handler));
}

} // namespace vz

#include "SessionBusNotificationCenter.moc"
