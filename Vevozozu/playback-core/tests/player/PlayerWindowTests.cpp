// The real player window over the real transport and a headless playback core, on a private X server of
// 1440x900 started here: the strip draws the read and its play/pause button pauses it.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/playback-core/tests/support/HeadlessPlaybackCore.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/tests/support/QtWindowFixture.h"
#include "Vevozozu/player-presenter/tests/support/QuietTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/OverlayScrubbing.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

#include "platform/async/ManualExecutor.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace vz;

namespace {

using vz::testing::PresentedState;
using vz::testing::QtWindows;

// The player over the transport: a read's chunk plays, the strip pages its text with the spoken word, and
// the strip's own play/pause button pauses the read through the transport.
TEST_F(QtWindows, ThePlayerDrawsAndControlsTheTransport)
{
    PresentedState presented;
    // Time on this executor moves only when the test advances it, while the window's exposure,
    // drawing and clicks run on Qt's real event loop. The test therefore needs both advance and
    // the qWait calls.
    ManualExecutor& executor = presented.executor;
    const auto& overlay = presented.overlay;
    AppState& state = *presented.state;
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::ocean);
    // The coordinator's fade-out ends at once.
    struct ImmediateFade final : ReadNowPlaybackCoordinating {
        void enqueue(ReadNowPlaybackPlan, bool, ReadNowPlaybackEventHandler) override {}
        // The answer is false and the completion is dropped, so a caller that waited for it would
        // wait for good. This test only pauses and never stops the read.
        bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion) override
        {
            return false;
        }
        void interruptActiveSession() override {}
        void discardQueuedRequests() override {}
        // Calling done inside the call makes the pause complete without a fade that the manual
        // clock would have to be advanced through.
        void pause(std::optional<std::uint64_t>, std::function<void()> done) override { done(); }
        void resume() override {}
        void resumeSynthesisAfterSuspension() override {}
        bool isSynthesisSuspended() const override { return false; }
        Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }
    };
    // The statistics and the flight recorder are declared before the transport that is given them,
    // so they are destroyed after it.
    AppStatePlaybackStatistics statistics(state, {state.services().ttsService, nullptr, nullptr, {}});
    AppStateFlightRecorder flightRecorder(state, state.services().developerPlaybackFlightRecorder);
    test::HeadlessPlaybackCore core(state, executor);
    ReadNowTransport transport({state, core.parts(), std::make_shared<QuietTransportNeighbors>(),
                                std::make_shared<ReadNowTextLayoutMeasurer>(
                                    ReadNowTextLayoutMeasurer::miniStripFont(QGuiApplication::font())),
                                state.services().ttsService, state.services().menuBarActionFeedbackPresenter,
                                std::make_shared<ImmediateFade>(), state.services().readNowOverlayPresenter,
                                statistics, flightRecorder});
    OverlayScrubbing scrubbing({transport, core.core().timeline(), core.core().textInspection()});
    overlay->attach(state);
    overlay->useTransport(transport, scrubbing, core.core().sentenceSteps());

    const QString text =
        QStringLiteral("The quick brown fox jumps over the lazy dog while the strip turns its pages "
                       "along with the voice, one line at a time.");
    QueueItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Fox");
    item.fullText = text;
    item.estimatedDurationSeconds = 12;
    item.playbackState = PlaybackTimelineState::playing;
    // One chunk carries the whole text and the item's full 12 seconds, so the position in the
    // chunk is also the position in the read.
    QueueItemPlaybackChunk chunk;
    chunk.text = text;
    chunk.estimatedDurationSeconds = 12;
    item.playbackChunks = {chunk};
    // The state is filled by hand in place of an enqueue: the current item, the queue and the
    // playing flag must agree, with the item marked as playing and its id as the current one.
    state.timeline().setCurrentPlaybackItemID(item.id);
    state.queue().setQueueItems({item});
    state.playback().setIsPlayingAudio(true);
    // The tracker gets the same text and the same 12 seconds as the chunk, so the word it marks
    // belongs to the text that the strip shows.
    transport.tracker().beginOverlayPlaybackChunk(text, 1, 1, std::nullopt, 12);
    // By share of time, 2.5 of 12 seconds is about 0.21, which in a text of 24 words is around the
    // fifth. That is far enough in for a word to be marked and well short of the end.
    executor.advance(2.5); // the coarse clock: about a fifth of the words
    ASSERT_NE(overlay->panel(), nullptr);
    ReadNowOverlayQtPanel* panel = overlay->panel();
    // A window that is not yet exposed has nothing drawn to grab and cannot take the click, so the
    // test stops here if exposure fails.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    overlay->update(state);
    QTest::qWait(50);
    // Saving an image does not create its folder, so without this step the save would return false
    // and fail the check below.
    QDir().mkpath(vz::test::treePath(PRESENTER_SCREENSHOT_DIR));
    EXPECT_FALSE(state.player().readNowOverlayText().isEmpty());
    EXPECT_TRUE(state.player().readNowOverlayActiveWordRange());
    EXPECT_EQ(panel->model().pauseButtonSymbol(), QStringLiteral("pause.fill"));
    // The check covers that a picture could be grabbed and written, not what it shows; the text,
    // word and symbol checks above cover the content.
    EXPECT_TRUE(panel->window()->grabWindow().save(
        vz::test::treePath(PRESENTER_SCREENSHOT_DIR "/player-transport-playing.png")));

    // The button is found by its object name, which ties this test to the name set in the strip's
    // QML. A renamed button gives null, and the assertion ends the test before the pointer is
    // used.
    auto* playPause = panel->contentItem()->findChild<QQuickItem*>("readNowMiniStripPlayPause");
    ASSERT_NE(playPause, nullptr);
    // The click needs window coordinates, while the button knows its centre only in its own: a
    // button of 20 by 20 gives (10, 10), which mapToScene shifts by its place in the strip.
    QTest::mouseClick(
        panel->window(), Qt::LeftButton, {},
        playPause->mapToScene(QPointF(playPause->width() / 2, playPause->height() / 2)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.playback().isPlaybackPaused(); }));
    // The panel is given the changed state again, after which the symbol must turn from pause to
    // play. The wait allows the change to arrive through later events.
    overlay->update(state);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel->model().pauseButtonSymbol() == QStringLiteral("play.fill"); }));
    EXPECT_EQ(state.status().playbackStatus(), QStringLiteral("Playback paused."));
    QTest::qWait(50);
    EXPECT_TRUE(panel->window()->grabWindow().save(
        vz::test::treePath(PRESENTER_SCREENSHOT_DIR "/player-transport-paused.png")));
}

} // namespace

// The test has its own main because Qt picks its display when the application object is
// constructed: the server must run and be exported before the first test creates one. As a local,
// the server lives until all tests have run.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
