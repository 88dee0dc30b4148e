/*
 * Puts an object on a given session bus that answers as org.a11y.Bus, but late or not at all.
 * Calls arrive on the bus's thread, are counted there and handed to a thread of this class, whose
 * timer sends the reply after the delay. Callers therefore wait while the test's own thread stays
 * free.
 */
#include "platform/desktop-testing/SlowAccessibilityBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>
#include <QUuid>
#include <atomic>

namespace vz::testing {

class SlowAccessibilityBusObject final : public QDBusVirtualObject {
public:
    SlowAccessibilityBusObject(int delay, QString address) : m_delay(delay), m_address(std::move(address)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Atomic because calls() reads it from another thread.
        ++calls;
        // Any negative delay means no answer at all.
        if (m_delay < 0) {
            m_unanswered << message; // held, so that the caller waits for its own timeout
            return true;
        }
        // GetAddress gives the configured address, Get gives true for whatever property is asked,
        // and other methods an empty reply.
        QDBusMessage reply;
        if (message.member() == u"GetAddress")
            reply = message.createReply(m_address);
        else if (message.member() == u"Get")
            reply = message.createReply(QVariant::fromValue(QDBusVariant(true)));
        else
            reply = message.createReply();
        // Called on the bus's own thread: the wait runs on this object's.
        QMetaObject::invokeMethod(
            this,
            [this, connection, reply] {
                // A timer does not block, so calls that come close together each wait their own
                // delay side by side. The captured connection is const, hence the copy to send on.
                QTimer::singleShot(m_delay, this,
                                   [connection, reply] { QDBusConnection(connection).send(reply); });
            },
            Qt::QueuedConnection);
        return true;
    }

    std::atomic<int> calls = 0;

private:
    int m_delay;
    QString m_address;
    QList<QDBusMessage> m_unanswered;
};

SlowAccessibilityBus::SlowAccessibilityBus(const QString& sessionBusAddress, int delayMilliseconds,
                                           QString accessibilityBusAddress)
    : m_object(std::make_unique<SlowAccessibilityBusObject>(delayMilliseconds,
                                                            std::move(accessibilityBusAddress))),
      m_connectionName(QStringLiteral("vz-slow-a11y-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QDBusConnection connection = QDBusConnection::connectToBus(sessionBusAddress, m_connectionName);
    m_running = connection.isConnected() &&
                connection.registerVirtualObject(QStringLiteral("/org/a11y/bus"), m_object.get(),
                                                 QDBusConnection::SubPath);
    m_thread.start();
    m_object->moveToThread(&m_thread);
    // The name comes last: callers can find the service only once the object lives on the running
    // thread.
    m_running = m_running && connection.registerService(QStringLiteral("org.a11y.Bus"));
}

SlowAccessibilityBus::~SlowAccessibilityBus()
{
    // Disconnecting first stops new calls; the thread is then ended and waited for before the
    // members are destroyed. Replies still waiting on a timer are dropped.
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
}

int SlowAccessibilityBus::calls() const
{
    return m_object->calls;
}

} // namespace vz::testing
