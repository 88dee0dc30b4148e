#pragma once
// The queue's look-ahead as the state's neighbours see it: the memory-pressure unload waits for its run,
// the timeline and the replay cache's coordinator ask which item it prepares. The queue timeline's
// look-ahead is the one there is.

#include "platform/async/Task.h"

#include <QUuid>
#include <optional>

namespace vz {

class QueueLookaheadWork {
public:
    virtual ~QueueLookaheadWork() = default;
    // The run under way; none between runs.
    virtual TaskHandle<> lookaheadTask() const = 0;
    // The item being prepared ahead; none when it prepares nothing.
    virtual std::optional<QUuid> lookaheadItemID() const = 0;
};

} // namespace vz
