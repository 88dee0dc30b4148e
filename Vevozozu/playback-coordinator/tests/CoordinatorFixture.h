#pragma once
// A coordinator on the ManualExecutor with a scripted speech service and one live session.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"

#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

namespace vz::testing {

// Answers like the speech service: a buffer snapshot the test sets, and budget calls that take
// the scripted time and then succeed or fail.
class ScriptedSpeech : public CoordinatorSpeechSynthesizing {
public:
    CoordinatorBufferSnapshot snapshot;
    struct BudgetCall {
        qint64 workers;
        QString backendID;
    };
    std::vector<BudgetCall> budgetCalls;
    double budgetSeconds = 0;
    std::optional<DomainError> budgetError;
    int budgetCallsFinished = 0;

    CoordinatorBufferSnapshot interactivePlaybackBufferSnapshot() override { return snapshot; }
    Task<void> applyLiveWorkerBudget(qint64 workerCount, QString backendID) override
    {
        budgetCalls.push_back({workerCount, backendID});
        if (budgetSeconds > 0)
            co_await sleepFor(budgetSeconds);
        ++budgetCallsFinished;
        if (budgetError)
            throw *budgetError;
    }
};

inline QList<ReadNowChunk> chunksOf(int count)
{
    QList<ReadNowChunk> chunks;
    for (int i = 0; i < count; ++i)
        chunks.push_back({i, QStringLiteral("Sentence number %1 of the read, long enough to time.").arg(i),
                          i == 0 ? ReadNowChunk::Phase::kickoff : ReadNowChunk::Phase::sentence});
    return chunks;
}

inline CoordinatorPreparedAudioChunk audio(qint64 index, double seconds)
{
    CoordinatorPreparedAudioChunk c;
    c.chunkIndex = index;
    c.sampleRate = 24000;
    c.durationSeconds = seconds;
    return c;
}

struct CoordinatorFixture {
    ManualExecutor loop;
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::shared_ptr<AdaptivePlaybackProfileStore> store = std::make_shared<AdaptivePlaybackProfileStore>();
    std::shared_ptr<ReadNowPlaybackCoordinator> coordinator;
    std::shared_ptr<ReadNowPlaybackSession> session;
    std::vector<ReadNowPlaybackEvent> events;

    explicit CoordinatorFixture(int chunkCount = 6, qint64 maxWorkers = 4, bool detailed = true)
    {
        ReadNowPlaybackCoordinator::Dependencies d;
        d.executor = &loop;
        d.ttsService = speech;
        d.predictiveStore = store;
        d.detailedDiagnosticsMemoryPressureProvider = [] { return CoordinatorMemoryPressureLevel::normal; };
        coordinator = ReadNowPlaybackCoordinator::create(std::move(d));

        session = std::make_shared<ReadNowPlaybackSession>();
        auto& plan = session->plan;
        plan.request.id = QUuid::createUuid();
        plan.request.backendID = QStringLiteral("tindrel");
        plan.request.voiceID = QStringLiteral("af_heart");
        plan.request.capturesDetailedDiagnostics = detailed;
        plan.chunks = chunksOf(chunkCount);
        plan.displayTotalChunks = chunkCount;
        session->totalChunks = chunkCount;
        session->generation = QUuid::createUuid();
        session->onEvent = [this](const ReadNowPlaybackEvent& e) { events.push_back(e); };
        session->preferredWorkerCount = maxWorkers;
        session->stage = QStringLiteral("Synthesizing");
        session->timer = std::make_shared<ReadNowReevaluationTimer>(loop);

        ReadNowPredictivePlan predictivePlan;
        predictivePlan.backendID = plan.request.backendID;
        predictivePlan.voiceID = plan.request.voiceID;
        predictivePlan.chunks = plan.chunks;
        ReadNowPredictiveEnvironment environment{
            [this] { return loop.uptime(); }, QStringLiteral("Box|8|16|macOS12"),
            QStringLiteral("0123456789abcdef0123456789abcdef01234567"), nullptr};
        session->predictive =
            std::make_shared<ReadNowPredictiveSession>(predictivePlan, maxWorkers, store, false, environment);
        session->traceRecorder = DetailedPlaybackTraceRecorder::make(
            plan.request, chunkCount, coordinator->detailedDiagnosticsMemoryPressureProvider, {},
            [this] { return loop.wallClock(); },
            [] { return ReadNowPlaybackDiagnosticTrace::MachineInformation{}; });

        coordinator->activeSessionGeneration = session->generation;
        coordinator->activeSessionRequestID = plan.request.id;
        coordinator->activeSessionBackendID = plan.request.backendID;
        coordinator->activePredictiveSession = session->predictive;
        coordinator->activeSessionTraceRecorder = session->traceRecorder;
    }

    void playing(double scheduledSeconds, bool authoritative = true)
    {
        session->startupGateOpened = true;
        speech->snapshot = {session->request().id, scheduledSeconds, authoritative};
    }

    template <class E> std::vector<E> eventsOf() const
    {
        std::vector<E> out;
        for (const auto& e : events)
            if (const auto* x = std::get_if<E>(&e))
                out.push_back(*x);
        return out;
    }

    // Runs a budget re-evaluation as the session would, and returns how it ended.
    struct BudgetOutcome {
        bool done = false;
        bool cancelled = false;
        std::optional<DomainError> error;
    };
    std::shared_ptr<BudgetOutcome> startBudget(qint64 readyChunks, double bufferedSeconds)
    {
        auto outcome = std::make_shared<BudgetOutcome>();
        spawnTracked(coordinator->reevaluateWorkerBudget(session, readyChunks, bufferedSeconds), outcome);
        return outcome;
    }
    std::shared_ptr<BudgetOutcome> runBudget(qint64 readyChunks, double bufferedSeconds)
    {
        auto outcome = startBudget(readyChunks, bufferedSeconds);
        loop.advance(5);
        return outcome;
    }
    TaskHandle<> budgetTask;

private:
    static Task<void> track(Task<void> work, std::shared_ptr<BudgetOutcome> outcome)
    {
        try {
            co_await std::move(work);
        } catch (const CancellationError&) {
            outcome->cancelled = true;
        } catch (const DomainError& e) {
            outcome->error = e;
        }
        outcome->done = true;
    }
    void spawnTracked(Task<void> work, std::shared_ptr<BudgetOutcome> outcome)
    {
        budgetTask = spawn(loop, track(std::move(work), outcome));
    }
};

} // namespace vz::testing
