/*
 * Checks how the coordinator chooses and applies a worker budget, and what it reports while
 * playback waits for its next chunk. The tests write the session's state straight into a fixture,
 * then run one budget pass or call the wait report directly. They then compare the calls the
 * speech engine received, the session's own budget, the trace milestones and the emitted events.
 * The state has to be in place before the pass, because the decision is made from it. The last two
 * tests cover the wait report, in its events and in its log line.
 */
#include "CoordinatorFixture.h"
#include "shared-identity/EngineIdentifiers.h"

using namespace vz;
using namespace vz::testing;
namespace Events = ReadNowPlaybackEvents;

namespace {

// Walks the milestones from newest to oldest, so a key recorded more than once gives its latest
// detail. An empty result means the key was never recorded, which is how the tests show that no
// change was logged.
std::optional<QString> lastMilestoneDetail(const CoordinatorFixture& f, const QString& key)
{
    const auto& ms = f.session->traceRecorder->trace().milestones;
    for (auto it = ms.rbegin(); it != ms.rend(); ++it)
        if (it->key == key)
            return it->detail;
    return std::nullopt;
}

} // namespace

// A decision that keeps the current budget still leaves its traces in the predictive session: the
// decision itself, the next append index and the active worker count. The engine, the event stream
// and the milestones see nothing of it.
TEST(WorkerBudget, KeepingTheBudgetOnlyRecordsTheDecision)
{
    CoordinatorFixture f(6, 1); // one worker at most: the decision always keeps 1
    f.session->nextScheduleIndex = 1;
    auto out = f.runBudget(0, 0);
    EXPECT_TRUE(out->done && !out->cancelled && !out->error);
    EXPECT_TRUE(f.speech->budgetCalls.empty());
    EXPECT_TRUE(f.events.empty());
    EXPECT_FALSE(lastMilestoneDetail(f, "worker_budget_change"));
    const auto& p = *f.session->predictive;
    ASSERT_TRUE(p.lastDecision);
    EXPECT_EQ(p.lastDecision->desiredWorkers, 1);
    EXPECT_EQ(p.nextAppendIndex, 1);
    EXPECT_EQ(p.lastActiveWorkers, 1);
    EXPECT_EQ(p.scheduledSeconds, 0.0);
}

TEST(WorkerBudget, GrowingTellsTheEngineFirstThenRecordsTheChange)
{
    CoordinatorFixture f(10, 4);
    auto& s = *f.session;
    // Two workers of a possible four, with one ready chunk: a low buffer that leaves room to grow.
    s.workerBudget = 2;
    s.nextSubmitIndex = 3;
    s.inFlightCount = 2;
    s.preparedChunks[0] = audio(0, 1.25);
    f.playing(0.5);
    auto out = f.runBudget(1, 1.25);
    ASSERT_TRUE(out->done);
    EXPECT_FALSE(out->error || out->cancelled);
    ASSERT_EQ(f.speech->budgetCalls.size(), 1u);
    // The budget moves by one step, from 2 to 3, although the preferred count is 4.
    EXPECT_EQ(f.speech->budgetCalls[0].workers, 3);
    EXPECT_EQ(f.speech->budgetCalls[0].backendID, EngineIdentifier::tindrel);
    EXPECT_EQ(s.workerBudget, 3);
    // One worker was added (3 - 2), and one cold submission is expected as a result.
    EXPECT_EQ(s.predictive->coldSubmissionsRemaining, 1);
    EXPECT_EQ(f.internals().activeSession.modelWorkCount, 0);
    // The buffered figure adds what is still playing to what is prepared: 0.5 + 1.25 = 1.750
    // seconds.
    EXPECT_EQ(lastMilestoneDetail(f, "worker_budget_change"),
              "previous=2,current=3,reason=low_buffer,ready_chunks=1,buffered_s=1.750");
    const auto snapshots = f.eventsOf<Events::AdaptiveDiagnosticsUpdated>();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].snapshot.activeWorkerCount, 3);
    EXPECT_EQ(snapshots[0].snapshot.preferredWorkerCount, 4);
    EXPECT_EQ(snapshots[0].snapshot.stage, "Synthesizing");
    EXPECT_EQ(snapshots[0].snapshot.contiguousReadyCount, 1);
    EXPECT_EQ(snapshots[0].snapshot.totalChunks, 10);
    EXPECT_TRUE(snapshots[0].snapshot.predictiveReason); // annotated by the predictive session
}

// Unlike growth, which goes up by one worker, this drops from 3 to 1 in a single pass. All three
// chunks are submitted and ready at 2.0 seconds each, so 6.0 seconds are buffered and no cold
// submission is expected.
TEST(WorkerBudget, ShrinkingWhenEverythingIsReadyReadsAhead)
{
    CoordinatorFixture f(3, 4);
    auto& s = *f.session;
    s.workerBudget = 3;
    s.nextSubmitIndex = 3;
    s.inFlightCount = 1; // something still runs, so there is a decision to make
    for (int i = 0; i < 3; ++i)
        s.preparedChunks[i] = audio(i, 2.0);
    auto out = f.runBudget(3, 6.0);
    ASSERT_TRUE(out->done);
    EXPECT_EQ(s.workerBudget, 1);
    EXPECT_EQ(s.predictive->coldSubmissionsRemaining, 0);
    EXPECT_EQ(lastMilestoneDetail(f, "worker_budget_change"),
              "previous=3,current=1,reason=ahead,ready_chunks=3,buffered_s=6.000");
    // Every remaining chunk ready: the controller saw the full prepared seconds.
    EXPECT_DOUBLE_EQ(s.predictive->lastDecision->availableReserve, 6.0);
}

// While chunks are still missing, the controller is given the prepared seconds less 0.01, so the
// reserve never looks complete: 4.0 becomes 3.99. The result stops at zero, so 0.005 gives 0.0 and
// not -0.005.
TEST(WorkerBudget, OneMissingChunkHoldsBackAHundredth)
{
    CoordinatorFixture f(3, 1);
    auto& s = *f.session;
    s.nextSubmitIndex = 2;
    s.preparedChunks[0] = audio(0, 2.0);
    s.preparedChunks[1] = audio(1, 2.0);
    f.runBudget(2, 4.0);
    EXPECT_DOUBLE_EQ(s.predictive->lastDecision->availableReserve, 3.99);
    s.preparedChunks.clear();
    s.preparedChunks[0] = audio(0, 0.005);
    // The maximum of one worker keeps the budget unchanged in both passes, so the same fixture can
    // be used again with only the prepared audio replaced.
    f.runBudget(1, 0.005);
    EXPECT_DOUBLE_EQ(s.predictive->lastDecision->availableReserve, 0.0);
}

// An engine call that takes 0.05 seconds or more is kept as a slot acquisition sample, and 0.04 is
// too short to count. The budget grows from 1 to 2 in both cases, so the duration affects only
// what is learned.
TEST(WorkerBudget, SlotAcquisitionIsLearnedFromSlowChanges)
{
    for (double seconds : {0.04, 0.05}) {
        CoordinatorFixture f(10, 4);
        f.session->nextSubmitIndex = 1;
        f.session->predictive->chunkSubmitted(0, 1); // before any submission it counts as runtime start-up
        f.speech->budgetSeconds = seconds;
        f.runBudget(0, 0);
        EXPECT_EQ(f.session->workerBudget, 2) << seconds;
        EXPECT_EQ(f.session->predictive->controller().slotAcquisitionSeconds().size(),
                  seconds >= 0.05 ? 1u : 0u)
            << seconds;
    }
}

// Each case takes a session that would otherwise grow and adds one condition that ends the pass
// early. The task still completes, but no decision is recorded, the engine is not called and the
// budget stays at 1.
TEST(WorkerBudget, NoDecisionTable)
{
    struct Case {
        const char* name;
        std::function<void(CoordinatorFixture&)> setUp;
    };
    const std::vector<Case> cases = {
        {"stop requested", [](CoordinatorFixture& f) { f.internals().activeSession.stopRequested = true; }},
        {"paused", [](CoordinatorFixture& f) { f.internals().activeSession.isPaused = true; }},
        {"nothing left to synthesise",
         [](CoordinatorFixture& f) { f.session->nextSubmitIndex = f.session->totalChunks; }},
        {"playing on a clock that is not authoritative",
         [](CoordinatorFixture& f) { f.playing(1.0, false); }},
        {"playing another request's audio",
         [](CoordinatorFixture& f) {
             // A fresh UUID matches no request of this session, so the audio being played says
             // nothing about this session's buffer.
             f.playing(1.0);
             f.speech->snapshot.playbackRequestID = QUuid::createUuid();
         }},
    };
    for (const auto& c : cases) {
        CoordinatorFixture f(10, 4);
        // Set before the case's own setup, so that a case can overwrite it, as the one with
        // nothing left to synthesise does.
        f.session->nextSubmitIndex = 1;
        c.setUp(f);
        auto out = f.runBudget(0, 0);
        EXPECT_TRUE(out->done) << c.name;
        EXPECT_FALSE(f.session->predictive->lastDecision) << c.name;
        EXPECT_TRUE(f.speech->budgetCalls.empty()) << c.name;
        EXPECT_EQ(f.session->workerBudget, 1) << c.name;
    }

    // Recovering from a starvation decides without the clock check.
    CoordinatorFixture f(10, 4);
    f.session->nextSubmitIndex = 1;
    // The clock is as unauthoritative as in the table's case, which made no decision. The starved
    // event recorded next is what lets this pass decide.
    f.playing(0, false);
    f.session->predictive->record(ReadNowPredictiveSession::PlaybackEvent::starved);
    f.runBudget(0, 0);
    EXPECT_TRUE(f.session->predictive->lastDecision);
}

// The suspension is applied after the decision: the decision is recorded, but the change is
// dropped before it reaches the engine. The budget stays at 1, so a later pass can decide on the
// same growth again and then carry it out.
TEST(WorkerBudget, SuspendingSessionDropsTheChange)
{
    CoordinatorFixture f(10, 4);
    f.session->nextSubmitIndex = 1;
    // The phase carries a session's generation, and only a match with this session's own holds the
    // change back.
    f.internals().synthesisSuspension.phase =
        ReadNowSynthesisSuspension::Phase::suspending(f.session->generation);
    f.runBudget(0, 0);
    EXPECT_TRUE(f.session->predictive->lastDecision);
    EXPECT_TRUE(f.speech->budgetCalls.empty());
    EXPECT_EQ(f.session->workerBudget, 1);

    // Another session's suspension does not hold this one.
    f.internals().synthesisSuspension.phase =
        ReadNowSynthesisSuspension::Phase::suspended(QUuid::createUuid());
    f.runBudget(0, 0);
    EXPECT_EQ(f.session->workerBudget, 2);
}

// The budget is written only after the engine has accepted it. On an error the caller receives the
// engine's own code, the budget stays at 1, and neither a milestone nor an event is produced. The
// model work count must return to 0 on this path too, or the session would go on looking busy.
TEST(WorkerBudget, EngineFailureKeepsTheBudget)
{
    CoordinatorFixture f(10, 4);
    f.session->nextSubmitIndex = 1;
    f.speech->budgetError =
        DomainError(QStringLiteral("Vevozozu.TTSService"), 28,
                    QStringLiteral("The selected engine is not wired for local playback."));
    auto out = f.runBudget(0, 0);
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->code(), 28);
    EXPECT_EQ(f.session->workerBudget, 1);
    EXPECT_EQ(f.internals().activeSession.modelWorkCount, 0);
    EXPECT_TRUE(f.events.empty());
    EXPECT_FALSE(lastMilestoneDetail(f, "worker_budget_change"));
}

// A stop does not cut the engine call short, even when the task itself is cancelled. The call
// takes 0.5 seconds and the stop arrives at 0.2. At 0.3 the task is still open, and once the call
// has finished it ends as cancelled, without storing the new budget.
TEST(WorkerBudget, StopDuringTheEngineCallCancelsAfterItCompletes)
{
    for (bool cancelTask : {false, true}) {
        CoordinatorFixture f(10, 4);
        f.session->nextSubmitIndex = 1;
        f.speech->budgetSeconds = 0.5;
        // Starts the pass without running it to its end, so the test can move the clock and step
        // in halfway.
        auto out = f.startBudget(0, 0);
        f.loop.advance(0.2);
        ASSERT_EQ(f.speech->budgetCalls.size(), 1u);
        EXPECT_EQ(f.internals().activeSession.modelWorkCount, 1); // a suspension would wait for it
        f.internals().activeSession.stopRequested = true;
        if (cancelTask)
            f.budgetTask.cancel();
        f.loop.advance(0.1);
        EXPECT_FALSE(out->done);
        f.loop.advance(1);
        ASSERT_TRUE(out->done);
        EXPECT_TRUE(out->cancelled);
        // The engine finished the call it was given, so the cancellation was not achieved by
        // abandoning it.
        EXPECT_EQ(f.speech->budgetCallsFinished, 1);
        EXPECT_EQ(f.session->workerBudget, 1);
        EXPECT_EQ(f.internals().activeSession.modelWorkCount, 0);
        EXPECT_TRUE(f.events.empty());
    }
}

TEST(LagReport, Table)
{
    using Decision = AdaptivePlaybackController::Decision;
    struct Case {
        const char* name;
        std::function<void(CoordinatorFixture&)> setUp;
        std::optional<double> nextDelivery;
        int expected; // 0 nothing, 1 buffering, 2 lagging
    };
    // The common starting point: half a second left to play and chunk 2 next to be scheduled. A
    // prepared value of 0 leaves that chunk out altogether.
    const auto waiting = [](CoordinatorFixture& f, double prepared) {
        f.playing(0.5);
        f.session->nextScheduleIndex = 2;
        f.session->predictive->scheduledSeconds = 0.5;
        if (prepared > 0)
            f.session->preparedChunks[2] = audio(2, prepared);
    };
    const std::vector<Case> cases = {
        {"lagging", [&](CoordinatorFixture& f) { waiting(f, 0.5); }, 1.5, 2},
        {"gap of exactly a quarter second", [&](CoordinatorFixture& f) { waiting(f, 0.75); }, 1.5, 1},
        {"no predicted delivery", [&](CoordinatorFixture& f) { waiting(f, 0); }, std::nullopt, 1},
        {"clock not authoritative",
         [&](CoordinatorFixture& f) {
             waiting(f, 0.5);
             f.speech->snapshot.isClockAuthoritative = false;
         },
         1.5, 1},
        {"another request's audio",
         [&](CoordinatorFixture& f) {
             waiting(f, 0.5);
             f.speech->snapshot.playbackRequestID = QUuid::createUuid();
         },
         1.5, 1},
        {"before the gate opens",
         [&](CoordinatorFixture& f) {
             waiting(f, 0.5);
             f.session->startupGateOpened = false;
         },
         1.5, 0},
        {"after all chunks are prepared",
         [&](CoordinatorFixture& f) {
             waiting(f, 0.5);
             f.session->allChunksPreparedSent = true;
         },
         1.5, 0},
        {"paused",
         [&](CoordinatorFixture& f) {
             waiting(f, 0.5);
             f.internals().activeSession.isPaused = true;
         },
         1.5, 0},
        {"recovering",
         [&](CoordinatorFixture& f) {
             waiting(f, 0.5);
             f.session->predictive->record(ReadNowPredictiveSession::PlaybackEvent::starved);
         },
         1.5, 0},
        {"every chunk handed over",
         [&](CoordinatorFixture& f) {
             // Replaces the index 2 that waiting() has just set, so no chunk is left to wait for.
             waiting(f, 0.5);
             f.session->nextScheduleIndex = f.session->totalChunks;
         },
         1.5, 0},
    };
    for (const auto& c : cases) {
        CoordinatorFixture f;
        c.setUp(f);
        Decision d;
        d.nextDeliverySeconds = c.nextDelivery;
        f.internals().reportNextChunkWait(*f.session, d);
        const auto buffering = f.eventsOf<Events::BufferingNextChunk>();
        const auto lagging = f.eventsOf<Events::PlaybackLagging>();
        // Counting all events as well as the two kinds shows that a report emits one event at
        // most, and that the silent cases emit nothing of another kind either.
        EXPECT_EQ(f.events.size(), c.expected == 0 ? 0u : 1u) << c.name;
        EXPECT_EQ(buffering.size(), c.expected == 1 ? 1u : 0u) << c.name;
        EXPECT_EQ(lagging.size(), c.expected == 2 ? 1u : 0u) << c.name;
    }
}

namespace {
// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry state of its own.
QStringList capturedLines;
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLines << message;
}
} // namespace

// The event counts within the whole displayed text and the log within this plan. Index 3 with an
// offset of 12 is shown as 12 + 3 + 1 = 16 of 40, while the log has 3 + 1 = 4 of 20.
TEST(LagReport, DisplayNumbersInTheEventAndPlanNumbersInTheLog)
{
    CoordinatorFixture f(20);
    auto& s = *f.session;
    s.plan.displayChunkOffset = 12;
    s.plan.displayTotalChunks = 40;
    s.nextScheduleIndex = 3;
    f.playing(0.5);
    s.predictive->scheduledSeconds = 0.5;
    s.preparedChunks[3] = audio(3, 0.5);
    AdaptivePlaybackController::Decision d;
    d.nextDeliverySeconds = 1.5;
    capturedLines.clear();
    const auto previous = qInstallMessageHandler(captureMessage);
    f.internals().reportNextChunkWait(s, d);
    // The earlier handler goes back before the first assertion, since a failing ASSERT returns
    // from the test at once and would leave the capturing handler installed.
    qInstallMessageHandler(previous);
    const auto lagging = f.eventsOf<Events::PlaybackLagging>();
    ASSERT_EQ(lagging.size(), 1u);
    EXPECT_EQ(lagging[0].nextIndex, 16);
    EXPECT_EQ(lagging[0].totalChunks, 40);
    ASSERT_EQ(capturedLines.size(), 1);
    EXPECT_EQ(
        capturedLines[0].toStdString(),
        "playback lagging backend=tindrel nextChunk=4/20 playableSeconds=1.00 predictedGapSeconds=0.50");
}
