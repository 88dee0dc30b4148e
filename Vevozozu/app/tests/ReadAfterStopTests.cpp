// A read started while the player's Stop is still fading the last one out: nothing plays any more by the
// time it could, so it starts as a read into an idle player, with no "New read is ready" chooser.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/read-start/ReadStart.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Says it is available, so a conflict raised by mistake has a chooser to go to and gets counted.
// It settles nothing, so such a conflict would not be answered behind the test's back.
class CountingChooser final : public vz::test::ShowsNothingPresenter {
public:
    bool isAvailable() const override { return true; }
    void presentConflict(AppState&) override { ++presented; }
    int presented = 0;
};

struct ReadAfterStopTest : ::testing::TestWithParam<int>, CompositionFixture {
    ReadAfterStopTest()
    {
        // Set before the state is composed: the delays under test are milliseconds of real
        // playing.
        pacing = AudioOutputHeadless::Pacing::realTime;
        live.emplace(makeLiveAppState(chooser, environment()));
    }
    ~ReadAfterStopTest() override
    {
        // The state goes while the fixture's loop still exists, and the run after it finishes what
        // the teardown left there.
        live.reset();
        loop.runUntilIdle();
    }
    AppState& state() { return *live->state; }
    // The handle is done once the read is admitted or refused; whether it is heard has to be
    // waited for separately.
    TaskHandle<ReadNowPlaybackAdmission> read(const QString& text)
    {
        return spawn(loop,
                     live->readStart->startReadNow(text, ContentSource::clipboard, std::nullopt, std::nullopt,
                                                   std::nullopt, ReadActionOrigin::menuBar));
    }

    std::shared_ptr<CountingChooser> chooser = std::make_shared<CountingChooser>();
    std::optional<LiveAppState> live;
};

TEST_P(ReadAfterStopTest, AReadDuringTheStopsFadeStartsWithoutTheChooser)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    // Forty sentences keep the first read far from its own end when Stop comes, just after half a
    // second of it.
    QStringList sentences;
    for (int i = 1; i <= 40; ++i)
        sentences << QStringLiteral("Sentence %1 of the first read goes on for a while.").arg(i);
    auto first = read(sentences.join(u' '));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return first.isDone(); }));
    ASSERT_TRUE(serveInRealTimeUntil([&] {
        return state().playback().isPlayingAudio() && QueueViews::readNowElapsedSeconds(state()) > 0.5;
    }));

    live->playback->transport().requestReadNowStop(true, FlightRecorderEvent::ControlOrigin::menuBar);
    // The condition never holds, so this serves the loop for the whole delay and the fade goes on
    // meanwhile.
    serveInRealTimeUntil([] { return false; }, GetParam());
    auto second = read(QStringLiteral("The clipboard's new text, read at once."));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return second.isDone(); }));

    // The count catches a conflict that was presented, the next check one that is still held.
    EXPECT_EQ(chooser->presented, 0);
    EXPECT_FALSE(state().conflicts().pendingPlaybackConflictRequest());
    EXPECT_TRUE(serveInRealTimeUntil(
        [&] {
            // Playing audio alone could still be the first read fading, so the current item's text
            // must be the second's.
            const auto item = QueueViews::currentQueueItem(state());
            return state().playback().isPlayingAudio() && item &&
                   item->fullText.preview().startsWith(QStringLiteral("The clipboard's new text"));
        },
        20000))
        << "the new read does not play";
}

// Milliseconds between the Stop and the read: early in the fade, and late in it.
INSTANTIATE_TEST_SUITE_P(Delays, ReadAfterStopTest, ::testing::Values(100, 300));

} // namespace
} // namespace vz::test
