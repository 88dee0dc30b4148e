#pragma once
// A speech service on the clocked headless output and a manual executor: tests render frames and
// advance virtual time by hand.

#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/speech-service/tests/TTSServiceTestAccess.h"
#include "platform/async/ManualExecutor.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioOutputHeadless.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::testing {

struct SwitchableAllocator : PCMBufferAllocator {
    bool failing = false;
    std::shared_ptr<PCMBuffer> allocate(const AudioFormat& format, std::uint64_t frames) override
    {
        return failing ? nullptr : PCMBufferAllocator::allocate(format, frames);
    }
};

struct RecordingRuntime : InteractiveRuntimeControlling {
    std::uint64_t epoch = 0;
    int cancellations = 0;
    std::vector<std::uint64_t> retirements;
    void advanceEpoch() override { ++epoch; }
    std::uint64_t currentEpoch() override { return epoch; }
    void cancelAllRegisteredSyntheses() override { ++cancellations; }
    void retireRuntimeAfterPlaybackFailure(std::uint64_t e) override { retirements.push_back(e); }
};

// A spawned task's end, seen from the test.
struct TaskProbe {
    bool done = false;
    std::exception_ptr error;
    bool cancelled() const { return isCancellation(error); }
};

inline Task<void> probed(Task<void> task, std::shared_ptr<TaskProbe> probe)
{
    try {
        co_await std::move(task);
    } catch (...) {
        probe->error = std::current_exception();
    }
    probe->done = true;
}

inline std::shared_ptr<TaskProbe> spawnProbed(ManualExecutor& loop, Task<void> task)
{
    auto probe = std::make_shared<TaskProbe>();
    spawn(loop, probed(std::move(task), probe));
    loop.runUntilIdle();
    return probe;
}

// Runs a task to its end on the loop; rethrows its error.
template <class T> T runTask(ManualExecutor& loop, Task<T> task)
{
    auto value = std::make_shared<std::optional<T>>();
    auto probe = spawnProbed(loop, [](Task<T> t, std::shared_ptr<std::optional<T>> v) -> Task<void> {
        *v = co_await std::move(t);
    }(std::move(task), value));
    EXPECT_TRUE(probe->done);
    if (probe->error)
        std::rethrow_exception(probe->error);
    return std::move(**value);
}

inline void runTask(ManualExecutor& loop, Task<void> task)
{
    auto probe = spawnProbed(loop, std::move(task));
    EXPECT_TRUE(probe->done);
    if (probe->error)
        std::rethrow_exception(probe->error);
}

// The code of a DomainError thrown by fn, or -1.
template <class F> int errorCode(F&& fn, QString* message = nullptr)
{
    try {
        fn();
    } catch (const DomainError& e) {
        if (message)
            *message = e.message();
        return e.code();
    }
    return -1;
}

struct ServiceFixture : ::testing::Test {
    ServiceFixture()
    {
        auto out = std::make_unique<AudioOutputHeadless>();
        output = out.get();
        TTSService::Dependencies deps;
        deps.executor = &loop;
        deps.audioOutput = std::move(out);
        deps.bufferAllocator = &allocator;
        deps.runtime = runtime;
        deps.previewOutputFactory = [this] {
            auto preview = std::make_unique<AudioOutputHeadless>();
            previewOutputs.push_back(preview.get());
            if (failNextPreviewStart)
                preview->failNextStart("device busy");
            return preview;
        };
        service = std::make_unique<TTSService>(std::move(deps));
    }

    // Renders frames on the output and runs what the callbacks posted.
    void render(std::uint64_t frames)
    {
        output->renderFrames(frames);
        loop.runUntilIdle();
    }

    QString writeChunk(const std::vector<float>& samples, double rate = 24000,
                       WavSampleFormat format = WavSampleFormat::float32, std::uint32_t channels = 1)
    {
        const QString path = dir.filePath(QStringLiteral("chunk-%1.wav").arg(fileCounter++));
        EXPECT_TRUE(writeWavFile(path, samples, rate, channels, format));
        return path;
    }

    PreparedAudioChunk chunk(int index, const std::vector<float>& samples, double rate = 24000)
    {
        PreparedAudioChunk c;
        c.requestID = requestID;
        c.chunkIndex = index;
        c.audioURL = QUrl::fromLocalFile(writeChunk(samples, rate));
        c.sampleRate = rate;
        c.durationSeconds = double(samples.size()) / rate;
        return c;
    }

    void startSession(FirstAudibleOutputHandler handler = {}, double rate = 24000)
    {
        runTask(loop, service->startStreamingPlaybackSession(requestID, rate, std::move(handler)));
    }

    ScheduledChunkStart schedule(const PreparedAudioChunk& c, std::optional<std::int64_t> at = std::nullopt)
    {
        return runTask(loop, service->schedulePreparedChunk(c, at));
    }

    std::size_t outstanding() const { return internals().playbackSchedulingLedger.activeBufferTokens.size(); }

    ManualExecutor loop;
    QTemporaryDir dir;
    SwitchableAllocator allocator;
    std::shared_ptr<RecordingRuntime> runtime = std::make_shared<RecordingRuntime>();
    AudioOutputHeadless* output = nullptr;
    std::vector<AudioOutputHeadless*> previewOutputs;
    bool failNextPreviewStart = false;
    std::unique_ptr<TTSService> service;
    QUuid requestID = QUuid::createUuid();
    int fileCounter = 0;

    TTSServicePrivate& internals() const { return TTSServiceTestAccess::d(*service); }
};

inline std::vector<float> constant(std::size_t n, float value)
{
    return std::vector<float>(n, value);
}

inline std::vector<float> counting(std::size_t n, float first, float step)
{
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = first + step * float(i);
    return v;
}

} // namespace vz::testing
