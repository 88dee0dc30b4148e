#pragma once
// Shared state of the engine. Fields under "render" belong to whichever thread renders: the output's
// render thread while the engine runs, the main thread while it is stopped. The main thread talks to
// the renderer only through the command queue; the renderer answers through the notice queue.

#include "platform/audio/AudioEngine.h"
#include "platform/audio/detail/SpscQueue.h"

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

namespace vz::detail {

inline constexpr std::size_t bufferSlotCount = 1024;
inline constexpr std::size_t parameterEventCapacity = 1024;
inline constexpr std::size_t tapSlotCount = 8;

enum class CommandType : std::uint8_t {
    schedule,
    play,
    pause,
    stopPlayer,
    reset,
    volume,
    parameterEvent,
    tapEnable,
    tapDisable,
    connect,
    disconnect,
};

struct Command {
    CommandType type = CommandType::play;
    std::uint32_t index = 0;
    std::int64_t time = 0;
    std::uint32_t frames = 0;
    float value = 0;
};

enum class NoticeType : std::uint8_t { bufferDone, tapReady };

struct Notice {
    NoticeType type = NoticeType::bufferDone;
    std::uint32_t index = 0;
};

struct ParameterEvent {
    std::int64_t time = 0;
    std::uint32_t frames = 1;
    float value = 0;
};

struct BufferSlot {
    std::shared_ptr<const PCMBuffer> buffer;
    AudioPlayerNode::Completion completion;
};

struct RenderState {
    enum class Player { stopped, playing, paused };

    std::array<std::uint32_t, bufferSlotCount> queue{};
    std::size_t queueHead = 0;
    std::size_t queueCount = 0;
    std::uint32_t offset = 0;
    Player player = Player::stopped;
    bool playerHasTime = false;
    std::int64_t playerTime = 0;
    bool connected = false;

    float gain = 1;
    bool ramping = false;
    float rampFrom = 0;
    float rampTo = 0;
    std::int64_t rampStart = 0;
    std::uint32_t rampFrames = 1;
    std::array<ParameterEvent, parameterEventCapacity> events{};
    std::size_t eventCount = 0;
    std::int64_t mixerTime = 0;

    // Frames the output asked for since it started.
    std::int64_t outputFrames = 0;

    bool tapOn = false;
    std::uint32_t tapSize = 1024;
    int tapSlot = -1;
    std::uint32_t tapFill = 0;
};

struct AudioEngineCore {
    AudioEngineCore();

    // Main thread.
    std::optional<AudioFormat> connection;
    AudioFormat mixerFormat{24000, 1};
    std::atomic<bool> running{false};
    bool realTimeOutput = false;
    std::atomic<bool> playing{false};
    std::atomic<float> publishedVolume{1.0f};
    std::atomic<bool> rampableVolume{true};

    std::mutex slotMutex;
    std::array<BufferSlot, bufferSlotCount> bufferSlots;
    std::vector<std::uint32_t> freeSlots;

    std::mutex tapMutex;
    std::shared_ptr<const AudioMixerNode::TapBlock> tapBlock;
    std::array<std::shared_ptr<PCMBuffer>, tapSlotCount> tapBuffers;
    std::array<std::atomic<bool>, tapSlotCount> tapBusy{};
    std::array<std::int64_t, tapSlotCount> tapStartTimes{};

    std::mutex failureMutex;
    AudioEngine::OutputFailureHandler outputFailureHandler;

    SpscQueue<Command, 4096> commands;
    // Sized above the buffer slots plus the tap slots, so a notice is never lost.
    SpscQueue<Notice, 2048> notices;

    // Published by the renderer.
    std::atomic<std::int64_t> mixerSampleTime{0};
    std::atomic<std::int64_t> playerSampleTime{0};
    std::atomic<bool> playerHasTime{false};
    // The render clock minus the output's frame count: the output's played count plus this is the
    // render clock's time of the sample being played.
    std::atomic<std::int64_t> outputClockOffset{0};

    RenderState render;

    std::recursive_mutex dispatchMutex;
    std::thread callbackThread;
    std::atomic<bool> callbacksPending{false};
    std::atomic<bool> callbackThreadStop{false};

    void pushCommand(const Command& command);
    void processCommands() noexcept;
    void renderQuantum(float* out, std::uint32_t frames) noexcept;
    void dispatchNotices();
    void recreateTapBuffers();
    void startCallbackThread();
    void stopCallbackThread();

private:
    void dropQueuedBuffers() noexcept;
    void insertEvent(const ParameterEvent& event) noexcept;
    void applyGain(float* out, std::uint32_t frames, std::uint32_t channels) noexcept;
    void feedTap(const float* out, std::uint32_t frames, std::uint32_t channels) noexcept;
    void publish() noexcept;
    bool m_noticesPushed = false;
};

} // namespace vz::detail
