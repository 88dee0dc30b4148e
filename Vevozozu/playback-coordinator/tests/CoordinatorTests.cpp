#include "CoordinatorFixture.h"
#include "SavedSettingsFakes.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QRegularExpression>

using namespace vz;
using namespace vz::testing;
namespace Events = ReadNowPlaybackEvents;

namespace {

WordTimingTimeline threeWords()
{
    // "Hello brave world": one word per 0.1 s at 24 kHz.
    auto t = WordTimingTimeline::create(17, 24000, 7200,
                                        {{{0, 5}, 0, 2400}, {{6, 5}, 2400, 4800}, {{12, 5}, 4800, 7200}});
    EXPECT_TRUE(t.ok());
    return *t;
}

AdaptivePlaybackController::Decision decision(std::optional<double> reevaluateAfter, double requiredReserve,
                                              std::optional<double> nextDelivery = std::nullopt)
{
    AdaptivePlaybackController::Decision d;
    d.reevaluateAfterSeconds = reevaluateAfter;
    d.requiredReserve = requiredReserve;
    d.nextDeliverySeconds = nextDelivery;
    return d;
}

} // namespace

TEST(CoordinatorHelpers, ContiguousRuns)
{
    ReadNowPreparedChunks ready;
    EXPECT_EQ(contiguousPreparedCount(0, ready), 0);
    EXPECT_EQ(contiguousPreparedSeconds(0, ready), 0.0);
    ready = {{5, audio(5, 1.0)}, {6, audio(6, 2.5)}, {8, audio(8, 4.0)}};
    EXPECT_EQ(contiguousPreparedCount(5, ready), 2);
    EXPECT_EQ(contiguousPreparedSeconds(5, ready), 3.5);
    EXPECT_EQ(contiguousPreparedCount(7, ready), 0);

    struct Case {
        qint64 start, end;
        std::vector<qint64> present;
        qint64 expected;
    };
    const std::vector<Case> cases = {{0, 6, {0, 1, 2, 4}, 3},
                                     {0, 6, {0, 1, 2, 3, 4, 5}, 6},
                                     {5, 3, {}, 5},
                                     {3, 3, {3}, 3},
                                     {0, 2, {1}, 0}};
    for (const auto& c : cases) {
        ReadNowPreparedChunks map;
        for (qint64 i : c.present)
            map[i] = audio(i, 1);
        EXPECT_EQ(ReadNowPlaybackCoordinator::contiguousReadyIndex(c.start, c.end, map), c.expected);
    }
    EXPECT_EQ(workerLane(5, 1), 0);
    EXPECT_EQ(workerLane(5, 3), 2);
}

TEST(CoordinatorHelpers, LeadInOfAFirstChunkStartedInside)
{
    auto first = audio(0, 0.3);
    first.wordTiming = threeWords();
    const ReadNowPreparedChunks ready{{0, first}, {1, audio(1, 1.0)}};
    struct Case {
        std::optional<qint64> source;
        double expected;
    };
    // From "brave" on only 0.2 s of chunk 0 play; positions outside the timing count the whole chunk.
    for (const auto& c :
         std::vector<Case>{{std::nullopt, 1.3}, {6, 1.2}, {7, 1.2}, {12, 1.1}, {17, 1.3}, {-1, 1.3}})
        EXPECT_NEAR(contiguousPreparedSeconds(0, ready, c.source), c.expected, 1e-9)
            << c.source.value_or(-99);
    auto untimed = ready;
    untimed[0].wordTiming.reset();
    EXPECT_NEAR(contiguousPreparedSeconds(0, untimed, 6), 1.3, 1e-9);
    // Only chunk 0 has a lead-in.
    auto later = ReadNowPreparedChunks{{1, first}};
    EXPECT_NEAR(contiguousPreparedSeconds(1, later, 6), 0.3, 1e-9);
}

TEST(CoordinatorHelpers, ClosingSnapshot)
{
    std::vector<ReadNowPlaybackEvent> events;
    ReadNowPlaybackEventHandler handler = [&](const ReadNowPlaybackEvent& e) { events.push_back(e); };
    ReadNowPlaybackCoordinator::emitAdaptiveSnapshot("Failed and backed off", EngineIdentifier::tindrel,
                                                     nullptr, handler);
    ASSERT_EQ(events.size(), 1u);
    const auto& s = std::get<Events::AdaptiveDiagnosticsUpdated>(events[0]).snapshot;
    EXPECT_EQ(s.stage, "Failed and backed off");
    EXPECT_EQ(s.backendID, EngineIdentifier::tindrel);
    EXPECT_EQ(s.activeWorkerCount, 1);
    EXPECT_EQ(s.preferredWorkerCount, 1);
    EXPECT_EQ(s.totalChunks, 0);
    EXPECT_FALSE(s.targetStartupBufferedSeconds);
    EXPECT_FALSE(s.predictiveReason);

    CoordinatorFixture f(6, 3);
    f.session->predictive->lastActiveWorkers = 2;
    f.session->predictive->lastDecision = decision(std::nullopt, 1.75);
    ReadNowPlaybackCoordinator::emitAdaptiveSnapshot("Completed and learned", EngineIdentifier::tindrel,
                                                     f.session->predictive, handler);
    const auto& p = std::get<Events::AdaptiveDiagnosticsUpdated>(events[1]).snapshot;
    EXPECT_EQ(p.targetStartupBufferedSeconds, 1.75);
    EXPECT_EQ(p.activeWorkerCount, 2);
    EXPECT_EQ(p.preferredWorkerCount, 3);
    EXPECT_EQ(p.totalChunks, 6);
    EXPECT_EQ(p.requiredReserveSeconds, 1.75); // filled by the predictive session
    EXPECT_EQ(p.contiguousReadyCount, 0);
}

TEST(ReevaluationTick, DelayRules)
{
    struct Case {
        const char* name;
        std::function<void(CoordinatorFixture&)> setUp;
        std::optional<double> expected;
    };
    const auto gateOpen = [](CoordinatorFixture& f, double scheduled, double prepared, bool pending) {
        f.playing(scheduled);
        f.session->predictive->lastDecision = decision(std::nullopt, 1.5);
        if (prepared > 0)
            f.session->preparedChunks[0] = audio(0, prepared);
        f.session->nextSubmitIndex = pending ? 3 : f.session->totalChunks;
    };
    const std::vector<Case> cases = {
        {"paused waits for resume",
         [](CoordinatorFixture& f) { f.internals().activeSession.isPaused = true; }, std::nullopt},
        {"decision interval, clamped high",
         [](CoordinatorFixture& f) { f.session->predictive->lastDecision = decision(0.5, 1); }, 0.1},
        {"decision interval, clamped low",
         [](CoordinatorFixture& f) { f.session->predictive->lastDecision = decision(0.001, 1); }, 0.01},
        {"decision interval in range",
         [](CoordinatorFixture& f) { f.session->predictive->lastDecision = decision(0.05, 1); }, 0.05},
        {"gate closed",
         [](CoordinatorFixture& f) { f.session->predictive->lastDecision = decision(std::nullopt, 1); }, 0.1},
        {"no decision yet", [](CoordinatorFixture& f) { f.playing(2); }, 0.1},
        {"recovering from starvation",
         [&](CoordinatorFixture& f) {
             gateOpen(f, 2.0, 1.0, false);
             f.session->predictive->record(ReadNowPredictiveSession::PlaybackEvent::starved);
         },
         0.1},
        {"ahead, nothing pending", [&](CoordinatorFixture& f) { gateOpen(f, 2.0, 1.0, false); }, 1.0},
        {"ahead, synthesis pending", [&](CoordinatorFixture& f) { gateOpen(f, 2.0, 1.0, true); }, 0.75},
        {"in flight counts as pending",
         [&](CoordinatorFixture& f) {
             gateOpen(f, 2.0, 1.0, false);
             f.session->inFlightCount = 1;
         },
         0.75},
        {"behind, nothing pending", [&](CoordinatorFixture& f) { gateOpen(f, 0.2, 0, false); }, 0.1},
        {"behind, pending", [&](CoordinatorFixture& f) { gateOpen(f, 0.2, 0, true); }, 0.1},
        {"far ahead caps at one second", [&](CoordinatorFixture& f) { gateOpen(f, 9.0, 0, true); }, 1.0},
        {"clock not authoritative",
         [&](CoordinatorFixture& f) {
             gateOpen(f, 2.0, 1.0, false);
             f.speech->snapshot.isClockAuthoritative = false;
         },
         0.1},
        {"another request's audio",
         [&](CoordinatorFixture& f) {
             gateOpen(f, 2.0, 1.0, false);
             f.speech->snapshot.playbackRequestID = QUuid::createUuid();
         },
         0.1},
    };
    for (const auto& c : cases) {
        CoordinatorFixture f;
        c.setUp(f);
        const auto delay = f.internals().reevaluationTickDelay(*f.session);
        ASSERT_EQ(delay.has_value(), c.expected.has_value()) << c.name;
        if (delay) {
            EXPECT_NEAR(*delay, *c.expected, 1e-9) << c.name;
        }
    }
}

namespace {

struct TickLog {
    std::vector<double> at;
    bool cancelled = false;
};

Task<void> tickLoop(std::shared_ptr<ReadNowPlaybackCoordinator> coordinator,
                    std::shared_ptr<ReadNowPlaybackSession> session, std::shared_ptr<TickLog> log, int ticks)
{
    WorkGroup<PlaybackWorkEvent> group(co_await currentContext());
    auto& c = ReadNowPlaybackCoordinatorTestAccess::d(*coordinator);
    try {
        c.armReevaluationTick(*session, group);
        while (auto e = co_await group.next()) {
            EXPECT_TRUE(std::holds_alternative<PlaybackWorkEvents::Reevaluate>(*e));
            log->at.push_back(c.executor.uptime());
            if (int(log->at.size()) == ticks)
                break;
            c.armReevaluationTick(*session, group);
        }
    } catch (const CancellationError&) {
        log->cancelled = true;
    }
    co_await group.join();
}

} // namespace

TEST(ReevaluationTick, PausedTickFiresOnResumeAndOneTickIsOutstanding)
{
    CoordinatorFixture f;
    auto log = std::make_shared<TickLog>();
    f.internals().activeSession.isPaused = true;
    auto loopTask = spawn(f.loop, tickLoop(f.coordinator, f.session, log, 2));
    f.loop.advance(7200);
    EXPECT_TRUE(log->at.empty());
    // Resume cancels the current timer task: the tick comes at once.
    f.internals().activeSession.isPaused = false;
    f.session->timer->timer().cancel();
    f.loop.runUntilIdle();
    ASSERT_EQ(log->at.size(), 1u);
    EXPECT_EQ(log->at[0], 7200);
    // The gate is closed, so the next tick follows 0.1 s later.
    f.loop.advance(0.1);
    ASSERT_EQ(log->at.size(), 2u);
    EXPECT_NEAR(log->at[1], 7200.1, 1e-9);
    f.loop.runUntilIdle();
    EXPECT_TRUE(loopTask.isDone());
    EXPECT_EQ(f.loop.pendingTimers(), 0u);
}

TEST(ReevaluationTick, CancelledTickEndsItsTimer)
{
    CoordinatorFixture f;
    auto log = std::make_shared<TickLog>();
    f.internals().activeSession.isPaused = true;
    auto loopTask = spawn(f.loop, tickLoop(f.coordinator, f.session, log, 1));
    f.loop.runUntilIdle();
    loopTask.cancel();
    f.loop.runUntilIdle();
    EXPECT_TRUE(log->cancelled);
    EXPECT_TRUE(log->at.empty());
    EXPECT_TRUE(f.session->timer->timer().isDone());
    EXPECT_EQ(f.loop.pendingTimers(), 0u);
}

TEST(ChunkWorker, TimesTheWholeWorkAndSpeaksTheFinalText)
{
    ManualExecutor loop;
    auto speech = std::make_shared<ScriptedSpeech>();
    auto appWide = std::make_shared<PronunciationOverrideApplier>(std::vector<PronunciationOverride>{
        {QUuid::createUuid(), EngineIdentifier::tindrel, "Vevozozu", "Vay voh zoh zoo", true}});
    ReadNowPlaybackPlan plan;
    plan.request.id = QUuid::createUuid();
    plan.request.backendID = QString(EngineIdentifier::tindrel);
    plan.request.voiceID = QStringLiteral("af_heart");
    plan.chunks = {{0, QStringLiteral("Vevozozu reads"), ReadNowChunk::Phase::kickoff}};
    std::vector<QString> finalTexts;
    auto onFinal = [&finalTexts](std::optional<QUuid>, qint64, QString text) -> Task<void> {
        finalTexts.push_back(text);
        co_await sleepFor(2.0);
    };
    std::optional<PreparedChunkSynthesisResult> result;
    auto run = [](Task<PlaybackWorkEvent> worker,
                  std::optional<PreparedChunkSynthesisResult>* out) -> Task<void> {
        *out = std::get<PreparedChunkSynthesisResult>(co_await std::move(worker));
    };
    loop.advance(10);
    auto worker = chunkWorker(speech, appWide, onFinal, std::make_shared<const ReadNowPlaybackPlan>(plan),
                              plan.chunks[0], false, 1, {}, {});
    auto task = spawn(loop, run(std::move(worker), &result));
    loop.advance(2);
    ASSERT_EQ(finalTexts, std::vector<QString>{"Vay voh zoh zoo reads"});
    ASSERT_TRUE(speech->isSynthesizing(0));
    // The engine hears the cue of a chunk that is not the last; the user's text stays the source.
    EXPECT_EQ(speech->pendingSyntheses[0].text, "Vay voh zoh zoo reads,");
    ASSERT_TRUE(speech->pendingSyntheses[0].projection);
    EXPECT_EQ(speech->pendingSyntheses[0].projection->sourceText(), "Vevozozu reads");
    EXPECT_FALSE(speech->pendingSyntheses[0].outputPath);
    EXPECT_FALSE(speech->pendingSyntheses[0].settings);
    loop.advance(1.5);
    speech->finish(0, 2.0);
    loop.runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->workerIndex, 1);
    EXPECT_NEAR(result->completedAt, 13.5, 1e-9);
    EXPECT_NEAR(result->synthesisDurationSeconds, 3.5, 1e-9); // the final-text wait counts
}

TEST(ChunkWorker, ASynthesisTheEngineFinishedAfterTheStopIsLearned)
{
    // The read stops while chunk 2 is in the engine; the engine either ends it 3 s after its
    // submission (it is learned with that time) or drops it unstarted (nothing is learned).
    for (bool finished : {true, false}) {
        CoordinatorFixture f;
        const auto plan = std::make_shared<const ReadNowPlaybackPlan>(f.session->plan);
        f.session->predictive->chunkSubmitted(2, 1);
        auto worker = spawn(f.loop, chunkWorker(f.speech, {}, {}, plan, plan->chunks[2], false, 0, {},
                                                f.session->predictive));
        f.loop.runUntilIdle();
        ASSERT_EQ(f.speech->pendingSyntheses.size(), 1u);
        f.loop.advance(1);
        f.session->predictive->record(ReadNowPredictiveSession::PlaybackEvent::stopped);
        f.session->predictive->flushProfileEvents();
        f.loop.advance(2);
        auto done = f.speech->pendingSyntheses[0].done;
        if (finished)
            done.fail(SynthesisFinishedAfterCancellation(4.0));
        else
            done.fail(CancellationError());
        f.loop.runUntilIdle();
        EXPECT_TRUE(worker.isDone());
        const auto learned = f.store->profile(f.session->predictive->key(), false).observations;
        ASSERT_EQ(learned.size(), finished ? 1 : 0);
        if (finished) {
            EXPECT_NEAR(learned[0].synthesisSeconds, 3, 1e-9);
            EXPECT_DOUBLE_EQ(learned[0].audioSeconds, 4);
        }
    }
}

TEST(ChunkWorker, SavedSettingsAndOutputFiles)
{
    const QUrl planFile = QUrl::fromLocalFile("/tmp/plan-0.wav");
    const QUrl cacheFile = QUrl::fromLocalFile("/tmp/cache-0.wav");
    const auto gate = [](bool allowed, std::map<qint64, QUrl> files) {
        auto g = std::make_shared<FakeWriteGate>();
        g->persistentCachingAllowed = allowed;
        g->outputURLsByChunkIndex = std::move(files);
        return std::shared_ptr<const CoordinatorAudioCacheWriteGate>(g);
    };
    const auto saved = savedSettings(QStringLiteral("af_heart"), 1.7,
                                     {{QUuid(), EngineIdentifier::tindrel, "reads", "speaks", true}});
    const auto savedWithout = savedSettings(QStringLiteral("af_heart"), std::nullopt, {});
    struct Case {
        const char* name;
        std::shared_ptr<const CoordinatorAudioCacheWriteGate> gate;
        std::map<qint64, QUrl> planFiles;
        std::shared_ptr<const CoordinatorSynthesisSettingsPayload> settings;
        std::optional<QString> expectedPath;
        QString expectedText;
        std::optional<double> expectedSpeed;
    };
    const std::vector<Case> cases = {
        {"live overrides, no file",
         nullptr,
         {},
         nullptr,
         std::nullopt,
         "Vay voh zoh zoo reads.",
         std::nullopt},
        {"the plan's file",
         nullptr,
         {{0, planFile}},
         nullptr,
         planFile.toLocalFile(),
         "Vay voh zoh zoo reads.",
         std::nullopt},
        {"the cache's file wins",
         gate(true, {{0, cacheFile}}),
         {{0, planFile}},
         nullptr,
         cacheFile.toLocalFile(),
         "Vay voh zoh zoo reads.",
         std::nullopt},
        {"a withdrawn cache is ignored",
         gate(false, {{0, cacheFile}}),
         {{0, planFile}},
         nullptr,
         planFile.toLocalFile(),
         "Vay voh zoh zoo reads.",
         std::nullopt},
        {"an empty cache is ignored",
         gate(true, {}),
         {{0, planFile}},
         nullptr,
         planFile.toLocalFile(),
         "Vay voh zoh zoo reads.",
         std::nullopt},
        {"the cache names another chunk",
         gate(true, {{1, cacheFile}}),
         {},
         nullptr,
         std::nullopt,
         "Vay voh zoh zoo reads.",
         std::nullopt},
        {"saved overrides and speed", nullptr, {}, saved, std::nullopt, "Vevozozu speaks.", 1.7},
        {"saved without overrides", nullptr, {}, savedWithout, std::nullopt, "Vevozozu reads.", std::nullopt},
    };
    auto appWide = std::make_shared<PronunciationOverrideApplier>(std::vector<PronunciationOverride>{
        {QUuid::createUuid(), EngineIdentifier::tindrel, "Vevozozu", "Vay voh zoh zoo", true}});
    for (const auto& c : cases) {
        ManualExecutor loop;
        auto speech = std::make_shared<ScriptedSpeech>();
        ReadNowPlaybackPlan plan;
        plan.request.id = QUuid::createUuid();
        plan.request.backendID = QString(EngineIdentifier::tindrel);
        plan.chunks = {{0, QStringLiteral("Vevozozu reads"), ReadNowChunk::Phase::kickoff}};
        plan.outputURLGate = c.gate;
        plan.outputURLsByChunkIndex = c.planFiles;
        plan.synthesisSettingsOverride = c.settings;
        auto task = spawn(loop, chunkWorker(speech, sessionOverrideApplier(plan, appWide), {},
                                            std::make_shared<const ReadNowPlaybackPlan>(plan), plan.chunks[0],
                                            true, 0, {}, {}));
        loop.runUntilIdle();
        const auto* synthesis = speech->synthesis(0);
        ASSERT_TRUE(synthesis) << c.name;
        EXPECT_EQ(synthesis->outputPath, c.expectedPath) << c.name;
        EXPECT_EQ(synthesis->text, c.expectedText) << c.name;
        EXPECT_EQ(synthesis->settings.has_value(), c.settings != nullptr) << c.name;
        if (synthesis->settings)
            EXPECT_EQ(synthesis->settings->kokoroSpeedMultiplier, c.expectedSpeed) << c.name;
        task.cancel();
        loop.runUntilIdle();
    }
}

TEST(WorkerEvents, ChunkResults)
{
    CoordinatorFixture f(12);
    auto& s = *f.session;
    s.plan.displayChunkOffset = 4;
    s.plan.displayTotalChunks = 16;
    s.inFlightCount = 2;
    s.inFlightChunkIndices = {0, 1};
    s.nextSubmitIndex = 2;
    s.preparedChunks[2] = audio(2, 1.0); // retained
    // The two chunks in flight each hold the unit of engine work their submission opened.
    auto& c = f.internals();
    auto first = c.beginModelWork(s.generation);
    auto second = c.beginModelWork(s.generation);
    f.loop.advance(3);

    // A result of a superseded session changes nothing.
    c.activeSession.generation = QUuid::createUuid();
    PreparedChunkSynthesisResult superseded{audio(0, 2.0), 0, 3.0, 1.0};
    EXPECT_FALSE(c.acceptChunkResult(s, superseded));
    EXPECT_EQ(s.inFlightCount, 2);
    EXPECT_FALSE(s.preparedChunks.count(0));
    EXPECT_TRUE(f.events.empty());

    f.internals().activeSession.generation = s.generation;
    auto chunk = audio(0, 2.0);
    BackendChunkDiagnostics diagnostics;
    diagnostics.workerIndex = 5;
    diagnostics.modelLoadSeconds = 0.25;
    chunk.backendDiagnostics = diagnostics;
    PreparedChunkSynthesisResult taken{chunk, 0, 99.0, 1.25, std::move(first)};
    ASSERT_TRUE(f.internals().acceptChunkResult(s, taken));
    EXPECT_EQ(s.inFlightCount, 1);
    EXPECT_EQ(s.inFlightChunkIndices, (std::set<qint64>{1}));
    EXPECT_EQ(f.internals().activeSession.modelWorkCount, 1);
    EXPECT_TRUE(s.preparedChunks.count(0));
    EXPECT_EQ(s.nextSubmitIndex, 3); // past the retained chunk 2
    const auto ready = f.eventsOf<Events::ChunkReady>();
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].index, 5);
    EXPECT_EQ(ready[0].totalChunks, 16);
    EXPECT_EQ(ready[0].text, s.plan.chunks[0].text);
    EXPECT_EQ(ready[0].synthesisDurationSeconds, 1.25);
    const auto& row = s.traceRecorder->trace().chunks.at(0);
    EXPECT_EQ(row.workerIndex, 5); // the engine's own worker wins
    EXPECT_EQ(row.synthesisSeconds, 1.25);
    EXPECT_EQ(row.backendStages.size(), 1);

    // After a stop the accounting still runs, but the audio is not taken.
    f.internals().activeSession.stopRequested = true;
    PreparedChunkSynthesisResult afterStop{audio(1, 2.0), 1, 3.0, 1.0, std::move(second)};
    EXPECT_FALSE(f.internals().acceptChunkResult(s, afterStop));
    EXPECT_EQ(s.inFlightCount, 0);
    EXPECT_EQ(f.internals().activeSession.modelWorkCount, 0);
    EXPECT_FALSE(s.preparedChunks.count(1));
    EXPECT_EQ(f.eventsOf<Events::ChunkReady>().size(), 1u);
    EXPECT_EQ(f.internals().beginTickHandling(s), ReadNowPlaybackCoordinatorPrivate::TickHandling::endLoop);
    f.internals().activeSession.stopRequested = false;
    f.internals().activeSession.isPaused = true;
    EXPECT_EQ(f.internals().beginTickHandling(s), ReadNowPlaybackCoordinatorPrivate::TickHandling::paused);
    f.internals().activeSession.isPaused = false;
    EXPECT_EQ(f.internals().beginTickHandling(s),
              ReadNowPlaybackCoordinatorPrivate::TickHandling::reevaluate);
}

TEST(CoordinatorHelpers, ModelWorkSettlesTheSuspension)
{
    CoordinatorFixture f;
    auto& c = f.internals();
    const QUuid generation = f.session->generation;
    using Phase = ReadNowSynthesisSuspension::Phase;
    c.synthesisSuspension.phase = Phase::suspending(generation);
    c.activeSession.modelWorkCount = 2;
    c.endModelWork(QUuid::createUuid()); // a superseded generation changes nothing
    EXPECT_EQ(c.activeSession.modelWorkCount, 2);
    c.endModelWork(generation);
    EXPECT_EQ(c.synthesisSuspension.phase, Phase::suspending(generation));
    c.endModelWork(generation);
    EXPECT_EQ(c.activeSession.modelWorkCount, 0);
    EXPECT_EQ(c.synthesisSuspension.phase, Phase::suspended(generation));
    c.endModelWork(generation);
    EXPECT_EQ(c.activeSession.modelWorkCount, 0);
    EXPECT_TRUE(c.activeSession.isGeneration(generation));
    EXPECT_FALSE(c.activeSession.isGeneration(QUuid::createUuid()));
}

TEST(PlaybackRecords, Conversions)
{
    using R = SessionTerminationReason;
    EXPECT_EQ(stopResult(R::stopped), ReadNowStopResult::stopped);
    EXPECT_EQ(stopResult(R::interrupted), ReadNowStopResult::interrupted);
    EXPECT_EQ(terminalOutcome(R::stopped), ReadNowPlaybackDiagnosticTrace::TerminalOutcome::stopped);
    EXPECT_EQ(terminalOutcome(R::interrupted), ReadNowPlaybackDiagnosticTrace::TerminalOutcome::interrupted);
    EXPECT_TRUE(
        std::holds_alternative<Events::SessionInterrupted>(stopEvent(ReadNowStopResult::interrupted)));
    EXPECT_TRUE(std::holds_alternative<Events::SessionStopped>(stopEvent(ReadNowStopResult::stopped)));
    EXPECT_EQ(stopFadeOutNanoseconds(R::interrupted, 350'000'000), 12'000'000u);
    EXPECT_EQ(stopFadeOutNanoseconds(R::stopped, 350'000'000), 350'000'000u);
    // Events carry display numbers: chunk 0 of a plan for chunks 5 to 9 of a 12-chunk read is number 5.
    ReadNowPlaybackPlan plan;
    plan.displayChunkOffset = 4;
    plan.displayTotalChunks = 12;
    EXPECT_EQ(plan.displayNumber(0), 5);
    EXPECT_EQ(ReadNowPlaybackEvent(Events::Queued{1}).index(), 0u);
    EXPECT_EQ(ReadNowPlaybackEvent(Events::SessionStopped{}).index(), 17u);
}

TEST(CoordinatorHelpers, TraceRecorderReportsThroughTheSessionHandler)
{
    CoordinatorFixture f(4);
    f.loop.advance(2);
    std::vector<ReadNowPlaybackEvent> events;
    auto recorder = f.internals().makeTraceRecorder(
        f.session->plan, [&](const ReadNowPlaybackEvent& e) { events.push_back(e); });
    ASSERT_TRUE(recorder);
    ASSERT_EQ(events.size(), 1u);
    const auto& first = std::get<Events::DetailedTraceUpdated>(events[0]).trace;
    EXPECT_EQ(first.id, f.session->request().id);
    EXPECT_EQ(first.totalChunkCount, 4);
    EXPECT_EQ(first.startedAt, f.loop.wallClock());
    EXPECT_EQ(first.machineContexts.at(0).memoryPressure, "normal");
    f.loop.advance(0.5);
    recorder->recordChunkScheduled(0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<Events::DetailedTraceUpdated>(events[1]).trace.chunks.at(0).scheduledSeconds, 0.5);

    auto plain = f.session->plan;
    plain.request.capturesDetailedDiagnostics = false;
    EXPECT_FALSE(f.internals().makeTraceRecorder(plain, {}));
}

// A wait cancelled before the loop gave it its turn (a starvation or a resume right after the tick was
// armed) is a tick too, never a failure of the read.
TEST(ReevaluationTick, AWaitCancelledBeforeItsTurnIsATick)
{
    ManualExecutor loop;
    ReadNowReevaluationTimer timer(loop);
    std::optional<PlaybackWorkEvent> event;
    bool cancelled = false;
    auto capture = [&](Task<PlaybackWorkEvent> tick) -> Task<void> {
        try {
            event = co_await std::move(tick);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    };
    auto handle = spawn(loop, capture(reevaluationTick(timer.schedule(2.0))));
    timer.timer().cancel();
    loop.runUntilIdle();
    EXPECT_FALSE(cancelled);
    ASSERT_TRUE(event);
    EXPECT_TRUE(std::holds_alternative<PlaybackWorkEvents::Reevaluate>(*event));
    EXPECT_TRUE(handle.isDone());
}
