#pragma once
// The idle engine's warm-up as the state's neighbours see it: read start waits for it or stops it before
// a read, the runtime unloads and the shutdown stop it, the voice worker reset starts it after a voice
// chosen while nothing plays. Read start's warm-up worker is the one there is.

#include "platform/async/Task.h"

#include <QString>

namespace vz {

class IdleEngineWarmUp {
public:
    virtual ~IdleEngineWarmUp() = default;
    // The warm-up under way, to wait for; none between warm-ups.
    virtual TaskHandle<> warmUpTask() const = 0;
    // Whether the last warm-up started was of this engine and voice.
    virtual bool warms(const QString& backendID, const QString& voiceID) const = 0;
    // Stops the warm-up under way and forgets which engine and voice it warmed.
    virtual void cancelWarmUp() = 0;
    // Starts a warm-up of the selected engine and voice unless one for them runs, or stops it when nothing
    // may be warmed.
    virtual void scheduleWarmIdleWorker() = 0;
};

} // namespace vz
