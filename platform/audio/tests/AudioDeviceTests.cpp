#include "platform/audio/AudioDefaultOutput.h"
#include "platform/audio/AudioEngine.h"

#ifdef VZ_HAVE_QT_MULTIMEDIA
#include "platform/audio/AudioOutputQt.h"
#endif

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace vz {
namespace {

TEST(AudioDevice, PlaysAShortChunkThroughTheDeviceOutput)
{
#ifndef VZ_HAVE_QT_MULTIMEDIA
    GTEST_SKIP() << "built without Qt Multimedia";
#else
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    if (!AudioOutputQt::hasOutputDevice())
        GTEST_SKIP() << "no audio output device on this machine";
    AudioEngine engine(std::make_unique<AudioOutputQt>());
    engine.connectPlayer(AudioFormat{24000, 1});
    auto buffer = PCMBuffer::create(AudioFormat{24000, 1}, 2400); // 100 ms, quiet 440 Hz
    buffer->setFrameLength(2400);
    for (int i = 0; i < 2400; ++i)
        buffer->channelData(0)[i] = 0.05f * std::sin(2 * M_PI * 440 * i / 24000.0);
    std::atomic<int> completions{0};
    engine.playerNode().scheduleBuffer(buffer, [&] { ++completions; });
    auto started = engine.start();
    ASSERT_TRUE(started) << started.error().message.toStdString();
    engine.playerNode().play();
    const auto begin = std::chrono::steady_clock::now();
    while (completions.load() == 0 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(completions.load(), 1);
    engine.stop();
#endif
}

TEST(AudioDevice, WithoutADeviceTheDefaultOutputIsHeadlessRealTime)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    auto chosen = makeDefaultAudioOutput();
    ASSERT_TRUE(chosen.output);
    if (!chosen.fellBackToHeadless)
        GTEST_SKIP() << "this machine has an audio device";
    EXPECT_TRUE(chosen.output->isRealTime());
    EXPECT_EQ(chosen.output->description(), "headless (real time)");
}

} // namespace
} // namespace vz
