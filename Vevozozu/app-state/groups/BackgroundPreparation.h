#pragma once
// Work that prepares the next item while nothing needs it yet: the look-ahead synthesis of the next
// Playlist item.

#include "Vevozozu/app-state/QueueLookaheadWork.h"
#include "platform/async/Task.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vz {

class BackgroundPreparation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The queue's look-ahead, set by it while it exists; none: nothing is prepared ahead.
    void setQueueLookahead(const QueueLookaheadWork* lookahead) { m_queueLookahead = lookahead; }
    const QueueLookaheadWork* queueLookahead() const { return m_queueLookahead; }
    // Its run, which the memory-pressure unload waits for, and the item it prepares, whose replay audio the
    // cache coordinator protects.
    TaskHandle<> queueLookaheadTask() const
    {
        return m_queueLookahead ? m_queueLookahead->lookaheadTask() : TaskHandle<>{};
    }
    std::optional<QUuid> queueLookaheadItemID() const
    {
        return m_queueLookahead ? m_queueLookahead->lookaheadItemID() : std::nullopt;
    }

private:
    const QueueLookaheadWork* m_queueLookahead = nullptr;
};

} // namespace vz
