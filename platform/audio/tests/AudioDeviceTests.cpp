// The device output against real sound servers of the test's own: PulseAudio, and PipeWire through
// its PulseAudio layer. What the null sink plays is recorded from its monitor.

#include "platform/audio/AudioDefaultOutput.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioOutputPulse.h"
#include "platform/sound-testing/MonitorRecorder.h"
#include "platform/sound-testing/SoundServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace vz {
namespace {

using testing::MonitorRecorder;
using testing::SoundServer;
using namespace std::chrono_literals;

void ensureApplication()
{
    static int argc = 0;
    static QCoreApplication application(argc, nullptr);
}

template <class Condition> bool waitFor(Condition condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::string kindName(const ::testing::TestParamInfo<SoundServer::Kind>& info)
{
    return SoundServer::name(info.param).toStdString();
}

struct DeviceOutput : ::testing::TestWithParam<SoundServer::Kind> {
    void SetUp() override
    {
        ensureApplication();
        server = std::make_unique<SoundServer>(GetParam());
        if (!server->isRunning()) {
            // CI installs both servers (tools/setup): there a server that cannot start is a failure.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << server->failure().toStdString();
            GTEST_SKIP() << server->failure().toStdString();
        }
        server->exportToProcess();
    }

    std::unique_ptr<SoundServer> server;
};

// A ramp from 0.1 to 0.9 at 24 kHz: resampling keeps a ramp a ramp, so a dropped, repeated or
// reordered stretch shows as a step off the line, and silence as a dip below 0.1.
constexpr double rampSeconds = 1.5;
constexpr float rampFrom = 0.1f;
constexpr float rampTo = 0.9f;

std::vector<std::shared_ptr<PCMBuffer>> rampBuffers()
{
    const std::uint32_t total = std::uint32_t(rampSeconds * 24000);
    // Uneven sizes, so joins fall anywhere within the server's requests.
    const std::uint32_t sizes[] = {1000, 4801, 333, 12000, 77, 9000, 2500};
    std::vector<std::shared_ptr<PCMBuffer>> buffers;
    std::uint32_t at = 0;
    for (std::size_t i = 0; at < total; ++i) {
        const std::uint32_t n = std::min(sizes[i % std::size(sizes)], total - at);
        auto buffer = PCMBuffer::create(AudioFormat{24000, 1}, n);
        buffer->setFrameLength(n);
        for (std::uint32_t k = 0; k < n; ++k)
            buffer->channelData(0)[k] = rampFrom + (rampTo - rampFrom) * float(at + k) / float(total);
        buffers.push_back(buffer);
        at += n;
    }
    return buffers;
}

TEST_P(DeviceOutput, PlaysARampContinuouslyAndInOrderAndReportsWhatItPlayed)
{
    MonitorRecorder recorder(server->pulseServer(), SoundServer::monitorName());
    ASSERT_TRUE(recorder.isRecording()) << recorder.failure().toStdString();
    // A quarter second ahead rather than the application's 60 ms: what is checked is the order and
    // continuity of what the output renders, and a loaded two-core machine (or a sanitizer build) may
    // leave the server's thread unscheduled for longer than 40 ms.
    AudioOutputPulse::Buffering buffering;
    buffering.targetSeconds = 0.25;
    auto owned = std::make_unique<AudioOutputPulse>(buffering);
    AudioOutputPulse* output = owned.get();
    AudioEngine engine(std::move(owned));
    engine.connectPlayer(AudioFormat{24000, 1});
    const auto buffers = rampBuffers();
    std::atomic<int> completions{0};
    for (const auto& b : buffers)
        ASSERT_TRUE(engine.playerNode().scheduleBuffer(b, [&] { ++completions; }));
    ASSERT_TRUE(engine.start());
    std::cout << "granted: " << output->description().toStdString() << std::endl;
    ASSERT_TRUE(output->grantedBuffer());
    EXPECT_GT(output->grantedBuffer()->targetSeconds, 0);
    engine.playerNode().play();

    // The played time never runs ahead of what was rendered, and it moves.
    std::int64_t lastPlayed = INT64_MIN;
    bool moved = false;
    const auto total = std::int64_t(rampSeconds * 24000);
    ASSERT_TRUE(waitFor(
        [&] {
            const auto played = engine.playedTime();
            const auto rendered = engine.mainMixerNode().lastRenderTime();
            if (played && rendered) {
                EXPECT_LE(played->sampleTime, rendered->sampleTime);
                EXPECT_GE(played->sampleTime, lastPlayed);
                moved = moved || (lastPlayed != INT64_MIN && played->sampleTime > lastPlayed);
                lastPlayed = played->sampleTime;
            }
            return completions.load() == int(buffers.size()) && played && played->sampleTime >= total;
        },
        5s))
        << completions.load() << " of " << buffers.size() << " buffers, played " << lastPlayed;
    EXPECT_TRUE(moved);
    // The monitor's fragments come later than the sink played them, the more so on a loaded machine:
    // the whole ramp is in once a tenth of a second of the silence the engine renders after it is.
    const double rate = recorder.sampleRate();
    EXPECT_TRUE(waitFor(
        [&] {
            const std::vector<float> sofar = recorder.samples();
            std::size_t tail = sofar.size();
            while (tail > 0 && !(sofar[tail - 1] > 0.05f))
                --tail;
            return tail > 0 && double(sofar.size() - tail) > 0.1 * rate;
        },
        5s))
        << "the monitor did not record the end of the ramp";
    engine.stop();

    const std::vector<float> recorded = recorder.samples();
    std::size_t first = 0;
    while (first < recorded.size() && !(recorded[first] > 0.05f))
        ++first;
    std::size_t last = recorded.size();
    while (last > first && !(recorded[last - 1] > 0.05f))
        --last;
    ASSERT_LT(first, recorded.size()) << "nothing audible reached the sink";
    // PipeWire 0.3.65's PulseAudio layer drops a whole graph quantum (256 to 1024 frames) from a
    // monitor now and then here, as silence, whoever plays (pacat into parec shows it too): on PipeWire
    // a few such are left out, on PulseAudio there must be none.
    std::vector<bool> dropped(recorded.size(), false);
    std::size_t droppedFrames = 0, droppedQuanta = 0;
    for (std::size_t i = first; i < last;) {
        std::size_t end = i;
        while (end < last && recorded[end] == 0.0f)
            ++end;
        if (end == i) {
            ++i;
            continue;
        }
        const bool toleratedQuantum = GetParam() == SoundServer::Kind::pipeWire && end - i <= 1024;
        EXPECT_TRUE(toleratedQuantum)
            << end - i << " frames of silence at " << double(i - first) / rate << " s into the ramp";
        // With the resampler's ringing at its edges (a millisecond).
        const std::size_t edge = std::size_t(rate / 1000);
        std::fill(dropped.begin() + std::ptrdiff_t(i > edge ? i - edge : 0),
                  dropped.begin() + std::ptrdiff_t(std::min(end + edge, last)), true);
        droppedFrames += end - i;
        ++droppedQuanta;
        i = end;
    }
    EXPECT_LE(droppedQuanta, 8u);
    if (droppedFrames)
        std::cout << "the monitor dropped " << droppedFrames << " frames" << std::endl;
    // As long as the ramp, to a few milliseconds (the resampler's edges).
    EXPECT_NEAR(double(last - first) / rate, rampSeconds, 0.003 + double(droppedFrames) / rate)
        << "from " << recorded[first] << " to " << recorded[last - 1];
    // The line through the inside of the ramp: no sample off it by more than a small part of what a
    // dropped or repeated 10 ms stretch would shift it by. Its slope gives the level the server mixed
    // the ramp at (PipeWire's mono monitor of a stereo sink is 3 dB up).
    const std::size_t margin = std::size_t(rate * 0.01);
    ASSERT_GT(last - first, 4 * margin);
    const std::size_t from = first + margin, to = last - margin;
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (dropped[i])
            continue;
        const double x = double(i - from), y = recorded[i];
        sx += x, sy += y, sxx += x * x, sxy += x * y, n += 1;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    const double gain = slope / ((rampTo - rampFrom) / (rampSeconds * rate));
    EXPECT_GT(gain, 0.9);
    EXPECT_LT(gain, 1.5);
    const double tenMillisecondStep = slope * rate * 0.01;
    double worst = 0;
    std::size_t worstAt = from;
    for (std::size_t i = from; i < to; ++i) {
        const double off = dropped[i] ? 0 : std::fabs(recorded[i] - (intercept + slope * double(i - from)));
        if (off > worst)
            worst = off, worstAt = i;
    }
    EXPECT_LT(worst, tenMillisecondStep / 4) << "at " << double(worstAt - first) / rate << " s into the ramp";
}

TEST_P(DeviceOutput, ADeviceThatStopsTakingAudioOrGoesAwayIsAPlaybackFailure)
{
    struct Case {
        const char* what;
        void (SoundServer::*act)();
        QString message;
    };
    const Case cases[] = {
        {"frozen", &SoundServer::freeze, AudioOutputPulse::stalledMessage()},
        {"gone", &SoundServer::kill, AudioOutputPulse::lostMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            server = std::make_unique<SoundServer>(GetParam());
            ASSERT_TRUE(server->isRunning()) << server->failure().toStdString();
            server->exportToProcess();
        }
        AudioEngine engine(std::make_unique<AudioOutputPulse>());
        std::mutex mutex;
        std::vector<QString> failures;
        engine.setOutputFailureHandler([&](const AudioError& e) {
            std::lock_guard lock(mutex);
            failures.push_back(e.message);
        });
        engine.connectPlayer(AudioFormat{24000, 1});
        auto tone = PCMBuffer::create(AudioFormat{24000, 1}, 24000 * 5);
        tone->setFrameLength(24000 * 5);
        std::fill_n(tone->channelData(0), 24000 * 5, 0.2f);
        std::atomic<int> completions{0};
        engine.playerNode().scheduleBuffer(tone, [&] { ++completions; });
        ASSERT_TRUE(engine.start());
        engine.playerNode().play();
        // An idle null sink may finish a long sleep before it takes the stream (about 2 s on PulseAudio).
        ASSERT_TRUE(
            waitFor([&] { return engine.playedTime() && engine.playedTime()->sampleTime > 2400; }, 4s));
        {
            std::lock_guard lock(mutex);
            ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
        }
        (server.get()->*c.act)();
        ASSERT_TRUE(waitFor(
            [&] {
                std::lock_guard lock(mutex);
                return !failures.empty();
            },
            5s));
        std::this_thread::sleep_for(100ms);
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(failures, std::vector<QString>{c.message}); // once
        }
        EXPECT_EQ(completions.load(), 0);
        engine.stop(); // returns, even with the server frozen
        EXPECT_EQ(completions.load(), 0);
        server->thaw();
    }
}

TEST_P(DeviceOutput, TheDefaultOutputIsTheServersWhenOneAnswersAndHeadlessOtherwise)
{
    auto chosen = makeDefaultAudioOutput();
    ASSERT_TRUE(chosen.output);
    EXPECT_FALSE(chosen.fellBackToHeadless);
    EXPECT_TRUE(dynamic_cast<AudioOutputPulse*>(chosen.output.get()));

    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    chosen = makeDefaultAudioOutput();
    server->exportToProcess();
    ASSERT_TRUE(chosen.output);
    EXPECT_TRUE(chosen.fellBackToHeadless);
    EXPECT_TRUE(chosen.output->isRealTime());
    EXPECT_EQ(chosen.output->description(), "headless (real time)");
}

INSTANTIATE_TEST_SUITE_P(Servers, DeviceOutput,
                         ::testing::Values(SoundServer::Kind::pulseAudio, SoundServer::Kind::pipeWire),
                         kindName);

} // namespace
} // namespace vz
