/*
 * Steps a single phase through suspending, suspended, resuming and back to running for one session
 * token at a time. Requests wait in one list until running work has settled, workers in another
 * until they may submit. Every change of owner or resume empties both lists, so no coroutine stays
 * parked for a session that lost the phase.
 */
#include "Vevozozu/chunking/ReadNowSynthesisSuspension.h"

namespace vz {

using Kind = ReadNowSynthesisSuspension::Phase::Kind;

Task<bool> ReadNowSynthesisSuspension::request(QUuid token, bool workIsSettled)
{
    switch (phase.kind) {
    case Kind::running:
    case Kind::resuming:
        phase = Phase::suspending(token);
        break;
    case Kind::suspended:
        if (phase.token == token)
            co_return true;
        // Another session held the phase: its workers are woken before this token takes over.
        reset();
        phase = Phase::suspending(token);
        break;
    case Kind::suspending:
        if (phase.token != token) {
            reset();
            phase = Phase::suspending(token);
        }
        break;
    }
    markSettled(token, workIsSettled);
    if (phase == Phase::suspended(token))
        co_return true;
    co_return co_await m_settlementWaiters.wait();
}

void ReadNowSynthesisSuspension::markSettled(QUuid token, bool workIsSettled)
{
    if (!workIsSettled || phase != Phase::suspending(token))
        return;
    phase = Phase::suspended(token);
    m_settlementWaiters.resumeAll(true);
}

void ReadNowSynthesisSuspension::beginResume(QUuid token)
{
    if (!phase.holds(token))
        return;
    phase = Phase::resuming(token);
    // The phase changes before the waking, as a worker that still found its token held would wait
    // again.
    releaseWaiters();
}

void ReadNowSynthesisSuspension::finishResume(QUuid token)
{
    // A request made during the resume has already replaced the phase, and that must not be undone
    // here.
    if (phase == Phase::resuming(token))
        phase = Phase::running();
}

Task<void> ReadNowSynthesisSuspension::waitUntilSubmissionAllowed(QUuid token)
{
    // A woken worker looks again: a new suspension of its token may have begun meanwhile.
    while (phase.holds(token))
        co_await m_submissionWaiters.wait();
}

void ReadNowSynthesisSuspension::releaseWaiters()
{
    m_settlementWaiters.resumeAll(false);
    m_submissionWaiters.resumeAll();
}

void ReadNowSynthesisSuspension::reset()
{
    phase = Phase::running();
    releaseWaiters();
}

} // namespace vz
