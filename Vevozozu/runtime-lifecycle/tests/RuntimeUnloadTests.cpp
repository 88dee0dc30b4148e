#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

#include "FakeRuntimeUnloadHost.h"
#include "platform/async/ManualExecutor.h"
#include "platform/power/SystemWakeSource.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vz;
using vz::testing::FakeRuntimeUnloadHost;

namespace {

using Level = InteractiveRuntimeMemoryPressureLevel;

struct FakePresenter final : IdleRuntimeUnloadCountdownOverlayPresenting {
    int shows = 0, refreshes = 0, hides = 0;
    void show(InteractiveRuntimeUnloadState&) override { ++shows; }
    void refresh(InteractiveRuntimeUnloadState&) override { ++refreshes; }
    void hide() override { ++hides; }
};

struct UnloadTest : ::testing::Test {
    ManualExecutor executor{QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC)};
    FakeRuntimeUnloadHost host;
    InMemoryPreferenceStore defaults;
    std::shared_ptr<InteractiveRuntimeEpochClock> clock = std::make_shared<InteractiveRuntimeEpochClock>();
    Level level = Level::normal;
    SystemWakeSource wake;
    FakePresenter presenter;
    std::unique_ptr<InteractiveRuntimeUnloadState> state;
    std::unique_ptr<QSignalSpy> announced, warmUpCancels;

    void SetUp() override
    {
        host.clock = clock;
        build();
    }
    void build()
    {
        state.reset();
        InteractiveRuntimeUnloadState::Dependencies deps;
        deps.executor = &executor;
        deps.host = &host;
        deps.coordinator = host.coordinator();
        deps.speech = host.speech();
        deps.defaults = &defaults;
        deps.epochClock = clock;
        deps.memoryPressure = {[this] { return level; }};
        deps.wakeSource = &wake;
        deps.presenter = &presenter;
        state = std::make_unique<InteractiveRuntimeUnloadState>(deps);
        announced = std::make_unique<QSignalSpy>(state.get(),
                                                 &InteractiveRuntimeUnloadState::interactionStatusAnnounced);
        warmUpCancels = std::make_unique<QSignalSpy>(
            state.get(), &InteractiveRuntimeUnloadState::warmIdleWorkerCancelRequested);
        QObject::connect(state.get(), &InteractiveRuntimeUnloadState::warmIdleWorkerCancelRequested,
                         [this] { host.cancelWarmIdleWorker(); });
    }
    // The texts the unload announced, oldest first.
    QStringList interactionStatuses() const
    {
        QStringList texts;
        for (const QList<QVariant>& arguments : *announced)
            texts << arguments.at(0).toString();
        return texts;
    }
    void run(double seconds = 0)
    {
        executor.runUntilIdle();
        if (seconds > 0)
            executor.advance(seconds);
        executor.runUntilIdle();
    }
};

// Activity holds ---------------------------------------------------------------------------------------

TEST_F(UnloadTest, ReadNowHoldKeepsOneTokenAndAdvancesTheEpochOnce)
{
    state->beginReadNowRuntimeActivity();
    const auto token = state->readNowRuntimeActivityToken();
    state->beginReadNowRuntimeActivity();
    EXPECT_EQ(state->readNowRuntimeActivityToken(), token);
    EXPECT_EQ(clock->currentEpoch().value, 1u);
    EXPECT_TRUE(state->hasInteractiveRuntimeActivity());
    state->endReadNowRuntimeActivity();
    EXPECT_FALSE(state->hasInteractiveRuntimeActivity());
    run();
    EXPECT_TRUE(state->idleRuntimeUnloadDeadline()) << "ending the last hold arms the idle unload";
}

TEST_F(UnloadTest, EndingHoldsReArmsOnlyWhenNothingInteractiveRemains)
{
    state->endInteractiveRuntimeActivity(std::nullopt);
    run();
    EXPECT_EQ(host.residentCalls, 0) << "an absent token does nothing at all";

    state->beginReadNowRuntimeActivity();
    const QUuid preview = state->beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind::preview);
    state->endReadNowRuntimeActivity();
    run();
    EXPECT_FALSE(state->idleRuntimeUnloadDeadline());
    host.activePreviewVoice = true;
    state->endInteractiveRuntimeActivity(preview);
    run();
    EXPECT_FALSE(state->idleRuntimeUnloadDeadline()) << "an active preview voice still counts";
    host.activePreviewVoice = false;
    state->endInteractiveRuntimeActivity(QUuid::createUuid()); // unknown token still re-arms
    run();
    EXPECT_TRUE(state->idleRuntimeUnloadDeadline());
    EXPECT_TRUE(state->memoryPressure().hasMemoryPressureMonitor());
}

// Memory-pressure unload --------------------------------------------------------------------------------

TEST_F(UnloadTest, BlockersInOrder)
{
    EXPECT_FALSE(state->memoryPressure().memoryPressureRuntimeUnloadBlocker());
    host.synthesizing = true;
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::foregroundGeneration);
    host.playbackPaused = true;
    EXPECT_FALSE(state->memoryPressure().memoryPressureRuntimeUnloadBlocker())
        << "a paused read does not protect the runtime";
    host.pronunciationPreview = true;
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::preview);
    host.voiceSwitch = true;
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::voiceSwitch);
    host.explicitStop = true;
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::playbackTransition);
    host.pauseFade = true;
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::pauseFade);
    host.playingAudio = true;
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::playing);
}

TEST_F(UnloadTest, SustainedPressureWhileIdleRetiresTheRuntime)
{
    level = Level::critical;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    EXPECT_TRUE(state->memoryPressure().hasMemoryPressureMonitor());
    run(29);
    EXPECT_EQ(host.retireCalls, 0) << "the 30 s grace has not passed";
    run(2);
    EXPECT_EQ(host.retireCalls, 1);
    EXPECT_FALSE(state->interactiveRuntimeResourcesAreLoaded());
    ASSERT_TRUE(state->modelUnloadDiagnosticLastEvent());
    EXPECT_EQ(state->modelUnloadDiagnosticLastEvent()->cause,
              ModelUnloadDiagnosticEvent::Cause::memoryPressure);
    EXPECT_FALSE(state->memoryPressure().hasMemoryPressureMonitor());
    EXPECT_FALSE(state->idleRuntimeUnloadDeadline());
    run(10);
    EXPECT_EQ(host.retireCalls, 1);
}

TEST_F(UnloadTest, PausedReadIsParkedBeforeTheUnload)
{
    int pausedUnloadRefreshes = 0;
    QObject::connect(state.get(), &InteractiveRuntimeUnloadState::pausedReadRuntimeUnloaded,
                     [&] { ++pausedUnloadRefreshes; });
    host.playbackPaused = true;
    host.synthesizing = true;
    level = Level::critical;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(31);
    EXPECT_EQ(host.retireCalls, 1);
    EXPECT_EQ(pausedUnloadRefreshes, 1) << "the state ends the parked read's synthesis on this";
    EXPECT_TRUE(state->memoryPressure().memoryPressureLookaheadSuspended())
        << "stays until interactive work begins";
    state->beginReadNowRuntimeActivity();
    EXPECT_FALSE(state->memoryPressure().memoryPressureLookaheadSuspended());
}

TEST_F(UnloadTest, PausedReadThatCannotBeSuspendedKeepsTheRuntime)
{
    host.playbackPaused = true;
    host.suspendAnswer = false;
    level = Level::critical;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(31);
    EXPECT_EQ(host.retireCalls, 0);
    EXPECT_TRUE(state->interactiveRuntimeResourcesAreLoaded());
    EXPECT_FALSE(state->memoryPressure().memoryPressureLookaheadSuspended());
    EXPECT_GE(host.resumeSynthesisCalls, 1);
}

TEST_F(UnloadTest, ResumingDuringTheRetirementAdvancesTheEpochAndRecordsNothing)
{
    level = Level::critical;
    host.holdRetirement = true;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(31);
    ASSERT_EQ(host.retireCalls, 1);
    EXPECT_TRUE(state->memoryPressure().memoryPressureRuntimeUnloadIsUnloading());
    EXPECT_EQ(state->modelUnloadDiagnosticAutomaticLine(), "Automatic: Unloading");
    state->beginReadNowRuntimeActivity(); // forced cancel
    host.retirementGate.resumeAll();
    run();
    EXPECT_FALSE(state->modelUnloadDiagnosticLastEvent());
    EXPECT_TRUE(state->interactiveRuntimeResourcesAreLoaded());
    EXPECT_FALSE(state->memoryPressure().memoryPressureRuntimeUnloadIsUnloading());
}

TEST_F(UnloadTest, PressureEasingBeforeTheStartCancelsAPendingRetirement)
{
    TaskHandle<> neverEnds = spawn(executor, []() -> Task<void> { co_await sleepFor(1e9); }());
    host.warmUp = neverEnds; // the retirement waits for the warm-up to end
    host.warmUp = {};
    level = Level::critical;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(31);
    ASSERT_EQ(host.retireCalls, 1);
    // A second pressure episode: ease before the retirement starts.
    host.resident = true;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(31);
    EXPECT_EQ(host.retireCalls, 2);
    neverEnds.cancel();
    run();
}

TEST_F(UnloadTest, PreferenceOffStopsMonitoringAndSaysSo)
{
    level = Level::critical;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(5);
    EXPECT_GT(state->memoryPressure().memoryPressureRuntimeUnloadPolicy().accumulatedUnits, 0);
    state->memoryPressure().setMemoryPressureRuntimeUnloadPreference(
        MemoryPressureRuntimeUnloadPreference::off);
    EXPECT_FALSE(state->memoryPressure().hasMemoryPressureMonitor());
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadPolicy(),
              MemoryPressureRuntimeUnloadPolicy{});
    EXPECT_EQ(interactionStatuses().last(), "Memory pressure model unload turned off.");
    EXPECT_EQ(state->modelUnloadDiagnosticAutomaticLine(), "Automatic: Off");
    state->memoryPressure().setMemoryPressureRuntimeUnloadPreference(
        MemoryPressureRuntimeUnloadPreference::off);
    EXPECT_EQ(interactionStatuses().size(), 2) << "the same value saves and speaks again";
    EXPECT_EQ(defaults.stringValue("memoryPressureRuntimeUnload.mode"), "off");
    run(60);
    EXPECT_EQ(host.retireCalls, 0);
}

TEST_F(UnloadTest, NoResidentRuntimeStopsTheMonitorButKeepsTheEligibilityStart)
{
    host.resident = false;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run();
    EXPECT_FALSE(state->memoryPressure().hasMemoryPressureMonitor());
    EXPECT_TRUE(state->memoryPressure().memoryPressureRuntimeEligibleSince());
}

TEST_F(UnloadTest, BeforeServicesStartOnlyTheEligibilityIsRecorded)
{
    host.servicesStarted = false;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    EXPECT_TRUE(state->memoryPressure().memoryPressureRuntimeEligibleSince());
    EXPECT_FALSE(state->memoryPressure().hasMemoryPressureMonitor());
    host.playingAudio = true;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    EXPECT_FALSE(state->memoryPressure().memoryPressureRuntimeEligibleSince())
        << "a blocker clears the eligibility start";
}

TEST_F(UnloadTest, WakeForgetsThePressureHistory)
{
    state->memoryPressure().installMemoryPressureWakeObserver();
    level = Level::critical;
    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(20);
    const double eligibleBefore = *state->memoryPressure().memoryPressureRuntimeEligibleSince();
    wake.notifyDidWake();
    EXPECT_EQ(state->memoryPressure().memoryPressureRuntimeUnloadPolicy().accumulatedUnits, 0);
    EXPECT_GT(*state->memoryPressure().memoryPressureRuntimeEligibleSince(), eligibleBefore)
        << "the grace starts again";
    EXPECT_TRUE(state->memoryPressure().hasMemoryPressureMonitor());
    run(20);
    EXPECT_EQ(host.retireCalls, 0);
    state->shutdown();
    EXPECT_FALSE(state->memoryPressure().hasMemoryPressureMonitor());
}

// Idle unload ----------------------------------------------------------------------------------------

TEST_F(UnloadTest, IdlePreferenceTexts)
{
    struct Case {
        qint64 minutes;
        bool never;
        const char* text;
        IdleRuntimeUnloadPreference stored;
    } cases[] = {
        {-5, false, "Idle model preload is off. The loaded model will unload as soon as playback is idle.",
         IdleRuntimeUnloadPreference::afterMinutes(0)},
        {1, false, "Idle model unload set to 1 minute.", IdleRuntimeUnloadPreference::afterMinutes(1)},
        {2, false, "Idle model unload set to 2 minutes.", IdleRuntimeUnloadPreference::afterMinutes(2)},
        {20, true, "Idle model unload set to never.", IdleRuntimeUnloadPreference::never()},
    };
    for (const auto& c : cases) {
        state->updateIdleRuntimeUnloadPreference(c.minutes, c.never);
        EXPECT_EQ(interactionStatuses().last(), c.text);
        EXPECT_EQ(IdleRuntimeUnloadPreference::load(defaults), c.stored);
        EXPECT_EQ(state->idleRuntimeUnloadPreference(), c.stored);
    }
    EXPECT_FALSE(state->idleRuntimeUnloadDeadline());
    EXPECT_FALSE(state->hasIdleRuntimeUnloadSchedulingTask());
}

TEST_F(UnloadTest, IdleCountdownUnloadsAtTheDeadline)
{
    state->updateIdleRuntimeUnloadPreference(2, false);
    run();
    ASSERT_TRUE(state->idleRuntimeUnloadDeadline());
    EXPECT_EQ(state->idleRuntimeUnloadDeadline(), executor.wallClock().addSecs(120));
    EXPECT_EQ(state->idleRuntimeUnloadCountdownText(), "00:02:00");
    run(119);
    EXPECT_EQ(host.retireCalls, 0);
    run(1);
    EXPECT_EQ(host.retireCalls, 1);
    ASSERT_TRUE(state->modelUnloadDiagnosticLastEvent());
    EXPECT_EQ(state->modelUnloadDiagnosticLastEvent()->cause, ModelUnloadDiagnosticEvent::Cause::idle);
    EXPECT_EQ(state->modelLine(),
              "Model: Not loaded · last unloaded by idle at " +
                  InteractiveRuntimeUnloadState::modelUnloadClockText(executor.wallClock()));
}

TEST_F(UnloadTest, ASettingChangeRestartsTheDeadlineAndTheOldCountdownEnds)
{
    state->updateIdleRuntimeUnloadPreference(15, false);
    run(60);
    state->updateIdleRuntimeUnloadPreference(30, false);
    run();
    EXPECT_EQ(state->idleRuntimeUnloadDeadline(), executor.wallClock().addSecs(1800));
    run(15 * 60);
    EXPECT_EQ(host.retireCalls, 0);
    run(15 * 60);
    EXPECT_EQ(host.retireCalls, 1);
}

TEST_F(UnloadTest, ZeroMinutesCancelsTheWarmUpAndUnloadsAtOnce)
{
    host.warmUp = spawn(executor, []() -> Task<void> { co_await sleepFor(1e9); }());
    state->updateIdleRuntimeUnloadPreference(0, false);
    run();
    EXPECT_EQ(warmUpCancels->count(), 2); // arming, then the unload itself
    EXPECT_EQ(host.retireCalls, 1);
}

TEST_F(UnloadTest, WithAWarmUpRunningTheCountdownWaitsForItsCompletion)
{
    host.warmUp = spawn(executor, []() -> Task<void> { co_await sleepFor(5); }());
    state->updateIdleRuntimeUnloadPreference(10, false);
    run();
    EXPECT_FALSE(state->idleRuntimeUnloadDeadline());
    std::exchange(host.warmUp, {}).cancel(); // ended, not dropped: a dropped task would sleep past the test
    state->scheduleIdleRuntimeUnload();      // the warm-up's completion
    run();
    EXPECT_EQ(state->idleRuntimeUnloadDeadline(), executor.wallClock().addSecs(600));
}

TEST_F(UnloadTest, CountdownFiringWhileInUseOnlyClearsTheDeadline)
{
    state->updateIdleRuntimeUnloadPreference(1, false);
    run();
    host.playbackPaused = true;
    EXPECT_FALSE(state->idleRuntimeUnloadCountdownText()) << "absent while paused";
    EXPECT_EQ(state->modelUnloadDiagnosticIdleLine(), "Idle: Protected: paused");
    run(61);
    EXPECT_EQ(host.retireCalls, 0);
    EXPECT_FALSE(state->idleRuntimeUnloadDeadline());
}

TEST_F(UnloadTest, ARuntimeUsedAfterTheEpochIsNotRetired)
{
    host.holdRetirement = true;
    state->updateIdleRuntimeUnloadPreference(1, false);
    run(60);
    // The read starts while the retirement is under way: the service refuses the old epoch.
    clock->advance();
    host.retirementGate.resumeAll();
    run();
    EXPECT_EQ(host.retireCalls, 1);
    EXPECT_FALSE(state->modelUnloadDiagnosticLastEvent());
    EXPECT_TRUE(state->interactiveRuntimeResourcesAreLoaded());
}

TEST_F(UnloadTest, CountdownAndClockTexts)
{
    state->updateIdleRuntimeUnloadPreference(62, false);
    run();
    struct Case {
        double secondsLeft;
        const char* text;
    } cases[] = {
        {3725, "01:02:05"}, {0.2, "00:00:01"}, {0, "00:00:00"}, {-30, "00:00:00"}, {360000, "100:00:00"}};
    for (const auto& c : cases) {
        state->setIdleRuntimeUnloadDebugOverlayNow(
            state->idleRuntimeUnloadDeadline()->addMSecs(qint64(-c.secondsLeft * 1000)));
        EXPECT_EQ(state->idleRuntimeUnloadCountdownText(), c.text) << c.secondsLeft;
    }
    EXPECT_EQ(
        InteractiveRuntimeUnloadState::modelUnloadClockText(QDateTime(QDate(2026, 5, 1), QTime(9, 41, 7))),
        "09:41:07");
}

TEST_F(UnloadTest, OverlaySwitchShowsHidesAndSpeaks)
{
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    EXPECT_EQ(interactionStatuses().last(), "Model unload status overlay shown.");
    EXPECT_GE(presenter.shows, 1);
    EXPECT_EQ(defaults.boolValue("idleRuntimeUnload.debugOverlay.enabled"), true);
    state->setIdleRuntimeUnloadDebugOverlayEnabled(false);
    EXPECT_EQ(interactionStatuses().last(), "Model unload status overlay hidden.");
    EXPECT_GE(presenter.hides, 1);
}

// Diagnostics ----------------------------------------------------------------------------------------

TEST_F(UnloadTest, DiagnosticLines)
{
    const auto snapshot = state->modelUnloadDiagnosticSnapshot();
    EXPECT_EQ(snapshot.model, "Model: Not loaded");
    EXPECT_EQ(snapshot.pressure, "Pressure: Unknown — awaiting OS signal");
    EXPECT_EQ(snapshot.automatic, "Automatic: No model loaded");
    EXPECT_EQ(snapshot.idle, "Idle: No model loaded");

    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    level = Level::warning;
    spawn(executor, state->refreshModelUnloadDiagnosticSample());
    run();
    EXPECT_EQ(state->modelLine(), "Model: Loaded");
    EXPECT_EQ(state->pressureLine(), "Pressure: Warning");
    EXPECT_EQ(state->automaticLine(), "Automatic: Awaiting policy sample");
    EXPECT_EQ(state->idleLine(), "Idle: Waiting for idle deadline");

    state->memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    run(12);
    spawn(executor, state->refreshModelUnloadDiagnosticSample());
    run();
    // 12 warning units after 12 s; 30 − 12 s of grace left.
    EXPECT_EQ(state->automaticLine(), "Automatic: 12/90 · grace 18s");
    level = Level::normal;
    run(5);
    spawn(executor, state->refreshModelUnloadDiagnosticSample());
    run();
    EXPECT_EQ(state->automaticLine(), "Automatic: 12/90 held · reset in 26s");

    host.playingAudio = true;
    EXPECT_EQ(state->automaticLine(), "Automatic: Protected: playing");
    EXPECT_EQ(state->idleLine(), "Idle: Protected: active");
}

TEST_F(UnloadTest, OverlayTurnedOffDuringASampleStoresNothing)
{
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    level = Level::critical;
    spawn(executor, state->refreshModelUnloadDiagnosticSample());
    state->setIdleRuntimeUnloadDebugOverlayEnabled(false);
    run();
    EXPECT_EQ(state->pressureLine(), "Pressure: Unknown — awaiting OS signal");
}

} // namespace
