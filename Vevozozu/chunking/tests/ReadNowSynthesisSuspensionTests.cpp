/*
 * Drives the suspension gate through its phases and checks who is answered, who is let through and
 * who keeps waiting. Each test makes its own fixture, starts requests and workers as coroutines on
 * a manual executor, then calls the gate directly and runs the executor until idle. The coroutines
 * report through shared flags, so a test can look at a flag both while its coroutine is held and
 * after it has gone on.
 */
#include "Vevozozu/chunking/ReadNowSynthesisSuspension.h"

#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

using namespace vz;
using SuspensionPhase = ReadNowSynthesisSuspension::Phase;

namespace {

// Holds one gate and two random tokens: t is the one mostly under test, u stands for any other.
// The handles are declared last and so destroyed first, while the gate and executor that their
// coroutines refer to still exist.
struct SuspensionFixture {
    ManualExecutor ex;
    ReadNowSynthesisSuspension gate;
    const QUuid t = QUuid::createUuid(), u = QUuid::createUuid();

    // Starts a request and lets it run as far as it can.
    std::shared_ptr<std::optional<bool>> request(QUuid token, bool settled)
    {
        // Three outcomes must stay apart: empty means still waiting, true means suspended, false
        // means given up.
        auto answer = std::make_shared<std::optional<bool>>();
        // The lambda captures nothing and takes everything as parameters, which live in the
        // coroutine frame; captures would die with the temporary lambda.
        handles.push_back(spawn(ex,
                                [](ReadNowSynthesisSuspension& g, QUuid tk, bool s,
                                   std::shared_ptr<std::optional<bool>> out) -> Task<void> {
                                    *out = co_await g.request(tk, s);
                                }(gate, token, settled, answer)));
        ex.runUntilIdle();
        return answer;
    }
    // The flag turns true only once the gate has let the token through, so false after the run
    // means the worker is held.
    std::shared_ptr<bool> worker(QUuid token)
    {
        auto through = std::make_shared<bool>(false);
        handles.push_back(
            spawn(ex, [](ReadNowSynthesisSuspension& g, QUuid tk, std::shared_ptr<bool> out) -> Task<void> {
                co_await g.waitUntilSubmissionAllowed(tk);
                *out = true;
            }(gate, token, through)));
        ex.runUntilIdle();
        return through;
    }
    std::vector<TaskHandle<void>> handles;
};

} // namespace

TEST(ReadNowSynthesisSuspension, RequestTransitions)
{
    // Phases are given as functions because the tokens differ in each fixture. In the last case u
    // is suspended and t asks unsettled: the gate moves to suspending t and the answer stays
    // empty.
    struct Case {
        const char* name;
        std::function<SuspensionPhase(const SuspensionFixture&)> from;
        bool settled;
        std::optional<bool> answer; // none: still waiting
        std::function<SuspensionPhase(const SuspensionFixture&)> to;
    } cases[] = {
        {"running, not settled", [](auto&) { return SuspensionPhase::running(); }, false, std::nullopt,
         [](auto& f) { return SuspensionPhase::suspending(f.t); }},
        {"running, settled", [](auto&) { return SuspensionPhase::running(); }, true, true,
         [](auto& f) { return SuspensionPhase::suspended(f.t); }},
        {"resuming another token, settled", [](auto& f) { return SuspensionPhase::resuming(f.u); }, true,
         true, [](auto& f) { return SuspensionPhase::suspended(f.t); }},
        {"already suspended", [](auto& f) { return SuspensionPhase::suspended(f.t); }, false, true,
         [](auto& f) { return SuspensionPhase::suspended(f.t); }},
        {"suspending, now settled", [](auto& f) { return SuspensionPhase::suspending(f.t); }, true, true,
         [](auto& f) { return SuspensionPhase::suspended(f.t); }},
        {"other token suspended", [](auto& f) { return SuspensionPhase::suspended(f.u); }, false,
         std::nullopt, [](auto& f) { return SuspensionPhase::suspending(f.t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuspensionFixture f;
        // The starting phase is set directly, so no earlier request or worker is waiting in these
        // cases.
        f.gate.phase = c.from(f);
        auto answer = f.request(f.t, c.settled);
        EXPECT_EQ(*answer, c.answer);
        EXPECT_TRUE(f.gate.phase == c.to(f));
    }
}

TEST(ReadNowSynthesisSuspension, SettlementWakesEveryRequestOfTheToken)
{
    SuspensionFixture f;
    auto first = f.request(f.t, false);
    auto second = f.request(f.t, false);
    EXPECT_EQ(f.gate.settlementWaiterCount(), 2u);
    // Neither call may finish the suspension: the first reports the right token as not settled,
    // the second a settled token nobody asked for.
    f.gate.markSettled(f.t, false);
    f.gate.markSettled(f.u, true);
    f.ex.runUntilIdle();
    // This tests that the optional is empty, not that it holds false; an answer of false would
    // fail here.
    EXPECT_FALSE(*first);
    EXPECT_TRUE(f.gate.phase == SuspensionPhase::suspending(f.t));
    f.gate.markSettled(f.t, true);
    f.ex.runUntilIdle();
    EXPECT_EQ(*first, true);
    EXPECT_EQ(*second, true);
    f.gate.markSettled(f.t, true); // suspended already: nothing changes
    EXPECT_TRUE(f.gate.isSuspended(f.t));
}

TEST(ReadNowSynthesisSuspension, ANewTokenAbandonsTheOldOne)
{
    SuspensionFixture f;
    auto old = f.request(f.u, false);
    auto oldWorker = f.worker(f.u);
    EXPECT_FALSE(*oldWorker);
    auto fresh = f.request(f.t, false);
    // The old request gets a definite false without its token ever settling, and its worker is
    // released because the gate now holds t instead.
    EXPECT_EQ(*old, false);
    EXPECT_TRUE(*oldWorker);
    EXPECT_FALSE(*fresh);
    EXPECT_TRUE(f.gate.phase == SuspensionPhase::suspending(f.t));
}

TEST(ReadNowSynthesisSuspension, ResumeAndWorkers)
{
    SuspensionFixture f;
    EXPECT_TRUE(*f.worker(f.t)); // running
    auto answer = f.request(f.t, true);
    EXPECT_TRUE(*f.worker(f.u)); // another token never blocks
    auto blocked = f.worker(f.t);
    EXPECT_FALSE(*blocked);

    // With t suspended, a resume of u must leave the phase and the blocked worker as they are.
    f.gate.beginResume(f.u);
    f.gate.finishResume(f.t); // no resume began: nothing
    f.ex.runUntilIdle();
    EXPECT_FALSE(*blocked);
    EXPECT_TRUE(f.gate.isSuspended(f.t));

    f.gate.beginResume(f.t);
    f.ex.runUntilIdle();
    // Workers go on as soon as the resume begins; finishing it only takes the phase back to
    // running.
    EXPECT_TRUE(*blocked);
    EXPECT_TRUE(f.gate.phase == SuspensionPhase::resuming(f.t));
    EXPECT_TRUE(*f.worker(f.t)); // resuming lets the token through
    f.gate.finishResume(f.t);
    EXPECT_TRUE(f.gate.phase == SuspensionPhase::running());
    f.gate.beginResume(f.t); // running: nothing
    EXPECT_TRUE(f.gate.phase == SuspensionPhase::running());
}

TEST(ReadNowSynthesisSuspension, ResetReleasesEveryone)
{
    SuspensionFixture f;
    auto a = f.request(f.t, false);
    auto b = f.request(f.t, false);
    auto w1 = f.worker(f.t), w2 = f.worker(f.t);
    // Reset must wake both kinds of waiter, here two requests and two workers, and answer the
    // requests with false.
    f.gate.reset();
    f.ex.runUntilIdle();
    EXPECT_EQ(*a, false);
    EXPECT_EQ(*b, false);
    EXPECT_TRUE(*w1 && *w2);
    EXPECT_TRUE(f.gate.phase == SuspensionPhase::running());
}

TEST(ReadNowSynthesisSuspension, AWokenWorkerWaitsAgainWhenANewSuspensionBegan)
{
    SuspensionFixture f;
    (void)f.request(f.t, true);
    auto w = f.worker(f.t);
    // The phase is left unchanged, so this checks that a woken worker looks at the phase again
    // before it goes on.
    f.gate.releaseWaiters(); // wakes the worker, but the token is still suspended
    f.ex.runUntilIdle();
    EXPECT_FALSE(*w);
    // A count of one shows that the worker has queued itself again and was not lost on waking.
    EXPECT_EQ(f.gate.submissionWaiterCount(), 1u);
}
