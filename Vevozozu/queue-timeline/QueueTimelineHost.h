#pragma once
// What the queue timeline asks of the subsystems around it that are built apart from it: whether the idle
// reading view was rebuilt. What it tells them are QueueTimeline's signals; the replay-audio cache it holds
// itself. Also the lookahead's scheduling, which the parts above the timeline reach it through.

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class QueueTimelineHost {
public:
    virtual ~QueueTimelineHost() = default;

    // Text inspection: whether the idle player's reading request was rebuilt (the player's settling after
    // a read depends on it).
    virtual bool refreshIdleHugeReadingRequest() = 0;
};

// The background preparation of the items after the playing one.
class QueueLookaheadScheduling {
public:
    virtual ~QueueLookaheadScheduling() = default;
    virtual void startQueueLookahead() = 0;
    virtual void cancelQueueLookahead() = 0;
    virtual void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) = 0;
    // The playing item's own chunks are all prepared: the items after it may be prepared while it plays.
    virtual void allowQueueLookaheadAfter(const QUuid& itemID) = 0;
    // Its session ended or another starts: nothing may be prepared ahead until the next allowance.
    virtual void withdrawQueueLookaheadAllowance() = 0;
};

} // namespace vz
