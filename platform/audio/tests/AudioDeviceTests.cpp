// The device output against real sound servers of the test's own: PulseAudio, and PipeWire through
// its PulseAudio layer. What the null sink plays is recorded from its monitor.

#include "platform/audio/AudioDefaultOutput.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/detail/AudioOutputPulse.h"
#include "platform/sound-testing/MonitorRecorder.h"
#include "platform/sound-testing/SoundServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <sstream>
#include <thread>

namespace vz {
namespace {

using testing::MonitorRecorder;
using testing::SoundServer;
using namespace std::chrono_literals;

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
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

// The recorded ramp cut where it leaves its line, at a run of exact silence or at a step, into
// stretches that each follow the line: sample i of a stretch is the line's value at i - shift.
//
// On PulseAudio the ramp is one stretch. PipeWire runs its graph in cycles of `quantum` frames against
// a clock; a cycle that runs late (a loaded machine leaves the server's realtime threads unscheduled
// for longer than a cycle) leaves the sink a silent cycle and the ramp goes on after it, or makes the
// monitor's recording lose a cycle, silent or not. Either way the ramp goes on a whole number of quanta
// away, at a cycle's start, exactly: the output's own data never splits on those lines (its requests
// are of any size, and at 24 kHz). The recording starts at a cycle's start.
struct RampStretch {
    std::size_t from = 0, to = 0;
    std::size_t silenceBefore = 0; // frames of exact silence just before `from`
    std::int64_t shift = 0;        // whole quanta (0 on PulseAudio)
    double measuredShift = 0;      // what the stretch's own samples say
};

struct RampReading {
    std::size_t first = 0, last = 0; // the audible ramp, [first, last)
    std::vector<RampStretch> stretches;
    double slope = 0, intercept = 0; // value = intercept + slope * (i - shift)
    double worst = 0;                // the sample furthest off the line, and where
    std::size_t worstAt = 0;
};

RampReading readRamp(const std::vector<float>& x, double rate, std::size_t quantum)
{
    RampReading r;
    while (r.first < x.size() && !(x[r.first] > 0.05f))
        ++r.first;
    r.last = x.size();
    while (r.last > r.first && !(x[r.last - 1] > 0.05f))
        --r.last;
    // The resampler rings for about a millisecond at the ramp's ends.
    const std::size_t edge = std::size_t(rate * 0.002);
    if (r.last - r.first < 4 * edge)
        return r;
    const std::size_t from = r.first + edge, to = r.last - edge;

    std::vector<double> steps;
    for (std::size_t i = from; i + 1 < to; ++i)
        if (x[i] != 0.0f && x[i + 1] != 0.0f)
            steps.push_back(double(x[i + 1]) - double(x[i]));
    if (steps.empty())
        return r;
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    const double roughSlope = steps[steps.size() / 2];
    // A step of more than a millisecond's worth of ramp is a break; smaller ones stay in the line.
    const double breakStep = std::fabs(roughSlope) * rate * 0.001;

    std::size_t start = from, silence = 0;
    for (std::size_t i = from; i < to;) {
        if (x[i] == 0.0f) {
            std::size_t j = i;
            while (j < to && x[j] == 0.0f)
                ++j;
            if (i > start)
                r.stretches.push_back({start, i, silence});
            silence = j - i;
            start = i = j;
            continue;
        }
        if (i + 1 < to && x[i + 1] != 0.0f &&
            std::fabs(double(x[i + 1]) - double(x[i]) - roughSlope) > breakStep) {
            r.stretches.push_back({start, i + 1, silence});
            silence = 0;
            start = i + 1;
        }
        ++i;
    }
    if (start < to)
        r.stretches.push_back({start, to, silence});
    if (r.stretches.empty())
        return r;

    const auto meanShift = [&](const RampStretch& st, double intercept, double slope) {
        double sum = 0;
        for (std::size_t i = st.from; i < st.to; ++i)
            sum += double(i) - (double(x[i]) - intercept) / slope;
        return sum / double(st.to - st.from);
    };
    // Whole quanta from the rough line through the first stretch, then the line through them all.
    double roughIntercept = 0;
    for (std::size_t i = r.stretches[0].from; i < r.stretches[0].to; ++i)
        roughIntercept += double(x[i]) - roughSlope * double(i);
    roughIntercept /= double(r.stretches[0].to - r.stretches[0].from);
    for (RampStretch& st : r.stretches) {
        const double shift = meanShift(st, roughIntercept, roughSlope);
        st.shift = quantum ? std::int64_t(std::llround(shift / double(quantum))) * std::int64_t(quantum) : 0;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (const RampStretch& st : r.stretches) {
        for (std::size_t i = st.from; i < st.to; ++i) {
            const double px = double(i) - double(st.shift), py = x[i];
            sx += px, sy += py, sxx += px * px, sxy += px * py, n += 1;
        }
    }
    r.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    r.intercept = (sy - r.slope * sx) / n;
    for (RampStretch& st : r.stretches) {
        st.measuredShift = meanShift(st, r.intercept, r.slope);
        for (std::size_t i = st.from; i < st.to; ++i) {
            const double off = std::fabs(x[i] - (r.intercept + r.slope * (double(i) - double(st.shift))));
            if (off > r.worst)
                r.worst = off, r.worstAt = i;
        }
    }
    return r;
}

TEST_P(DeviceOutput, PlaysARampContinuouslyAndInOrderAndReportsWhatItPlayed)
{
    // PipeWire's graph in cycles of one known length (see readRamp).
    std::size_t quantum = 0;
    if (GetParam() == SoundServer::Kind::pipeWire) {
        quantum = 1024;
        QString why;
        ASSERT_TRUE(server->forceQuantum(int(quantum), &why)) << why.toStdString();
    }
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
    // A process left unscheduled for longer than its buffer (a swamped machine) lets the server run dry;
    // what it then plays in the gap is its own, so the ramp cannot be judged.
    if (const int underflows = output->underflows())
        GTEST_SKIP() << "the server ran out of audio " << underflows
                     << " time(s): this process was unscheduled for longer than its buffer";

    const std::vector<float> recorded = recorder.samples();
    const RampReading ramp = readRamp(recorded, rate, quantum);
    ASSERT_LT(ramp.first, ramp.last) << "nothing audible reached the sink";
    ASSERT_FALSE(ramp.stretches.empty()) << "the ramp is too short to judge";
    const double frames = rampSeconds * rate;
    // The slope gives the level the server mixed the ramp at (PipeWire's mono monitor of a stereo sink
    // is 3 dB up).
    const double gain = ramp.slope / ((rampTo - rampFrom) / frames);
    EXPECT_GT(gain, 0.9);
    EXPECT_LT(gain, 1.5);

    // Every break is one a late graph cycle makes: at a cycle's start, the ramp going on a whole
    // number of quanta later or earlier, never back over what was recorded before it.
    std::size_t silentQuanta = 0, lostQuanta = 0, recordedOnTheLine = 0, wrongBreaks = 0;
    std::ostringstream wrong;
    for (std::size_t k = 0; k < ramp.stretches.size(); ++k) {
        const RampStretch& stretch = ramp.stretches[k];
        recordedOnTheLine += stretch.to - stretch.from;
        if (k == 0 && stretch.silenceBefore == 0)
            continue;
        const std::int64_t advance = k == 0 ? 0 : stretch.shift - ramp.stretches[k - 1].shift;
        const bool whole = quantum != 0 && stretch.from % quantum == 0 &&
                           stretch.silenceBefore % quantum == 0 &&
                           std::fabs(stretch.measuredShift - double(stretch.shift)) <= 1.0;
        if (!whole || advance > std::int64_t(stretch.silenceBefore)) {
            if (wrongBreaks++ < 5)
                wrong << "\n  at " << double(stretch.from - ramp.first) / rate << " s, after "
                      << stretch.silenceBefore << " frames of silence: " << stretch.measuredShift
                      << " frames later on the line than the first stretch";
            continue;
        }
        silentQuanta += stretch.silenceBefore / quantum;
        lostQuanta += std::size_t(std::int64_t(stretch.silenceBefore) - advance) / quantum;
    }
    EXPECT_EQ(wrongBreaks, 0u) << "the ramp breaks:" << wrong.str();
    if (silentQuanta + lostQuanta > 0)
        std::cout << "late graph cycles: " << silentQuanta << " silent quanta, " << lostQuanta << " lost"
                  << std::endl;
    EXPECT_GE(double(recordedOnTheLine), frames / 2) << "too little of the ramp was recorded to judge";

    // The whole ramp, from its first frame to its last, to a few milliseconds (the resampler's edges).
    // On PipeWire the cycle that held either end may have been lost as any other: the recording then
    // begins (or ends) at a cycle's start, short of that end by part of a cycle or more.
    const double rampStart = frames * rampFrom / (rampTo - rampFrom) - ramp.intercept / ramp.slope;
    const double missingAtStart = double(ramp.first) - double(ramp.stretches.front().shift) - rampStart;
    const double missingAtEnd =
        rampStart + frames - (double(ramp.last) - double(ramp.stretches.back().shift));
    const double endTolerance = 0.003 * rate;
    if (quantum != 0 && ramp.first % quantum == 0)
        EXPECT_GT(missingAtStart, -endTolerance) << "from " << recorded[ramp.first];
    else
        EXPECT_NEAR(missingAtStart, 0, endTolerance) << "from " << recorded[ramp.first];
    if (quantum != 0 && ramp.last % quantum == 0)
        EXPECT_GT(missingAtEnd, -endTolerance) << "to " << recorded[ramp.last - 1];
    else
        EXPECT_NEAR(missingAtEnd, 0, endTolerance) << "to " << recorded[ramp.last - 1];

    // No sample off the line by more than a small part of what a dropped or repeated 10 ms stretch
    // would shift it by.
    const double tenMillisecondStep = ramp.slope * rate * 0.01;
    EXPECT_LT(ramp.worst, tenMillisecondStep / 4)
        << "at " << double(ramp.worstAt - ramp.first) / rate << " s into the ramp";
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
