#pragma once
// A coordinator on the ManualExecutor with a scripted speech service and one live session.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"
#include "Vevozozu/playback-coordinator/tests/CoordinatorTestAccess.h"
#include "platform/async/Async.h"

#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vz::testing {

// Answers like the speech service: a buffer snapshot the test sets, and budget calls that take
// the scripted time and then succeed or fail.
class ScriptedSpeech : public CoordinatorSpeechSynthesizing {
public:
    InteractivePlaybackBufferSnapshot snapshot;
    struct BudgetCall {
        qint64 workers;
        QString backendID;
    };
    std::vector<BudgetCall> budgetCalls;
    double budgetSeconds = 0;
    std::optional<DomainError> budgetError;
    int budgetCallsFinished = 0;

    // Chunk syntheses wait until the test finishes or fails them.
    struct PendingSynthesis {
        qint64 chunkIndex;
        QString text;
        Completion<PreparedAudioChunk> done;
        std::optional<QString> outputPath;
        std::optional<SynthesisSettingsSnapshot> settings;
        std::optional<SynthesisTextProjection> projection;
    };
    std::vector<PendingSynthesis> pendingSyntheses;
    std::vector<qint64> cancelledSyntheses;
    int prepareCalls = 0;
    std::vector<qint64> prepareWorkerCounts;
    double prepareSeconds = 0;
    std::optional<DomainError> prepareError;
    std::optional<int> warmCount = 1;
    int cancelInteractiveCalls = 0;
    std::vector<bool> stopCalls; // preservingWorkers of each stop
    std::vector<std::uint64_t> fadeDurations;
    std::vector<PlaybackFadeCompletion> fadeCompletions;
    struct PauseCall {
        std::uint64_t fadeNanoseconds;
        bool usingSettingDuration;
    };
    std::vector<PauseCall> pauseCalls;
    std::vector<PlaybackFadeCompletion> pauseCompletions;
    int resumeCalls = 0;
    int finishCalls = 0;
    std::optional<DomainError> finishError;
    std::vector<QUuid> streamStarts;
    std::optional<DomainError> streamStartError;
    FirstAudibleOutputHandler firstAudibleHandler;
    PlaybackFailureHandler failureHandler;
    PlaybackBufferStateHandler bufferStateHandler;
    struct Scheduled {
        qint64 chunkIndex;
        std::optional<std::int64_t> startFrame;
    };
    std::vector<Scheduled> scheduled;
    std::optional<DomainError> scheduleError;
    std::optional<StreamingPlaybackTimelineState> timelineState; // absent: no timeline yet
    StartupAudioMetrics metrics;
    // A scheduled chunk adds its seconds to the authoritative buffer of the request.
    bool trackScheduledAudio = true;

    InteractivePlaybackBufferSnapshot interactivePlaybackBufferSnapshot() override { return snapshot; }
    Task<PreparedAudioChunk> synthesizeChunk(QString text, qint64 chunkIndex, QString, std::optional<QString>,
                                             QUuid, std::optional<QString> outputPath,
                                             std::optional<SynthesisSettingsSnapshot> settings,
                                             std::optional<SynthesisTextProjection> projection) override
    {
        auto start = [this, chunkIndex, text, outputPath, settings,
                      projection](Completion<PreparedAudioChunk> done) {
            pendingSyntheses.push_back({chunkIndex, text, done, outputPath, settings, projection});
        };
        auto cancel = [this, chunkIndex] {
            cancelledSyntheses.push_back(chunkIndex);
            std::erase_if(pendingSyntheses,
                          [&](const PendingSynthesis& p) { return p.chunkIndex == chunkIndex; });
        };
        co_return co_await withCompletion<PreparedAudioChunk>(start, cancel);
    }
    bool isSynthesizing(qint64 chunkIndex) const
    {
        return std::any_of(pendingSyntheses.begin(), pendingSyntheses.end(),
                           [&](const PendingSynthesis& p) { return p.chunkIndex == chunkIndex; });
    }
    const PendingSynthesis* synthesis(qint64 chunkIndex) const
    {
        for (const auto& p : pendingSyntheses)
            if (p.chunkIndex == chunkIndex)
                return &p;
        return nullptr;
    }
    // Finishes the synthesis of a chunk with that many seconds of audio.
    void finish(qint64 chunkIndex, double seconds, std::optional<WordTimingTimeline> timing = std::nullopt,
                std::optional<BackendChunkDiagnostics> diagnostics = std::nullopt)
    {
        const auto it = std::find_if(pendingSyntheses.begin(), pendingSyntheses.end(),
                                     [&](const PendingSynthesis& p) { return p.chunkIndex == chunkIndex; });
        ASSERT_NE(it, pendingSyntheses.end()) << "chunk " << chunkIndex << " is not synthesising";
        auto done = it->done;
        pendingSyntheses.erase(it);
        PreparedAudioChunk c;
        c.chunkIndex = chunkIndex;
        c.sampleRate = 24000;
        c.durationSeconds = seconds;
        c.wordTiming = std::move(timing);
        c.backendDiagnostics = std::move(diagnostics);
        done.resume(c);
    }
    void fail(qint64 chunkIndex, DomainError error)
    {
        const auto it = std::find_if(pendingSyntheses.begin(), pendingSyntheses.end(),
                                     [&](const PendingSynthesis& p) { return p.chunkIndex == chunkIndex; });
        ASSERT_NE(it, pendingSyntheses.end());
        auto done = it->done;
        pendingSyntheses.erase(it);
        done.fail(error);
    }
    Task<void> prepareBackend(QString, QString, int workerCount) override
    {
        ++prepareCalls;
        prepareWorkerCounts.push_back(workerCount);
        if (prepareSeconds > 0)
            co_await sleepFor(prepareSeconds);
        if (prepareError)
            throw *prepareError;
    }
    Task<std::optional<int>> residentWorkerCount(QString) override { co_return warmCount; }
    void cancelInteractiveSynthesis() override { ++cancelInteractiveCalls; }
    Task<void> startStreamingPlaybackSession(QUuid requestID, double,
                                             FirstAudibleOutputHandler handler) override
    {
        streamStarts.push_back(requestID);
        if (streamStartError)
            throw *streamStartError;
        firstAudibleHandler = std::move(handler);
        snapshot = {requestID, 0, true, StreamingPlaybackTimelineState::playing};
        co_return;
    }
    Task<ScheduledChunkStart> schedulePreparedChunk(PreparedAudioChunk chunk,
                                                    std::optional<std::int64_t> startFrame) override
    {
        if (scheduleError)
            throw *scheduleError;
        scheduled.push_back({chunk.chunkIndex, startFrame});
        if (trackScheduledAudio)
            snapshot.scheduledSeconds += chunk.durationSeconds;
        co_return ScheduledChunkStart{startFrame.value_or(0), startFrame.has_value()};
    }
    // Holds the drain until the test lets it end; a stop's cancellation ends it as the service would.
    bool holdFinish = false;
    std::optional<Completion<void>> pendingFinish;
    Task<void> finishStreamingPlayback() override
    {
        ++finishCalls;
        if (finishError)
            throw *finishError;
        if (holdFinish)
            co_await withCompletion<void>([this](Completion<void> done) { pendingFinish = std::move(done); },
                                          [this] { pendingFinish.reset(); });
    }
    void pausePlayback(std::uint64_t fade, bool usingSettingDuration,
                       PlaybackFadeCompletion completion) override
    {
        pauseCalls.push_back({fade, usingSettingDuration});
        pauseCompletions.push_back(std::move(completion));
    }
    void resumePlayback() override { ++resumeCalls; }
    void fadeOutAndStopPlayback(std::uint64_t duration, PlaybackFadeCompletion completion) override
    {
        fadeDurations.push_back(duration);
        fadeCompletions.push_back(std::move(completion));
    }
    void stopInteractivePlayback(bool preservingWorkers) override { stopCalls.push_back(preservingWorkers); }
    std::uint64_t pauseResumeFadeOutDurationNanoseconds() const override { return 350'000'000ull; }
    void setPlaybackBufferStateHandler(PlaybackBufferStateHandler handler) override
    {
        bufferStateHandler = std::move(handler);
    }
    void setPlaybackFailureHandler(PlaybackFailureHandler handler) override
    {
        failureHandler = std::move(handler);
    }
    void setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler) override
    {
        firstAudibleHandler = std::move(handler);
    }
    StartupAudioMetrics startupAudioMetrics() override { return metrics; }
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        if (!timelineState)
            return std::nullopt;
        StreamingPlaybackTimelineSnapshot timeline;
        timeline.playbackRequestID = snapshot.playbackRequestID;
        timeline.state = *timelineState;
        return timeline;
    }
    void completeFades(PlaybackFadeOutcome outcome = PlaybackFadeOutcome::finished)
    {
        auto fades = std::exchange(fadeCompletions, {});
        for (auto& f : fades)
            if (f)
                f(outcome);
    }
    void completePauses(PlaybackFadeOutcome outcome = PlaybackFadeOutcome::finished)
    {
        auto pauses = std::exchange(pauseCompletions, {});
        for (auto& p : pauses)
            if (p)
                p(outcome);
    }
    Task<void> applyNativeWorkerBudget(QString backendID, int workerCount) override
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

inline PreparedAudioChunk audio(qint64 index, double seconds)
{
    PreparedAudioChunk c;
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

    ReadNowPlaybackCoordinatorPrivate& internals() const
    {
        return ReadNowPlaybackCoordinatorTestAccess::d(*coordinator);
    }

    explicit CoordinatorFixture(int chunkCount = 6, qint64 maxWorkers = 4, bool detailed = true)
    {
        ReadNowPlaybackCoordinator::Dependencies d;
        d.executor = &loop;
        d.ttsService = speech;
        d.predictiveStore = store;
        d.detailedDiagnosticsMemoryPressureProvider = [] { return SystemMemoryPressure::normal; };
        coordinator = ReadNowPlaybackCoordinator::create(std::move(d));

        session = std::make_shared<ReadNowPlaybackSession>();
        auto& plan = session->plan;
        plan.request.id = QUuid::createUuid();
        plan.request.backendID = QString(EngineIdentifier::tindrel);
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
            plan.request, chunkCount, internals().detailedDiagnosticsMemoryPressureProvider, {},
            [this] { return loop.wallClock(); },
            [] { return ReadNowPlaybackDiagnosticTrace::MachineInformation{}; });

        internals().activeSession.generation = session->generation;
        internals().activeSession.requestID = plan.request.id;
        internals().activeSession.backendID = plan.request.backendID;
        internals().activeSession.predictive = session->predictive;
        internals().activeSession.traceRecorder = session->traceRecorder;
    }

    void playing(double scheduledSeconds, bool authoritative = true)
    {
        session->startupGateOpened = true;
        speech->snapshot = {session->request().id, scheduledSeconds, authoritative,
                            StreamingPlaybackTimelineState::playing};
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
        spawnTracked(internals().reevaluateWorkerBudget(session, readyChunks, bufferedSeconds), outcome);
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
