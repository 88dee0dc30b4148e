// The unload logic inside a whole state: what it reads of the state's flags, and what it tells the state.

#include "AppStateFixture.h"
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include <functional>

namespace vz::test {
namespace {

using Blocker = MemoryPressureRuntimeUnloadBlocker;

// Checks both directions between the runtime unload state and the AppState that owns it. Going in,
// each flag of the state is set alone and the unload's two answers are read. Coming out, the
// unload's announcements, its paused-read signal and its call to stop the warm-up must arrive in
// the state's status texts, flags and installed warm-up object. Work that the unload schedules
// runs on the fixture's executor, so a test has to run that before looking at the result.
TEST_F(AppStateTest, EachOfTheStatesActivitiesHoldsTheRuntimeAsItsOwnBlocker)
{
    // One activity and the two answers expected for it. They are independent: a pause fade blocks
    // the memory pressure unload without counting as use, while a paused read counts as use and
    // blocks nothing.
    struct Case {
        const char* name;
        std::function<void(AppState&)> set;
        std::optional<Blocker> blocker;
        bool inUse;
    };
    const Case cases[] = {
        {"playing", [](AppState& s) { s.playback().setIsPlayingAudio(true); }, Blocker::playing, true},
        {"pause fade", [](AppState& s) { s.playerProgress().beginPauseFade(); }, Blocker::pauseFade, false},
        {"stop pending", [](AppState& s) { s.playback().setIsExplicitPlaybackStopPending(true); },
         Blocker::playbackTransition, false},
        {"voice switch", [](AppState& s) { s.playback().setIsPausedVoiceSwitchInProgress(true); },
         Blocker::voiceSwitch, false},
        {"pronunciation preview",
         [](AppState& s) { s.pronunciation().setIsPlayingPronunciationPreview(true); }, Blocker::preview,
         true},
        {"synthesizing", [](AppState& s) { s.playback().setIsSynthesizing(true); },
         Blocker::foregroundGeneration, true},
        // A paused read is parked by the unload, not protected from it.
        {"paused", [](AppState& s) { s.playback().setIsPlaybackPaused(true); }, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so no flag carries over. The two ASSERTs make sure that the
        // answer after `set` comes from this case's activity.
        AppState s(environment());
        ASSERT_EQ(s.runtimeUnload().memoryPressure().memoryPressureRuntimeUnloadBlocker(), std::nullopt);
        ASSERT_FALSE(s.runtimeUnload().isInteractiveRuntimeInUse());
        c.set(s);
        EXPECT_EQ(s.runtimeUnload().memoryPressure().memoryPressureRuntimeUnloadBlocker(), c.blocker);
        EXPECT_EQ(s.runtimeUnload().isInteractiveRuntimeInUse(), c.inUse);
    }
}

TEST_F(AppStateTest, TheUnloadsAnnouncementsAreTheStatesInteractionStatus)
{
    InteractiveRuntimeUnloadState& unload = state().runtimeUnload();
    unload.memoryPressure().setMemoryPressureRuntimeUnloadPreference(
        MemoryPressureRuntimeUnloadPreference::off);
    EXPECT_EQ(state().status().interactionStatus(), "Memory pressure model unload turned off.");
    // An idle preference of 0 means the model is never unloaded for being idle, and the status
    // says so.
    unload.updateIdleRuntimeUnloadPreference(0, true);
    EXPECT_EQ(state().status().interactionStatus(), "Idle model unload set to never.");
}

TEST_F(AppStateTest, APausedReadsUnloadedRuntimeEndsItsSynthesisAndSaysPlaybackIsPaused)
{
    // Both flags are set so that the test can tell them apart afterwards: synthesis must end while
    // the pause stays.
    state().playback().setIsPlaybackPaused(true);
    state().playback().setIsSynthesizing(true);
    state().status().setPlaybackStatus(QStringLiteral("Reading…"));
    // Emitting the signal directly tests the state's reaction without a real unload. The executor
    // is not run before the checks, so the reaction has to happen within the emit.
    emit state().runtimeUnload().pausedReadRuntimeUnloaded();
    EXPECT_FALSE(state().playback().isSynthesizing());
    EXPECT_TRUE(state().playback().isPlaybackPaused());
    EXPECT_EQ(state().status().playbackStatus(), "Playback paused.");
}

// Counts the calls and does no work: it has no task to wait for and claims to warm no engine.
class RecordingWarmUp final : public IdleEngineWarmUp {
public:
    TaskHandle<> warmUpTask() const override { return {}; }
    bool warms(const QString&, const QString&) const override { return false; }
    void cancelWarmUp() override { ++cancels; }
    void scheduleWarmIdleWorker() override { ++schedules; }
    int cancels = 0;
    int schedules = 0;
};

TEST_F(AppStateTest, TheUnloadStopsTheIdleEnginesWarmUpBeforeItUnloadsAtOnce)
{
    RecordingWarmUp warmUp;
    state().setIdleEngineWarmUp(&warmUp);
    state().runtimeUnload().updateIdleRuntimeUnloadPreference(0, false);
    // The unload's work is queued on the executor; without this run the cancel might not have
    // happened yet.
    executor.runUntilIdle();
    // At least one, because cancelling more than once is acceptable.
    EXPECT_GE(warmUp.cancels, 1);
    // The state holds a plain pointer and outlives this test body, so it must let go before the
    // local `warmUp` is destroyed.
    state().setIdleEngineWarmUp(nullptr);
}

} // namespace
} // namespace vz::test
