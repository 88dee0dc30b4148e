#pragma once
// The reset of an engine's workers after a voice chosen while nothing plays, as the state's neighbours see
// it: read start waits for it before a read, a new engine and a paused read's change outdate it. The
// voices' worker reset is the one there is.

#include "platform/async/Task.h"

namespace vz {

class VoiceWorkerResetting {
public:
    virtual ~VoiceWorkerResetting() = default;
    // The reset under way (or the last one cancelled, until it ends), to wait for; none when none ran.
    virtual TaskHandle<> resetTask() const = 0;
    // Cancels the reset under way, which then warms nothing; a new engine keeps its handle to wait for.
    virtual void cancelReset() = 0;
    // The same, and the handle goes: nothing is waited for.
    virtual void dropReset() = 0;
};

} // namespace vz
