#pragma once
// Notifications between the system's processes: a name and an optional object text, no payload. The
// session-bus center carries them as one D-Bus signal on the user's session bus; the in-process center
// serves tests and processes without a bus.
//
//   const QString name = QStringLiteral("com.vevozozu.browserArticleInboxDidChange");
//   auto observation = center.observe(name, std::nullopt, [] { importArticles(); });
//   center.post(name);

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

// Registered while it lives; releasing it stops further deliveries.
class DistributedNotificationObservation {
public:
    virtual ~DistributedNotificationObservation() = default;
};

class DistributedNotificationCenter {
public:
    virtual ~DistributedNotificationCenter() = default;

    // Delivered at once to every observer of the name. Returns false when the notification could not be
    // handed on (no session bus); nobody is told then.
    virtual bool post(const QString& name, const std::optional<QString>& object = std::nullopt) = 0;
    // Calls handler for each notification of this name, and of this object when one is given. The
    // handler runs on the thread that called observe(), from its event loop.
    [[nodiscard]] virtual std::unique_ptr<DistributedNotificationObservation>
    observe(const QString& name, std::optional<QString> object, std::function<void()> handler) = 0;
};

} // namespace vz
