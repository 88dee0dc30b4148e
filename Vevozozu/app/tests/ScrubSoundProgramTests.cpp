// Scrubbing a read from the popover's mini strip as a person does, with the pointer on an X server of
// the test's own, while the composed application plays through a sound server of the test's own
// (PulseAudio, and PipeWire through its PulseAudio layer): what the null sink plays is recorded from its
// monitor, and after a click on the scrubber and after a drag along it the read is heard again.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/TrayPopoverHarness.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "platform/audio/AudioDefaultOutput.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/sound-testing/MonitorRecorder.h"
#include "platform/sound-testing/SoundServer.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace vz::test {
namespace {

using vz::testing::MonitorRecorder;
using vz::testing::SoundServer;
using Clock = std::chrono::steady_clock;

// Plays a real read into a null sink and judges each scrub by the recorded samples as well as by
// the application's own flags and clock. The order of construction matters: main puts up the
// display, the fixture's bases create the GUI application, and the constructor starts the sound
// server before it composes the application and the tray on top. SetUp then decides whether the
// test can run at all. The test body ties pointer events to the recording through sample indices,
// so sound from before a release can be told from sound after it.
class SoundNoticePresenter final : public vz::test::ShowsNothingPresenter {};

// Bases are constructed in the order they are listed, so standing before CompositionFixture gives
// that fixture, and every member after it, an existing GUI application.
struct GuiFirst {
    GuiFirst() { vz::testing::ensureGuiApplication(); }
};

// Above the sink's noise floor (exact zeros on a null sink) and below the quietest speech.
constexpr float audible = 0.01f;

struct ScrubSoundTest : ::testing::TestWithParam<SoundServer::Kind>, GuiFirst, CompositionFixture {
    ScrubSoundTest() : server(std::make_unique<SoundServer>(GetParam()))
    {
        // A constructor cannot skip or fail a test with a return, so it leaves live and tray empty
        // and SetUp reports the reason. Until that check has passed, state() must not be called.
        if (!server->isRunning())
            return;
        // Has to come before makeLiveAppState, because the factory below picks the default audio
        // output from what the process sees.
        server->exportToProcess();
        CompositionEnvironment env = environment();
        env.makeSpeechService = [this](Executor& mainLoop,
                                       std::shared_ptr<const EngineSpeedSettings> speeds) {
            TTSService::Dependencies deps =
                liveSpeechServiceDependencies(mainLoop, std::move(speeds), paths());
            DefaultAudioOutput chosen = makeDefaultAudioOutput();
            // A headless fallback would leave the monitor silent and look like a scrubbing fault,
            // so SetUp stops on this flag first.
            playsOnTheServer = !chosen.fellBackToHeadless;
            deps.audioOutput = std::move(chosen.output);
            // Previews get a headless output, which leaves the read as the application's sound on
            // the recorded sink.
            deps.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
            return std::make_shared<TTSService>(std::move(deps));
        };
        live.emplace(makeLiveAppState(std::make_shared<SoundNoticePresenter>(), std::move(env)));
        tray.emplace(loop, *live, QRect(900, 0, 24, 24));
    }
    // The tray refers to *live and so goes first. The loop then runs what the teardown queued,
    // while the server, a member, still exists.
    ~ScrubSoundTest() override
    {
        tray.reset();
        live.reset();
        loop.runUntilIdle();
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for the test";
        if (!server->isRunning()) {
            // CI installs both servers (tools/setup): there a server that cannot start is a failure.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << server->failure().toStdString();
            GTEST_SKIP() << server->failure().toStdString();
        }
        ASSERT_TRUE(playsOnTheServer) << "the speech service did not reach the test's sound server";
        if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
            GTEST_SKIP() << "no speech engine is ready in this build";
    }

    AppState& state() { return *live->state; }
    bool serve(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        return serveInRealTimeUntil(done, timeoutMilliseconds);
    }
    // Streamed into assertion messages, so it is evaluated at the moment of a failure. The flags
    // print as 0 or 1.
    std::string describe()
    {
        const auto& flags = state().playback();
        return "playing " + std::to_string(flags.isPlayingAudio()) + ", paused " +
               std::to_string(flags.isPlaybackPaused()) + ", elapsed " +
               std::to_string(QueueViews::readNowElapsedSeconds(state())) + ", status \"" +
               state().status().playbackStatus().toStdString() + "\"";
    }

    std::unique_ptr<SoundServer> server;
    bool playsOnTheServer = false;
    std::optional<LiveAppState> live;
    std::optional<TrayPopoverHarness> tray;
};

// Where on the screen a share of the scrubber's width lies.
QPoint onScrubber(QQuickItem& scrubber, double share)
{
    // Screen coordinates, since the pointer moves on the whole display. At a width of 400, a share
    // of 0.35 lies 140 from the left edge, halfway down.
    return scrubber.mapToGlobal(QPointF(scrubber.width() * share, scrubber.height() / 2)).toPoint();
}

TEST_P(ScrubSoundTest, AfterAClickAndADragOnTheStripsScrubberTheReadIsHeardAgain)
{
    // Recording starts before the read does, so the first audible sample of the whole recording
    // belongs to it.
    MonitorRecorder monitor(server->pulseServer(), SoundServer::monitorName());
    ASSERT_TRUE(monitor.isRecording()) << monitor.failure().toStdString();
    QStringList sentences;
    for (int i = 1; i <= 12; ++i)
        sentences
            << QStringLiteral("Sentence %1 of the read goes on for a good while before it ends.").arg(i);
    auto start = spawn(loop, live->readStart->startReadNow(sentences.join(u' '), ContentSource::clipboard,
                                                           std::nullopt, std::nullopt, std::nullopt,
                                                           ReadActionOrigin::menuBar));
    ASSERT_TRUE(serve([&] { return start.isDone(); }));
    // Flag, clock and recorded sound must all agree, because the first two could advance with
    // nothing reaching the sink.
    ASSERT_TRUE(serve([&] {
        return state().playback().isPlayingAudio() && QueueViews::readNowElapsedSeconds(state()) > 1.0 &&
               monitor.firstAbove(audible);
    })) << "the read was never heard: "
        << describe();

    QQuickWindow& window = tray->togglePopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* scrubber =
        vz::testing::findItem(window.contentItem(), QStringLiteral("readNowMiniStripScrubber"));
    ASSERT_TRUE(scrubber);
    // With a width of zero every share would map to the same point.
    ASSERT_TRUE(serve([&] { return scrubber->isEnabled() && scrubber->width() > 0; }, 10000));
    vz::testing::XTestKeyboard pointer(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(pointer.isConnected());

    // Zero moves selects the click, which uses only the target share. The drag covers 0.4 of the
    // width in 8 moves, 0.05 each.
    const struct {
        const char* name;
        double from, to; // shares of the scrubber's width
        int moves;
    } scrubs[] = {
        {"click", 0.35, 0.35, 0},
        {"drag", 0.2, 0.6, 8},
    };
    for (const auto& scrub : scrubs) {
        SCOPED_TRACE(scrub.name);
        // The last scrub's place gives way to the progress of what plays.
        ASSERT_TRUE(
            serve([&] { return !state().playerTransport().overlayCommittedScrubPresentation().has_value(); },
                  10000));
        Clock::time_point releasedAt;
        std::size_t released = 0;
        if (scrub.moves == 0) {
            // Press and release reach the program together: a click 0 ms long.
            const QPoint at = onScrubber(*scrubber, scrub.to);
            // Index and time are taken just before the event is sent, so no sample after the
            // release is missed.
            released = monitor.size();
            releasedAt = Clock::now();
            pointer.click(at.x(), at.y());
        } else {
            const QPoint from = onScrubber(*scrubber, scrub.from);
            const QPoint to = onScrubber(*scrubber, scrub.to);
            pointer.moveTo(from.x(), from.y());
            // A condition that is never true makes this a 30 ms pause during which the application
            // keeps handling events.
            serve([] { return false; }, 30);
            pointer.press();
            for (int step = 1; step <= scrub.moves; ++step) {
                serve([] { return false; }, 30);
                // Multiplying before dividing makes the last step land exactly on the target: over
                // 163 pixels, step 1 moves 20 and step 8 moves 163.
                pointer.moveTo(from.x() + (to.x() - from.x()) * step / scrub.moves, from.y());
            }
            released = monitor.size();
            releasedAt = Clock::now();
            pointer.release(); // at once after the last move
        }
        // The wait at the top of the loop saw the earlier presentation cleared, so this one
        // belongs to the current scrub.
        ASSERT_TRUE(serve(
            [&] { return state().playerTransport().overlayCommittedScrubPresentation().has_value(); }, 10000))
            << "the scrubber did not commit: " << describe();
        // Copied at once, since the presentation disappears again as playback goes on.
        const double resumesAt =
            state().playerTransport().overlayCommittedScrubPresentation()->currentMessageElapsedSeconds;

        // The scrub's own fade is over 0.6 s after the release: sound after that is the new place's.
        const std::size_t settled = released + std::size_t(0.6 * monitor.sampleRate());
        ASSERT_TRUE(serve([&] { return monitor.firstAbove(audible, settled).has_value(); }, 20000))
            << "the sink played silence after the scrub: " << describe();
        EXPECT_FALSE(state().playback().isPlaybackPaused()) << describe();
        // Sound alone would not show a frozen clock. With a place at 20 s, the clock must pass
        // 20.5 s.
        ASSERT_TRUE(serve(
            [&] {
                return state().playback().isPlayingAudio() &&
                       QueueViews::readNowElapsedSeconds(state()) > resumesAt + 0.5;
            },
            20000))
            << "the clock stood after the scrub: " << describe();

        // Scrub to audible: the first sound after the stretch of silence that ends the old place.
        const auto samples = monitor.samples();
        const std::size_t gap = std::size_t(0.05 * monitor.sampleRate());
        // A loud sample resets the count, so only an unbroken 0.05 s of quiet ends the search,
        // 2400 samples at a rate of 48000. The resulting delay is printed, not checked.
        std::size_t quiet = 0, i = released;
        for (; i < samples.size() && quiet < gap; ++i)
            quiet = std::abs(samples[i]) > audible ? 0 : quiet + 1;
        if (const auto hit = monitor.firstAbove(audible, i))
            std::cout
                << "[ scrub    ] " << SoundServer::name(GetParam()).toStdString() << " " << scrub.name
                << ": audible "
                << std::chrono::duration_cast<std::chrono::milliseconds>(hit->playedAt - releasedAt).count()
                << " ms after the release\n";
    }

    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    // The server's name keeps the two runs from overwriting each other's picture.
    const QString name =
        QStringLiteral("/app-popover-strip-after-scrub-%1.png").arg(SoundServer::name(GetParam()));
    EXPECT_TRUE(window.grabWindow().save(vz::test::treePath(APP_SCREENSHOT_DIR) + name));
}

// The generator puts the server's name into the test's name in place of an index.
INSTANTIATE_TEST_SUITE_P(Servers, ScrubSoundTest,
                         ::testing::Values(SoundServer::Kind::pulseAudio, SoundServer::Kind::pipeWire),
                         [](const ::testing::TestParamInfo<SoundServer::Kind>& info) {
                             return SoundServer::name(info.param).toStdString();
                         });

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Must precede the first fixture, which creates the GUI application, and lives in main so that
    // it outlasts all tests.
    const vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
