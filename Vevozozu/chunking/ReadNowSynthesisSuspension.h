#pragma once
// Holds the chunk submissions of a paused session while the engine runtime may be unloaded.
// A session is identified by its generation token. Main thread only.

#include "platform/async/Awaitables.h"

#include <QUuid>

namespace vz {

class ReadNowSynthesisSuspension {
public:
    struct Phase {
        enum class Kind { suspending, suspended, resuming, running };
        Kind kind = Kind::running;
        QUuid token; // unused for running

        static Phase suspending(QUuid t) { return {Kind::suspending, t}; }
        static Phase suspended(QUuid t) { return {Kind::suspended, t}; }
        static Phase resuming(QUuid t) { return {Kind::resuming, t}; }
        static Phase running() { return {}; }
        bool operator==(const Phase& o) const
        {
            return kind == o.kind && (kind == Kind::running || token == o.token);
        }
        bool holds(QUuid t) const
        {
            return (kind == Kind::suspending || kind == Kind::suspended) && token == t;
        }
    };

    Phase phase;

    // True once synthesis for the token is suspended; false when the request was abandoned.
    Task<bool> request(QUuid token, bool workIsSettled);
    void markSettled(QUuid token, bool workIsSettled);
    void beginResume(QUuid token);
    void finishResume(QUuid token);
    // Returns when the session of the token may submit again.
    Task<void> waitUntilSubmissionAllowed(QUuid token);
    // Wakes every waiter: pending requests get false, waiting workers look again.
    void releaseWaiters();
    // The owner's reset: running, every waiter released.
    void reset();

    bool isSuspended(QUuid token) const { return phase == Phase::suspended(token); }
    std::size_t settlementWaiterCount() const { return m_settlementWaiters.size(); }
    std::size_t submissionWaiterCount() const { return m_submissionWaiters.size(); }

private:
    WaiterList<bool> m_settlementWaiters;
    WaiterList<> m_submissionWaiters;
};

} // namespace vz
