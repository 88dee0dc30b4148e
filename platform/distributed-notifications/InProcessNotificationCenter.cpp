#include "platform/distributed-notifications/InProcessNotificationCenter.h"

namespace vz {

struct InProcessNotificationCenter::Registry {
    struct Observer {
        quint64 id;
        QString name;
        std::optional<QString> object;
        std::function<void()> handler;
    };
    mutable std::mutex lock;
    quint64 nextID = 1;
    std::vector<Observer> observers;
    QList<Posted> posted;
};

namespace {

class InProcessObservation : public DistributedNotificationObservation {
public:
    InProcessObservation(std::weak_ptr<InProcessNotificationCenter::Registry> registry, quint64 id)
        : m_registry(std::move(registry)), m_id(id)
    {
    }
    ~InProcessObservation() override
    {
        const auto registry = m_registry.lock();
        if (!registry)
            return;
        std::lock_guard guard(registry->lock);
        std::erase_if(registry->observers, [this](const auto& o) { return o.id == m_id; });
    }

private:
    std::weak_ptr<InProcessNotificationCenter::Registry> m_registry;
    quint64 m_id;
};

} // namespace

InProcessNotificationCenter::InProcessNotificationCenter() : m_registry(std::make_shared<Registry>()) {}

InProcessNotificationCenter::~InProcessNotificationCenter() = default;

bool InProcessNotificationCenter::post(const QString& name, const std::optional<QString>& object)
{
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard guard(m_registry->lock);
        m_registry->posted.push_back({name, object});
        for (const auto& o : m_registry->observers)
            if (o.name == name && (!o.object || o.object == object.value_or(QString())))
                handlers.push_back(o.handler);
    }
    // Outside the lock: a handler may observe or release.
    for (const auto& handler : handlers)
        handler();
    return true;
}

std::unique_ptr<DistributedNotificationObservation>
InProcessNotificationCenter::observe(const QString& name, std::optional<QString> object,
                                     std::function<void()> handler)
{
    std::lock_guard guard(m_registry->lock);
    const quint64 id = m_registry->nextID++;
    m_registry->observers.push_back({id, name, std::move(object), std::move(handler)});
    return std::make_unique<InProcessObservation>(m_registry, id);
}

QList<InProcessNotificationCenter::Posted> InProcessNotificationCenter::posted() const
{
    std::lock_guard guard(m_registry->lock);
    return m_registry->posted;
}

} // namespace vz
