#pragma once
// A notification center inside one process: a post calls the matching observers at once, on the
// posting thread. Posts are recorded for tests.

#include "platform/distributed-notifications/DistributedNotificationCenter.h"

#include <QList>
#include <mutex>
#include <vector>

namespace vz {

class InProcessNotificationCenter : public DistributedNotificationCenter {
public:
    struct Posted {
        QString name;
        std::optional<QString> object;
        bool operator==(const Posted&) const = default;
    };

    InProcessNotificationCenter();
    ~InProcessNotificationCenter() override;

    bool post(const QString& name, const std::optional<QString>& object = std::nullopt) override;
    std::unique_ptr<DistributedNotificationObservation>
    observe(const QString& name, std::optional<QString> object, std::function<void()> handler) override;

    QList<Posted> posted() const;

    struct Registry;

private:
    std::shared_ptr<Registry> m_registry;
};

} // namespace vz
