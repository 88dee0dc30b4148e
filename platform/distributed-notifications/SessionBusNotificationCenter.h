#pragma once
// Distributed notifications as the signal com.vevozozu.DistributedNotifications.Posted(name, object) on
// the session bus, from the path /com/vevozozu/DistributedNotifications; an absent object travels as an
// empty text. Observers ask the bus for their name only (an arg0 match), so they wake for nothing else.
// Any process of the user may post: a notification carries no data and only asks its observers to look.

#include "platform/distributed-notifications/DistributedNotificationCenter.h"

namespace vz {

class SessionBusNotificationCenter : public DistributedNotificationCenter {
public:
    // The bus of the running process ($DBUS_SESSION_BUS_ADDRESS); needs a QCoreApplication.
    SessionBusNotificationCenter();

    bool isConnected() const;
    // Returns once the bus has the signal, so a process may exit right after posting.
    bool post(const QString& name, const std::optional<QString>& object = std::nullopt) override;
    std::unique_ptr<DistributedNotificationObservation>
    observe(const QString& name, std::optional<QString> object, std::function<void()> handler) override;

    static QString signalPath();
    static QString signalInterface();
    static QString signalName();
};

} // namespace vz
