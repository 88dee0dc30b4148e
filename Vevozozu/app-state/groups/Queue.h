#pragma once
// The reads of the queue timeline in playing order, with the index, transport metrics and cached grouping
// that the change hook of queueItems keeps (installed by AppState, which also owns the inputs the hook
// reads from other groups).

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/QueueTransport.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>
#include <utility>

namespace vz {

class Queue : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QList<QueueItem>, queueItems, setQueueItems)

public:
    using QObject::QObject;

    // The queue's items by id, rebuilt by the hook only.
    const QHash<QUuid, QueueItem>& queueItemsByID() const { return m_queueItemsByID; }
    // None when no item of the queue has the id.
    const QueueItem* queueItem(const QUuid& id) const
    {
        const auto it = m_queueItemsByID.constFind(id);
        return it == m_queueItemsByID.cend() ? nullptr : &*it;
    }
    void setQueueItemsByID(QHash<QUuid, QueueItem> index) { m_queueItemsByID = std::move(index); }
    // What plays, what comes next and whether the timeline plays at all, rebuilt by the hook only.
    const QueueTransportMetrics& queueTransportMetrics() const { return m_queueTransportMetrics; }
    void setQueueTransportMetrics(QueueTransportMetrics metrics)
    {
        m_queueTransportMetrics = std::move(metrics);
    }

    // The live queue's grouping: dropped by the hooks, built by the next reader from what they read.
    template <typename Build> const QueueItemGrouping& liveGrouping(Build build) const
    {
        if (!m_liveGrouping)
            m_liveGrouping = build();
        return *m_liveGrouping;
    }
    void dropLiveGrouping() { m_liveGrouping.reset(); }
    bool hasLiveGrouping() const { return m_liveGrouping.has_value(); }

private:
    QHash<QUuid, QueueItem> m_queueItemsByID;
    QueueTransportMetrics m_queueTransportMetrics;
    mutable std::optional<QueueItemGrouping> m_liveGrouping;
};

} // namespace vz
