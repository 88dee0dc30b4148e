#pragma once
// Broadcasts between our processes: a name and an optional object text, no payload. On the session bus
// each post is the signal com.vevozozu.DistributedNotifications.Posted(name, object) on
// /com/vevozozu/DistributedNotifications; observers match on the name, so they wake only for theirs.

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

namespace vz {

class DistributedNotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DistributedNotificationCenter() override = default;

    virtual void post(const QString& name, const QString& object = {}) = 0;
    // Delivers posts of `name` through posted() from now on; observing twice changes nothing.
    virtual void observe(const QString& name) = 0;

signals:
    // On the thread the center lives on.
    void posted(const QString& name, const QString& object);
};

class SessionBusNotificationCenter final : public DistributedNotificationCenter {
    Q_OBJECT
public:
    explicit SessionBusNotificationCenter(QDBusConnection connection = QDBusConnection::sessionBus(),
                                          QObject* parent = nullptr);

    // False without a bus: posts then go nowhere and nothing is delivered.
    bool isConnected() const;
    void post(const QString& name, const QString& object = {}) override;
    void observe(const QString& name) override;

private slots:
    void onPosted(const QString& name, const QString& object);

private:
    QDBusConnection m_connection;
    QSet<QString> m_observed;
};

// Within one process: tests, and the fallback without a bus.
class InProcessNotificationCenter final : public DistributedNotificationCenter {
    Q_OBJECT
public:
    using DistributedNotificationCenter::DistributedNotificationCenter;
    void post(const QString& name, const QString& object = {}) override;
    void observe(const QString& name) override { m_observed.insert(name); }

private:
    QSet<QString> m_observed;
};

} // namespace vz
