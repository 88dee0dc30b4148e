// A read chosen as soon as the tray icon shows, before the start-up task has started the services: their
// start asks for the idle warm-up, which must not prepare the engine under the read (a newer preparation
// supersedes the read's own, and the read would end as "canceled unexpectedly").

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/read-policies/WarmIdleWorker.h"
#include "Vevozozu/read-start/ReadStart.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct ReadBeforeServicesTest : ::testing::Test, CompositionFixture {
    ReadBeforeServicesTest()
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        live.emplace(makeLiveAppState(std::make_shared<vz::test::ShowsNothingPresenter>(), environment()));
    }
    ~ReadBeforeServicesTest() override
    {
        live.reset();
        loop.runUntilIdle();
    }
    AppState& state() { return *live->state; }
    std::optional<LiveAppState> live;
};

TEST_F(ReadBeforeServicesTest, TheWarmUpOfTheServicesStartLeavesTheReadToPlay)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    ASSERT_FALSE(state().hasStartedServices);
    QStringList sentences;
    for (int i = 1; i <= 12; ++i)
        sentences << QStringLiteral("Sentence %1 of the read goes on for a while.").arg(i);
    auto admission = spawn(loop, live->readStart->startReadNow(sentences.join(u' '), ContentSource::clipboard,
                                                               std::nullopt, std::nullopt, std::nullopt,
                                                               ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return admission.isDone(); }));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return state().playback().isSynthesizing(); }));

    // What the start-up task's start of the services does, while the read prepares its engine.
    state().hasStartedServices = true;
    live->warmIdleWorker->scheduleWarmIdleWorker();

    const bool played = serveInRealTimeUntil(
        [&] {
            return state().status().playbackStatus() == ReadNowPlaybackMessages::cancelledUnexpectedly ||
                   (state().playback().isPlayingAudio() && QueueViews::readNowElapsedSeconds(state()) > 1.0);
        },
        60000);
    EXPECT_NE(state().status().playbackStatus(), ReadNowPlaybackMessages::cancelledUnexpectedly);
    EXPECT_TRUE(played) << state().status().playbackStatus().toStdString();
}

} // namespace
} // namespace vz::test
