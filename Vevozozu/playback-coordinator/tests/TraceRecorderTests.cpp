#include "Vevozozu/playback-coordinator/DetailedPlaybackTraceRecorder.h"

#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;
using Trace = ReadNowPlaybackDiagnosticTrace;
using Outcome = Trace::TerminalOutcome;

namespace {

struct Fixture {
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    QList<Trace> updates;
    std::unique_ptr<DetailedPlaybackTraceRecorder> recorder;

    explicit Fixture(qint64 chunks = 3)
    {
        ReadNowPlaybackRequest request;
        request.id = QUuid::createUuid();
        request.backendID = QString(EngineIdentifier::tindrel);
        request.capturesDetailedDiagnostics = true;
        recorder = DetailedPlaybackTraceRecorder::make(
            request, chunks, [] { return SystemMemoryPressure::normal; },
            [this](const Trace& t) { updates.push_back(t); }, [this] { return now; },
            [] { return Trace::MachineInformation{"1.0", "7", "Linux", "Box", 1, 2, 2, false, "nominal"}; });
    }
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
    const Trace& trace() const { return recorder->trace(); }
    QStringList keys() const
    {
        QStringList k;
        for (const auto& m : trace().milestones)
            k << m.key;
        return k;
    }
};

} // namespace

TEST(TraceRecorder, OnlyForDetailedRequestsAndStartsWithASnapshot)
{
    ReadNowPlaybackRequest plain;
    EXPECT_EQ(DetailedPlaybackTraceRecorder::make(plain, 1, {}, {}), nullptr);

    Fixture f;
    ASSERT_EQ(f.updates.size(), 1);
    EXPECT_EQ(f.trace().machineContexts.size(), 1);
    EXPECT_EQ(f.trace().machineContexts[0].reason, "start");
    EXPECT_EQ(f.trace().totalChunkCount, 3);
    EXPECT_EQ(f.trace().startedAt, f.now);
    EXPECT_FALSE(f.trace().summary);
}

TEST(TraceRecorder, OnceMilestonesAndBudgetReasons)
{
    Fixture f;
    const QString budget = QStringLiteral("worker_budget_change");
    f.recorder->recordMilestone("startup_gate_opened", QStringLiteral("reason=ready"), true);
    f.recorder->recordMilestone("startup_gate_opened", QStringLiteral("reason=again"), true);
    f.recorder->recordMilestone("buffer_risk_entry", QStringLiteral("predicted_delivery_deficit"), false);
    f.recorder->recordMilestone("buffer_risk_entry", QStringLiteral("predicted_delivery_deficit"), false);
    // A once-only key already present from a repeatable milestone is not recorded again.
    f.recorder->recordMilestone("buffer_risk_entry", std::nullopt, true);
    f.recorder->recordMilestone(budget, QStringLiteral("previous=0,current=2,reason=initial"), true,
                                QStringLiteral("initial"));
    f.recorder->recordMilestone(budget, QStringLiteral("previous=2,current=3,reason=low_buffer"), false);
    f.recorder->recordMilestone(budget, QStringLiteral("previous=0,current=2,reason=initial"), true,
                                QStringLiteral("initial"));
    // The final drop to one worker is recordable even though the key was recorded before.
    f.recorder->recordMilestone(budget, QStringLiteral("previous=3,current=1,reason=all_prepared"), true,
                                QStringLiteral("all_prepared"));
    f.recorder->recordMilestone(budget, QStringLiteral("previous=3,current=1,reason=all_prepared"), true,
                                QStringLiteral("all_prepared"));
    EXPECT_EQ(f.keys(), QStringList({"startup_gate_opened", "buffer_risk_entry", "buffer_risk_entry", budget,
                                     budget, budget}));
    EXPECT_EQ(f.trace().milestones.back().detail, "previous=3,current=1,reason=all_prepared");
    EXPECT_EQ(f.updates.size(), 1 + 6);
}

TEST(TraceRecorder, ChunkRowsFromEachEvent)
{
    Fixture f;
    f.advance(0.5);
    f.recorder->recordChunkScheduled(2);
    f.recorder->recordChunkSubmitted(0, 1);
    f.advance(1.0);
    BackendChunkDiagnostics d;
    d.workerIndex = 3;
    d.modelLoadSeconds = 0.2;
    f.recorder->recordChunkReady(0, 1, d, 0.9, 2.0);
    f.recorder->recordChunkReady(1, 0, std::nullopt, std::nan(""), INFINITY);
    f.recorder->recordChunkSubmitted(0, 2); // a resubmission overwrites only its own fields

    ASSERT_EQ(f.trace().chunks.size(), 3);
    const auto& scheduledOnly = f.trace().chunks[0];
    EXPECT_EQ(
        scheduledOnly,
        (Trace::Chunk{2, std::nullopt, std::nullopt, std::nullopt, 0.5, std::nullopt, std::nullopt, {}}));
    const auto& ready = f.trace().chunks[1];
    EXPECT_EQ(ready.workerIndex, 2);
    EXPECT_EQ(ready.submittedSeconds, 1.5);
    EXPECT_EQ(ready.readySeconds, 1.5);
    EXPECT_EQ(ready.synthesisSeconds, 0.9);
    EXPECT_EQ(ready.audioSeconds, 2.0);
    EXPECT_EQ(ready.backendStages, (QList<Trace::BackendStage>{{"model_load", 0.2}}));
    // Non-finite engine seconds are dropped, so the trace stays writable.
    EXPECT_FALSE(f.trace().chunks[2].synthesisSeconds);
    EXPECT_FALSE(f.trace().chunks[2].audioSeconds);
    EXPECT_TRUE(f.trace().encoded().ok());

    PreparedAudioChunk retained;
    retained.chunkIndex = 2;
    retained.durationSeconds = 1.25;
    const auto before = f.updates.size();
    f.recorder->recordRetainedChunks({retained, PreparedAudioChunk{{}, 4, {}, 24000, 0.5}});
    EXPECT_EQ(f.updates.size(), before + 2);
    EXPECT_EQ(f.trace().chunks[0].audioSeconds, 1.25);
    EXPECT_EQ(f.trace().chunks[0].scheduledSeconds, 0.5);
    EXPECT_EQ(f.trace().chunks.back().index, 4);
}

TEST(TraceRecorder, ClockBeforeStartRecordsZero)
{
    Fixture f;
    f.advance(-3);
    f.recorder->recordChunkSubmitted(0, 0);
    f.recorder->recordMilestone("drain_start", std::nullopt, true);
    EXPECT_EQ(f.trace().chunks[0].submittedSeconds, 0.0);
    EXPECT_EQ(f.trace().milestones[0].elapsedSeconds, 0.0);
}

TEST(TraceRecorder, StarvationCountsOnlyUnpausedTime)
{
    Fixture f;
    f.advance(1);
    f.recorder->starvationBegan(2, 0.25);
    f.recorder->starvationBegan(2, 0.0); // already open
    EXPECT_EQ(f.trace().machineContexts.size(), 2);
    EXPECT_EQ(f.trace().milestones.back().detail, "next_chunk=2,buffered_s=0.250");
    f.advance(0.5);
    f.recorder->pauseTookEffect();
    f.advance(10); // paused: not starvation
    f.recorder->resumeAfterPause();
    f.advance(0.25);
    f.recorder->starvationRecovered(2, 1.5);
    EXPECT_EQ(f.trace().milestones.back().detail, "chunk=2,buffered_s=1.500,duration_s=0.750");
    EXPECT_DOUBLE_EQ(f.recorder->starvationSeconds(), 0.75);

    // An episode that begins while paused has no running interval until resume; the finish closes it.
    f.recorder->pauseTookEffect();
    f.recorder->starvationBegan(3, 0);
    f.advance(4);
    f.recorder->resumeAfterPause();
    f.advance(1);
    f.recorder->finish(Outcome::stopped);
    ASSERT_TRUE(f.trace().summary);
    EXPECT_EQ(f.trace().summary->starvationCount, 2);
    EXPECT_DOUBLE_EQ(f.trace().summary->starvationSeconds, 1.75);
}

TEST(TraceRecorder, FinishOrderSummaryAndEvidence)
{
    struct Row {
        qint64 index;
        std::optional<double> synthesis, audio;
        bool scheduled;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::optional<double> gateWait;
        double elapsed;
        qint64 prepared, scheduled;
        std::optional<double> startup, worst;
        double totalSynthesis, totalAudio;
        QStringList evidence;
    };
    const std::vector<Case> cases = {
        {"stopped before anything was scheduled",
         {},
         std::nullopt,
         1.0,
         0,
         0,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {}},
        {"zero audio is left out of the worst factor but counts in the totals",
         {{0, 0.5, 0.0, true}, {1, 1.0, 2.0, true}},
         0.0,
         2.0,
         2,
         2,
         0.0,
         0.5,
         1.5,
         2.0,
         {"gate_wait_s=0.000", "summed_synthesis_to_elapsed_ratio=0.750"}},
        {"finished at offset zero has no ratio",
         {{0, 0.4, 1.0, false}},
         0.125,
         0.0,
         1,
         0,
         std::nullopt,
         0.4,
         0.4,
         1.0,
         {"gate_wait_s=0.125"}},
        {"slowest chunk decides",
         {{0, 3.0, 2.0, true}, {1, 1.0, 4.0, false}},
         std::nullopt,
         8.0,
         2,
         1,
         0.0,
         1.5,
         4.0,
         6.0,
         {"summed_synthesis_to_elapsed_ratio=0.500"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (const auto& r : c.rows) {
            if (r.synthesis)
                f.recorder->recordChunkReady(r.index, 0, std::nullopt, *r.synthesis, r.audio.value_or(0));
            if (r.scheduled)
                f.recorder->recordChunkScheduled(r.index);
        }
        if (c.gateWait)
            f.recorder->noteGateWait(*c.gateWait);
        f.recorder->noteBufferMargin(0.5);
        f.recorder->noteBufferMargin(0.25);
        f.advance(c.elapsed);
        f.recorder->finish(Outcome::completed);
        const auto& t = f.trace();
        ASSERT_TRUE(t.summary) << c.name;
        EXPECT_EQ(t.summary->preparedChunkCount, c.prepared) << c.name;
        EXPECT_EQ(t.summary->scheduledChunkCount, c.scheduled) << c.name;
        EXPECT_EQ(t.summary->startupSeconds, c.startup) << c.name;
        EXPECT_EQ(t.summary->worstRealTimeFactor, c.worst) << c.name;
        EXPECT_DOUBLE_EQ(t.summary->totalSynthesisSeconds, c.totalSynthesis) << c.name;
        EXPECT_DOUBLE_EQ(t.summary->totalAudioSeconds, c.totalAudio) << c.name;
        EXPECT_EQ(t.summary->minimumPostAppendBufferMarginSeconds, 0.25) << c.name;
        EXPECT_FALSE(t.summary->firstSoundSeconds) << c.name;
        EXPECT_EQ(QStringList(t.evidence.begin(), t.evidence.end()), c.evidence) << c.name;
        EXPECT_EQ(t.milestones.back().key, "terminal") << c.name;
        EXPECT_EQ(t.milestones.back().detail, "completed") << c.name;
        EXPECT_EQ(t.machineContexts.back().reason, "terminal") << c.name;
        EXPECT_EQ(t.terminalOutcome, Outcome::completed) << c.name;
    }
}

TEST(TraceRecorder, NothingChangesAfterTheTerminalOutcome)
{
    Fixture f;
    f.recorder->noteFirstSound();
    f.recorder->finish(Outcome::interrupted);
    const Trace finished = f.trace();
    const auto updates = f.updates.size();
    f.recorder->finish(Outcome::completed);
    f.recorder->recordMilestone("drain_start", std::nullopt, false);
    f.recorder->recordChunkSubmitted(0, 0);
    f.recorder->recordChunkScheduled(0);
    f.recorder->recordChunkReady(0, 0, std::nullopt, 1, 1);
    f.recorder->recordRetainedChunks({PreparedAudioChunk{}});
    f.recorder->starvationBegan(1, 0);
    f.recorder->recordMachineContext("late");
    f.recorder->noteGateWait(1);
    EXPECT_EQ(f.trace(), finished);
    EXPECT_EQ(f.updates.size(), updates);
    EXPECT_EQ(finished.terminalOutcome, Outcome::interrupted);
    EXPECT_EQ(finished.summary->firstSoundSeconds, 0.0);
}

TEST(ReevaluationTimer, DelayNoDelayAndReplacement)
{
    ManualExecutor loop;
    ReadNowReevaluationTimer timer(loop);
    auto first = timer.schedule(0.5);
    loop.advance(0.49);
    EXPECT_FALSE(first.isDone());
    loop.advance(0.02);
    EXPECT_TRUE(first.isDone());

    auto negative = timer.schedule(-1.0);
    loop.runUntilIdle();
    EXPECT_TRUE(negative.isDone());

    auto endless = timer.schedule(std::nullopt);
    loop.advance(3 * 3600.0 + 1);
    EXPECT_FALSE(endless.isDone());
    // Replacing a wait cancels it, so it ends at once instead of sleeping on for hours.
    auto next = timer.schedule(2.0);
    loop.runUntilIdle();
    EXPECT_TRUE(endless.isDone());
    EXPECT_FALSE(next.isDone());
    timer.timer().cancel(); // what resume() does: an immediate tick
    loop.runUntilIdle();
    EXPECT_TRUE(next.isDone());
    EXPECT_EQ(loop.pendingTimers(), 0u);
}
