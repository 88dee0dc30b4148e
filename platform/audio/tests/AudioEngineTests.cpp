/*
 * Drives the engine through a headless output that renders just the frames a test asks for, so
 * samples, completion counts and clock readings can be compared exactly. Typically a test
 * schedules buffers, starts the engine, plays, renders some frames and checks what came out.
 * Separate tests cover a failing start, real-time pacing with callbacks on another thread, buffer
 * allocation, and the stall watch, which is fed made-up times and frame counts.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioOutputHeadless.h"
#include "platform/audio/detail/PlaybackStallWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

namespace vz {
namespace {

// Each frame is one higher than the last, so a wrong value shows how far the output slipped. The
// whole numbers used here are exact in a float, which allows ASSERT_EQ.
std::shared_ptr<PCMBuffer> ramp(std::uint32_t frames, float first, double rate = 24000)
{
    auto buffer = PCMBuffer::create(AudioFormat{rate, 1}, frames);
    buffer->setFrameLength(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        buffer->channelData(0)[i] = first + float(i);
    return buffer;
}

struct EngineFixture : ::testing::Test {
    EngineFixture()
    {
        auto owned = std::make_unique<AudioOutputHeadless>();
        output = owned.get();
        engine = std::make_unique<AudioEngine>(std::move(owned));
        engine->connectPlayer(AudioFormat{24000, 1});
    }
    AudioPlayerNode& player() { return engine->playerNode(); }
    AudioMixerNode& mixer() { return engine->mainMixerNode(); }

    // Owned by the engine: the pointer is taken before the output is moved in, and is valid only
    // while the engine keeps that output.
    AudioOutputHeadless* output = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

TEST_F(EngineFixture, BuffersJoinWithoutAGapAndCompleteOnceAfterTheirLastSample)
{
    output->setQuantumFrames(64); // quanta that straddle the join
    std::vector<int> done;
    ASSERT_TRUE(player().scheduleBuffer(ramp(300, 1), [&] { done.push_back(1); }));
    ASSERT_TRUE(player().scheduleBuffer(ramp(200, 1001), [&] { done.push_back(2); }));
    ASSERT_TRUE(engine->start());
    player().play();

    // One sample of the first buffer is still to come, so its callback must not have run. Reading
    // the list straight after the call relies on callbacks having run before renderFrames returns.
    output->renderFrames(299);
    EXPECT_TRUE(done.empty());
    output->renderFrames(1);
    EXPECT_EQ(done, std::vector<int>{1});
    output->renderFrames(300);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));

    const auto& out = output->renderedSamples();
    ASSERT_EQ(out.size(), 600u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(out[i], float(1 + i)) << i;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(out[300 + i], float(1001 + i)) << i; // zero samples between the two buffers
    for (int i = 500; i < 600; ++i)
        ASSERT_EQ(out[i], 0.0f);
    engine->stop();
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(EngineFixture, PauseKeepsBuffersAndStopDropsThemWithOneCompletionEach)
{
    int first = 0, second = 0;
    player().scheduleBuffer(ramp(100, 1), [&] { ++first; });
    player().scheduleBuffer(ramp(100, 1), [&] { ++second; });
    ASSERT_TRUE(engine->start());
    player().play();
    output->renderFrames(50);
    player().pause();
    output->renderFrames(500);
    EXPECT_EQ(first + second, 0);
    EXPECT_EQ(player().playerTime()->sampleTime, 50); // paused time does not count
    player().play();
    // The first buffer has 50 frames left after the pause, so these 60 finish it and take 10 from
    // the second. The stop below thus drops a partly played buffer.
    output->renderFrames(60);
    EXPECT_EQ(first, 1);
    player().stop();
    output->renderFrames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(player().playerTime());
    output->renderFrames(1000);
    EXPECT_EQ(second, 1);
}

// With the engine stopped no render comes along to hand buffers back, so stop and reset each have
// to run the waiting callback before they return.
TEST_F(EngineFixture, StopWhileTheEngineIsStoppedCompletesAtOnce)
{
    int completions = 0;
    player().scheduleBuffer(ramp(10, 1), [&] { ++completions; });
    player().stop();
    EXPECT_EQ(completions, 1);
    player().scheduleBuffer(ramp(10, 1), [&] { ++completions; });
    engine->reset();
    EXPECT_EQ(completions, 2);
}

TEST_F(EngineFixture, ClocksRunOnlyWhileTheEngineRunsAndRestartFromZeroAfterReset)
{
    EXPECT_FALSE(mixer().lastRenderTime());
    ASSERT_TRUE(engine->start());
    player().play();
    output->renderFrames(480);
    EXPECT_EQ(mixer().lastRenderTime()->sampleTime, 480);
    EXPECT_EQ(player().playerTime()->sampleTime, 480); // starved time still counts
    EXPECT_EQ(player().playerTime()->sampleRate, 24000);
    // A stopped engine gives no player time rather than a frozen one. It is the reset that brings
    // the render clock back to zero; a stop and start alone let it go on.
    engine->stop();
    EXPECT_FALSE(player().playerTime());
    engine->reset();
    ASSERT_TRUE(engine->start());
    EXPECT_EQ(mixer().lastRenderTime()->sampleTime, 0);
}

TEST_F(EngineFixture, RefusesBuffersOfAnotherFormatOrWithoutAConnection)
{
    EXPECT_FALSE(player().scheduleBuffer(ramp(10, 1, 22050), {}));
    // Rates are matched with some tolerance: 24000.4 Hz passes on a 24000 Hz connection, while
    // 22050 Hz above does not.
    EXPECT_TRUE(player().scheduleBuffer(ramp(10, 1, 24000.4), {}));
    engine->disconnectPlayerOutput();
    EXPECT_FALSE(player().scheduleBuffer(ramp(10, 1), {}));
}

std::shared_ptr<PCMBuffer> ones(std::uint32_t frames)
{
    auto buffer = PCMBuffer::create(AudioFormat{24000, 1}, frames);
    buffer->setFrameLength(frames);
    std::fill_n(buffer->channelData(0), frames, 1.0f);
    return buffer;
}

TEST_F(EngineFixture, RampEventsAreRenderedSampleAccurately)
{
    player().scheduleBuffer(ones(400), {});
    ASSERT_TRUE(engine->start());
    player().play();
    output->setQuantumFrames(33);
    // From 1 to 0 over 10 frames starting at sample 100; then back to 0.5 at 200 over 4 frames.
    ASSERT_TRUE(mixer().scheduleParameterEvent(100, 10, AudioMixerNode::outputVolumeAddress, 0.0f));
    ASSERT_TRUE(mixer().scheduleParameterEvent(200, 4, AudioMixerNode::outputVolumeAddress, 0.5f));
    // With quanta of 33 frames, sample 100 is the second of its quantum (99 to 131) and sample 200
    // the third of its own, so events applied at quantum edges would fail here.
    output->renderFrames(300);
    const auto& out = output->renderedSamples();
    EXPECT_EQ(out[99], 1.0f);
    // A ramp's first sample has already moved one step: sample 100 is 0.9 and sample 109 reaches
    // 0. The second ramp likewise climbs 0.125 a frame and lands on 0.5 at sample 203.
    for (int k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ(out[100 + k], 1.0f - float(k + 1) / 10.0f) << k;
    EXPECT_EQ(out[150], 0.0f);
    EXPECT_FLOAT_EQ(out[200], 0.125f);
    EXPECT_FLOAT_EQ(out[203], 0.5f);
    EXPECT_FLOAT_EQ(out[299], 0.5f);
    EXPECT_FLOAT_EQ(mixer().outputVolume(), 0.5f);
}

TEST_F(EngineFixture, AnEventAtThePendingTimeReplacesItAndImmediateEventsStartAtTheNextRender)
{
    player().scheduleBuffer(ones(400), {});
    ASSERT_TRUE(engine->start());
    player().play();
    output->renderFrames(50);
    mixer().scheduleParameterEvent(100, 1, AudioMixerNode::outputVolumeAddress, 0.0f);
    mixer().scheduleParameterEvent(100, 1, AudioMixerNode::outputVolumeAddress, 0.25f);
    output->renderFrames(100);
    EXPECT_FLOAT_EQ(output->renderedSamples()[120], 0.25f);
    // The ramp starts from the volume in force, 0.25, at sample 150, the next to be rendered. Two
    // steps of 0.375 cover the 0.75 to go, giving 0.625 and then 1.
    mixer().scheduleParameterEvent(AudioMixerNode::immediateEventTime, 2, AudioMixerNode::outputVolumeAddress,
                                   1.0f);
    output->renderFrames(2);
    EXPECT_FLOAT_EQ(output->renderedSamples()[150], 0.625f);
    EXPECT_FLOAT_EQ(output->renderedSamples()[151], 1.0f);
}

TEST_F(EngineFixture, WithoutTheRampableParameterNoEventIsAccepted)
{
    auto tree = mixer().parameterTree();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].identifier, "output");
    EXPECT_TRUE(tree[0].parameters[0].flags & AudioParameterInfo::canRampFlag);
    mixer().setRampableVolumeParameterAvailable(false);
    EXPECT_FALSE(mixer().parameterTree()[0].parameters[0].flags & AudioParameterInfo::canRampFlag);
    EXPECT_FALSE(mixer().scheduleParameterEvent(0, 1, AudioMixerNode::outputVolumeAddress, 0.0f));
}

TEST_F(EngineFixture, TheTapSeesMixedOutputAfterTheVolumeIn1024FrameBuffersWithTheirRenderTimes)
{
    struct Seen {
        std::uint32_t frames;
        float first;
        std::int64_t time;
    };
    std::vector<Seen> seen;
    output->setQuantumFrames(100); // the second buffer starts inside a quantum
    mixer().setOutputVolume(0.5f);
    player().scheduleBuffer(ones(4000), {});
    ASSERT_TRUE(engine->start());
    player().play();
    output->renderFrames(50);
    mixer().installTap(1024, [&](const PCMBuffer& b, std::int64_t time) {
        seen.push_back({b.frameLength(), b.channelData(0)[0], time});
    });
    // This renders up to frame 3000. The tap's buffers cover frames 50 to 1073 and 1074 to 2097;
    // the 902 left over do not fill a third and must not arrive as a short one.
    output->renderFrames(2950);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].frames, 1024u);
    EXPECT_FLOAT_EQ(seen[0].first, 0.5f);
    EXPECT_EQ(seen[0].time, 50); // the tap takes effect at the next quantum
    EXPECT_EQ(seen[1].time, 1074);
    mixer().removeTap();
    output->renderFrames(3000);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EngineFixture, ThePlayedTimeTrailsTheRenderClockByWhatTheDeviceHolds)
{
    EXPECT_FALSE(engine->playedTime());
    ASSERT_TRUE(engine->start());
    // Played time is what was rendered less what is held, but not before the output's start: 200
    // rendered with 300 held gives 0, not -100.
    output->setPlayedLagFrames(300);
    output->renderFrames(200);
    EXPECT_EQ(engine->playedTime()->sampleTime, 0); // nothing played yet
    output->renderFrames(800);
    EXPECT_EQ(engine->playedTime()->sampleTime, 700);
    EXPECT_EQ(engine->playedTime()->sampleRate, 24000);
    // A reset restarts the render clock under a running output: what the device still holds was
    // rendered before it, at negative times.
    engine->reset();
    // The output has now rendered 1100 frames since its start and played 800. The clock's zero
    // sits at output frame 1000, hence -200, so users of the played time must accept negative
    // values.
    output->renderFrames(100);
    EXPECT_EQ(mixer().lastRenderTime()->sampleTime, 100);
    EXPECT_EQ(engine->playedTime()->sampleTime, -200);
    // A restart of the output counts from its own start again.
    engine->stop();
    EXPECT_FALSE(engine->playedTime());
    output->setPlayedLagFrames(0);
    // No reset comes before this start, so the render clock goes on from 100 while the output
    // counts from zero: 10 frames rendered and none held make 110.
    ASSERT_TRUE(engine->start());
    output->renderFrames(10);
    EXPECT_EQ(engine->playedTime()->sampleTime, 110);
}

TEST_F(EngineFixture, AnOutputFailureReachesTheHandlerAndLeavesTheEngineRunning)
{
    std::vector<QString> failures;
    engine->setOutputFailureHandler([&](const AudioError& e) { failures.push_back(e.message); });
    ASSERT_TRUE(engine->start());
    output->failPlayback("device gone");
    EXPECT_EQ(failures, std::vector<QString>{"device gone"});
    EXPECT_TRUE(engine->isRunning());
    engine->setOutputFailureHandler({});
    output->failPlayback("again");
    EXPECT_EQ(failures.size(), 1u);
}

TEST(AudioEngineStart, AFailingOutputReportsItsErrorAndTheEngineStaysStopped)
{
    auto owned = std::make_unique<AudioOutputHeadless>();
    // The prepared failure applies to one start only. The same engine must start at the end of the
    // test, so a failed start has to leave it fit for another try.
    owned->failNextStart("device busy");
    AudioEngine engine(std::move(owned));
    auto started = engine.start();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message, "device busy");
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(engine.start());
}

TEST(AudioEngineRealTime, HeadlessRealTimePacingDeliversCompletionsOffTheRenderThread)
{
    AudioEngine engine(std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime));
    engine.connectPlayer(AudioFormat{24000, 1});
    std::atomic<int> completions{0};
    std::thread::id completedOn;
    // The thread id is a plain variable, so it is written before the atomic counter goes up; a
    // loop that sees the counter at 1 can then read it without a race.
    engine.playerNode().scheduleBuffer(ones(480), [&] {
        completedOn = std::this_thread::get_id();
        ++completions;
    });
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine.start());
    engine.playerNode().play();
    while (completions.load() == 0 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(completions.load(), 1);
    EXPECT_NE(completedOn, std::this_thread::get_id());
    engine.stop();
}

TEST(PCMBufferAllocation, RefusesCapacitiesBeyond32BitsAndBadFormats)
{
    // 2^32 is one more than a 32-bit frame count can hold and would become 0 if narrowed, so it
    // has to be refused rather than cut down.
    EXPECT_FALSE(PCMBuffer::create(AudioFormat{24000, 1}, (std::uint64_t(1) << 32)));
    EXPECT_FALSE(PCMBuffer::create(AudioFormat{0, 1}, 10));
    EXPECT_FALSE(AudioFormat::standardFloat(std::nan(""), 1));
    auto buffer = PCMBuffer::create(AudioFormat{24000, 2}, 10);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->frameLength(), 0u);
    EXPECT_TRUE(buffer->channelData(1));
    EXPECT_FALSE(buffer->channelData(2));
    buffer->setFrameLength(50);
    EXPECT_EQ(buffer->frameLength(), 10u);
}

TEST(PlaybackStallWatch, StallsOnlyWhenTheDeviceMakesNoProgressWhileWeWatchOnTime)
{
    struct Look {
        double at;
        std::optional<std::uint64_t> consumed;
        bool stalled;
    };
    struct Case {
        const char* what;
        // Looks build on each other, so their order and gaps matter. In the late case the gap from
        // 0.1 to 0.5 exceeds half the limit (0.15 s) and the wait restarts at 0.5; at 0.81 it has
        // lasted 0.31 s, a stall.
        std::vector<Look> looks;
    };
    // A 0.3 s limit once playing, 1 s to start; looks every 0.1 s unless a case says otherwise.
    const Case cases[] = {
        {"steady progress", {{0.02, 100, false}, {0.04, 200, false}, {0.1, 9000, false}}},
        {"a slow start",
         {{0.1, 0, false},
          {0.2, std::nullopt, false},
          {0.3, 0, false},
          {0.4, 0, false},
          {0.5, 0, false},
          {0.6, 0, false},
          {0.7, 0, false},
          {0.8, 0, false},
          {0.9, 0, false},
          {1.0, 10, false},
          {1.1, 20, false}}},
        {"no start",
         {{0.1, 0, false},
          {0.2, 0, false},
          {0.3, 0, false},
          {0.4, 0, false},
          {0.5, 0, false},
          {0.6, 0, false},
          {0.7, 0, false},
          {0.8, 0, false},
          {0.9, 0, false},
          {1.0, 0, false},
          {1.01, std::nullopt, true}}},
        {"progress then none", {{0.1, 100, false}, {0.2, 100, false}, {0.3, 100, false}, {0.41, 100, true}}},
        {"progress then no reports",
         {{0.1, 100, false},
          {0.2, std::nullopt, false},
          {0.3, std::nullopt, false},
          {0.41, std::nullopt, true}}},
        {"a late look restarts the wait",
         {{0.1, 100, false}, {0.5, 100, false}, {0.6, 100, false}, {0.7, 100, false}, {0.81, 100, true}}},
        {"stays stalled",
         {{0.1, 5, false}, {0.2, 5, false}, {0.3, 5, false}, {0.41, 5, true}, {0.5, 500, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stall lasts until the next start, even if the count then rises, so each case gets its
        // own watch.
        detail::PlaybackStallWatch watch;
        // The limits are compared strictly: with no start, a wait of 1.0 s is not yet a stall and
        // 1.01 s is.
        watch.start(0, 0.3, 1.0);
        for (const Look& look : c.looks)
            EXPECT_EQ(watch.observe(look.at, look.consumed), look.stalled) << "at " << look.at;
    }
}

} // namespace
} // namespace vz
