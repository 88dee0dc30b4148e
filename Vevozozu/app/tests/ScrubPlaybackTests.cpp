// Scrubbing a read of the composed application through the player's transport, real speech into an
// output that plays in real time and keeps what it played: a click (press and release at once), a drag
// and a drag let go at once each go on from the new place, audible at full volume with the clock running.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/speech-service/tests/TTSServiceTestAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <mutex>
#include <thread>

namespace vz::test {
namespace {

// Runs the composed application with its speech output replaced by a recorder, starts one
// ten-sentence read and scrubs it three times as it plays. The fixture puts the recorder in
// through the speech service factory and keeps a plain pointer to it, so the test can hold what
// was rendered against what the app state reports. The recorder's render thread and the test's
// thread share the samples and start marks under a mutex, and the counters as atomics. The scrubs
// build on one another: each begins from wherever the one before left the read playing.
class ScrubNoticePresenter final : public vz::test::ShowsNothingPresenter {};

// Renders 10 ms quanta at the wall clock's pace, as a device does, and keeps the first channel of what
// it rendered, with where each start of the output fell in it.
class RecordingOutput final : public AudioOutput {
public:
    // Destroying a std::thread that is still joinable ends the process, and the thread uses the
    // members, so it is joined first.
    ~RecordingOutput() override { stop(); }

    // The thread keeps a reference to the source, which therefore has to outlive the matching
    // stop(). Samples of earlier starts are kept, so old marks stay valid indexes, while the
    // played frame count begins again at zero.
    Status<AudioError> start(AudioRenderSource& source, const AudioFormat& format) override
    {
        // Joined before the rate is rewritten: m_rate is a plain double that the running thread
        // may read.
        stop();
        {
            std::lock_guard lock(m_mutex);
            m_starts.push_back(m_samples.size());
        }
        m_rate = format.sampleRate;
        m_rendered.store(0);
        m_stopRequested.store(false);
        m_started.store(true);
        // 24000 Hz gives 240 frames. The lower bound of one keeps the loop advancing at very low
        // rates.
        const auto quantum = std::max<std::uint32_t>(1, std::uint32_t(std::lround(format.sampleRate * 0.01)));
        const std::uint32_t channels = std::max<std::uint32_t>(1, format.channelCount);
        m_thread = std::thread([this, &source, quantum, channels] {
            using Clock = std::chrono::steady_clock;
            // Taken from the rounded quantum, not a fixed 10 ms, so the pace matches the rate: at
            // 11025 Hz, 110 frames last about 9.98 ms.
            const auto period = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(double(quantum) / m_rate));
            std::vector<float> buffer(std::size_t(quantum) * channels);
            auto next = Clock::now();
            while (!m_stopRequested.load(std::memory_order_acquire)) {
                // Rendered outside the lock, so a test thread reading the recording doesn't hold
                // up the source.
                source.render(buffer.data(), quantum);
                {
                    std::lock_guard lock(m_mutex);
                    for (std::uint32_t i = 0; i < quantum; ++i)
                        m_samples.push_back(buffer[std::size_t(i) * channels]);
                }
                m_rendered.fetch_add(quantum, std::memory_order_release);
                // Counted from the previous deadline, not from now, so render time doesn't add up
                // to drift. After a late quantum the sleep returns at once until the pace is
                // caught up.
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
        return Unit{};
    }
    // Does nothing harmful when never started or already stopped. Otherwise it blocks until the
    // current quantum and its sleep are over.
    void stop() override
    {
        if (m_thread.joinable()) {
            m_stopRequested.store(true, std::memory_order_release);
            m_thread.join();
        }
        m_started.store(false);
    }
    bool isRealTime() const override { return true; }
    QString description() const override { return QStringLiteral("recording (real time)"); }
    std::optional<std::uint64_t> playedFrames() const override
    {
        // A stopped output has no position at all, which differs from the zero of one just
        // started.
        if (!m_started.load())
            return std::nullopt;
        return m_rendered.load(std::memory_order_acquire);
    }

    double sampleRate() const { return m_rate; }
    std::size_t startCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_starts.size();
    }
    // The first sample of the latest start above the threshold, counted from that start.
    std::optional<std::size_t> firstAboveSinceLatestStart(float threshold) const
    {
        std::lock_guard lock(m_mutex);
        if (m_starts.empty())
            return std::nullopt;
        // One value is kept per frame, so the result is in frames: with a mark at 48000 and the
        // first loud sample at 48240, it is 240.
        for (std::size_t i = m_starts.back(); i < m_samples.size(); ++i)
            if (std::abs(m_samples[i]) > threshold)
                return i - m_starts.back();
        return std::nullopt;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<std::size_t> m_starts;
    double m_rate = 24000;
    std::atomic<std::uint64_t> m_rendered{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

struct ScrubPlaybackTest : ::testing::Test, CompositionFixture {
    ScrubPlaybackTest()
    {
        CompositionEnvironment env = environment();
        env.makeSpeechService = [this](Executor& mainLoop,
                                       std::shared_ptr<const EngineSpeedSettings> speeds) {
            TTSService::Dependencies deps =
                liveSpeechServiceDependencies(mainLoop, std::move(speeds), paths());
            auto recording = std::make_unique<RecordingOutput>();
            // Taken before the move empties the unique_ptr. The service's dependencies own the
            // recorder, so this pointer is good only while they keep it.
            output = recording.get();
            deps.audioOutput = std::move(recording);
            // Previews get an output of their own, so they add no starts or samples to the
            // recording.
            deps.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
            return std::make_shared<TTSService>(std::move(deps));
        };
        live.emplace(makeLiveAppState(std::make_shared<ScrubNoticePresenter>(), std::move(env)));
    }
    ~ScrubPlaybackTest() override
    {
        // The application goes first, then the loop is drained while the fixture's bases still
        // exist.
        live.reset();
        loop.runUntilIdle();
    }

    AppState& state() { return *live->state; }
    OverlayScrubbing& scrubbing() { return live->playback->scrubbing(); }
    float mixerVolume()
    {
        return TTSServiceTestAccess::d(*live->speechService).audioEngine->mainMixerNode().outputVolume();
    }
    // Returns false on timeout. Time has to really pass here, since the recorder renders at the
    // wall clock's pace.
    bool serve(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        return serveInRealTimeUntil(done, timeoutMilliseconds);
    }
    // Streamed into checks, where it is evaluated only on failure and so shows the state at that
    // moment.
    std::string describe()
    {
        const auto& flags = state().playback();
        return "playing " + std::to_string(flags.isPlayingAudio()) + ", paused " +
               std::to_string(flags.isPlaybackPaused()) + ", mixer " + std::to_string(mixerVolume()) +
               ", elapsed " + std::to_string(QueueViews::readNowElapsedSeconds(state())) + ", status \"" +
               state().status().playbackStatus().toStdString() + "\"";
    }

    std::optional<LiveAppState> live;
    RecordingOutput* output = nullptr;
};

TEST_F(ScrubPlaybackTest, AClickADragAndADragLetGoAtOnceEachPlayFromTheNewPlaceAtFullVolume)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    QStringList sentences;
    for (int i = 1; i <= 10; ++i)
        sentences
            << QStringLiteral("Sentence %1 of the read goes on for a good while before it ends.").arg(i);
    auto start = spawn(loop, live->readStart->startReadNow(sentences.join(u' '), ContentSource::clipboard,
                                                           std::nullopt, std::nullopt, std::nullopt,
                                                           ReadActionOrigin::menuBar));
    ASSERT_TRUE(serve([&] { return start.isDone(); }));
    // Waits for more than a second of progress, so the first scrub interrupts a read that is truly
    // under way.
    ASSERT_TRUE(serve([&] {
        return state().playback().isPlayingAudio() && QueueViews::readNowElapsedSeconds(state()) > 1.0;
    })) << describe();

    // Each scrub moves the read to a part of it not heard yet: the press pauses it, the release seeks.
    const struct {
        const char* name;
        double share;   // where the scrub lets go, as a share of the read's length
        int moves;      // the drag's steps between press and release
        int stepMillis; // the time each step takes
    } scrubs[] = {
        {"click", 0.3, 0, 0},
        {"drag", 0.5, 6, 80},
        {"drag let go at once", 0.7, 4, 0},
    };
    for (const auto& scrub : scrubs) {
        SCOPED_TRACE(scrub.name);
        const auto item = QueueViews::displayedQueueItem(state());
        ASSERT_TRUE(item);
        const double target = item->resolvedDurationSeconds() * scrub.share;
        const double from = QueueViews::readNowElapsedSeconds(state());
        // Counted before the press, so that sound from the session already playing can't pass for
        // the seek's.
        const std::size_t startsBefore = output->startCount();

        scrubbing().beginOverlayScrub();
        EXPECT_TRUE(state().playback().isPlaybackPaused());
        for (int step = 1; step <= scrub.moves; ++step) {
            // Even steps that end exactly on the target: from 10 s to 20 s in six moves, the third
            // previews 15 s.
            scrubbing().previewOverlayScrub(from + (target - from) * step / scrub.moves);
            // The condition is never met, so this serves the loop for the whole step. With no step
            // time the loop isn't served, and the release follows the press directly.
            if (scrub.stepMillis > 0)
                serve([] { return false; }, scrub.stepMillis);
        }
        const auto scrubbedAt = std::chrono::steady_clock::now();
        scrubbing().commitOverlayScrub(target);
        const auto committed = state().playerTransport().overlayCommittedScrubPresentation();
        ASSERT_TRUE(committed);
        // Later checks measure from the place the commit reports, not from the requested target.
        const double resumesAt = committed->currentMessageElapsedSeconds;

        // The seek's own session, audible: a sample above the threshold after its start.
        std::optional<std::chrono::steady_clock::time_point> audibleAt;
        ASSERT_TRUE(serve(
            [&] {
                // Both parts are needed: without the start count, the latest start could still be
                // the old session with its earlier speech.
                if (output->startCount() > startsBefore && output->firstAboveSinceLatestStart(0.01f))
                    audibleAt = std::chrono::steady_clock::now();
                return audibleAt.has_value();
            },
            20000))
            << "nothing was heard after the scrub: " << describe();
        std::cout << "[ scrub    ] " << scrub.name << ": audible "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(*audibleAt - scrubbedAt).count()
                  << " ms after the release\n";
        // Compared exactly, so a volume left partway through a fade fails.
        EXPECT_EQ(mixerVolume(), 1.0f) << describe();
        EXPECT_FALSE(state().playback().isPlaybackPaused());
        EXPECT_EQ(state().timeline().currentPlaybackItemID(), committed->playbackLocation.itemID);
        // The read has been playing while the test waited to hear it, hence the margin: for 12 s,
        // anything from 10.5 to 13.5 passes.
        EXPECT_NEAR(QueueViews::readNowElapsedSeconds(state()), resumesAt, 1.5) << describe();

        // The clock runs on from there and the sound goes on.
        ASSERT_TRUE(serve(
            [&] {
                return state().playback().isPlayingAudio() &&
                       QueueViews::readNowElapsedSeconds(state()) > resumesAt + 0.5;
            },
            20000))
            << "the clock stood after the scrub: " << describe();
        // Checked again after half a second of progress, to catch a volume that drops once
        // playback has resumed.
        EXPECT_EQ(mixerVolume(), 1.0f) << describe();
    }
}

} // namespace
} // namespace vz::test
