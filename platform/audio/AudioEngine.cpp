/*
 * Mixes queued PCM buffers into an output and carries control and callbacks across threads. Node
 * methods push commands that renderQuantum() applies at the start of the next quantum; while the
 * engine is not running, pushCommand() applies them on the caller's thread instead. The renderer
 * owns the render state and publishes clocks and gain through atomics. Finished buffers and filled
 * tap blocks come back as notices, which dispatchNotices() turns into user callbacks. A stopping
 * engine must halt the output first, since only then may another thread process commands.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/detail/AudioEngineCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vz {
namespace detail {

AudioEngineCore::AudioEngineCore()
{
    freeSlots.reserve(bufferSlotCount);
    for (std::size_t i = bufferSlotCount; i > 0; --i)
        freeSlots.push_back(static_cast<std::uint32_t>(i - 1));
    recreateTapBuffers();
}

// Tap buffers carry the mixer format, so they are made anew when it changes. No output may be
// rendering meanwhile, because feedTap() reads the array without tapMutex; the lock covers only
// the dispatcher's access.
void AudioEngineCore::recreateTapBuffers()
{
    std::lock_guard lock(tapMutex);
    for (std::size_t i = 0; i < tapSlotCount; ++i) {
        tapBuffers[i] = PCMBuffer::create(mixerFormat, AudioMixerNode::maxTapBufferSize);
        tapBusy[i].store(false, std::memory_order_release);
    }
}

// While the engine runs, the renderer consumes the queue and the command takes effect at its next
// quantum. Otherwise the caller applies it here, so completions of dropped buffers can run on the
// calling thread before this returns.
void AudioEngineCore::pushCommand(const Command& command)
{
    if (running.load(std::memory_order_acquire)) {
        // The renderer drains the queue every quantum; a full queue only waits for the next one.
        while (!commands.push(command))
            std::this_thread::yield();
        return;
    }
    commands.push(command);
    processCommands();
    dispatchNotices();
}

// Hands back each queued slot as if it had finished, which is what makes the completions of
// dropped buffers run. The offset returns to 0 so that the next buffer starts at its first sample.
void AudioEngineCore::dropQueuedBuffers() noexcept
{
    RenderState& r = render;
    while (r.queueCount > 0) {
        notices.push({NoticeType::bufferDone, r.queue[r.queueHead]});
        r.queueHead = (r.queueHead + 1) % bufferSlotCount;
        --r.queueCount;
    }
    r.offset = 0;
    m_noticesPushed = true;
}

// Keeps events sorted by time, so applyGain() need only look at the first. With events at 100 and
// 300, one at 200 moves the later entry up and lands at index 1. An equal time is checked before
// the capacity, so a replacement works even when the list is full; a new time is then dropped.
void AudioEngineCore::insertEvent(const ParameterEvent& event) noexcept
{
    RenderState& r = render;
    std::size_t at = 0;
    while (at < r.eventCount && r.events[at].time < event.time)
        ++at;
    if (at < r.eventCount && r.events[at].time == event.time) {
        r.events[at] = event;
        return;
    }
    if (r.eventCount == parameterEventCapacity)
        return;
    std::memmove(&r.events[at + 1], &r.events[at], (r.eventCount - at) * sizeof(ParameterEvent));
    r.events[at] = event;
    ++r.eventCount;
}

void AudioEngineCore::processCommands() noexcept
{
    RenderState& r = render;
    while (auto command = commands.pop()) {
        switch (command->type) {
        case CommandType::schedule:
            // Indices wrap round the ring: with the head on the last entry and one buffer queued,
            // the next goes to entry 0.
            if (r.queueCount < bufferSlotCount) {
                r.queue[(r.queueHead + r.queueCount) % bufferSlotCount] = command->index;
                ++r.queueCount;
            }
            break;
        case CommandType::play:
            r.player = RenderState::Player::playing;
            if (!r.playerHasTime) {
                r.playerHasTime = true;
                r.playerTime = 0;
            }
            break;
        case CommandType::pause:
            if (r.player == RenderState::Player::playing)
                r.player = RenderState::Player::paused;
            break;
        case CommandType::stopPlayer:
            dropQueuedBuffers();
            r.player = RenderState::Player::stopped;
            r.playerHasTime = false;
            r.playerTime = 0;
            break;
        case CommandType::reset:
            dropQueuedBuffers();
            r.player = RenderState::Player::stopped;
            r.playerHasTime = false;
            r.playerTime = 0;
            r.eventCount = 0;
            r.ramping = false;
            r.mixerTime = 0;
            if (r.tapSlot >= 0)
                tapBusy[r.tapSlot].store(false, std::memory_order_release);
            r.tapSlot = -1;
            r.tapFill = 0;
            break;
        case CommandType::volume:
            r.gain = command->value;
            r.ramping = false;
            break;
        case CommandType::parameterEvent: {
            const std::int64_t time =
                command->time == AudioMixerNode::immediateEventTime ? r.mixerTime : command->time;
            insertEvent({time, std::max<std::uint32_t>(command->frames, 1), command->value});
            break;
        }
        case CommandType::tapEnable:
        case CommandType::tapDisable:
            // A part-filled block is given up, and its slot freed, so that no block mixes frames
            // from two taps.
            if (r.tapSlot >= 0)
                tapBusy[r.tapSlot].store(false, std::memory_order_release);
            r.tapSlot = -1;
            r.tapFill = 0;
            r.tapOn = command->type == CommandType::tapEnable;
            r.tapSize = std::clamp<std::uint32_t>(command->frames, 1, AudioMixerNode::maxTapBufferSize);
            break;
        case CommandType::connect:
            r.connected = true;
            if (r.tapSlot >= 0)
                tapBusy[r.tapSlot].store(false, std::memory_order_release);
            r.tapSlot = -1;
            r.tapFill = 0;
            break;
        case CommandType::disconnect:
            r.connected = false;
            break;
        }
    }
    publish();
}

void AudioEngineCore::publish() noexcept
{
    mixerSampleTime.store(render.mixerTime, std::memory_order_release);
    playerSampleTime.store(render.playerTime, std::memory_order_release);
    playerHasTime.store(render.playerHasTime, std::memory_order_release);
    publishedVolume.store(render.gain, std::memory_order_release);
    // The difference between the clocks changes only on a reset or an output restart. After a
    // reset with 4800 frames already output it is -4800, so played frame 4800 maps to render time
    // 0.
    outputClockOffset.store(render.mixerTime - render.outputFrames, std::memory_order_release);
}

// Applies gain frame by frame while ramping and in whole runs otherwise. The first frame of a ramp
// already takes one step: from gain 1 to 0 over 4 frames, the frames get 0.75, 0.5, 0.25 and 0.
void AudioEngineCore::applyGain(float* out, std::uint32_t frames, std::uint32_t channels) noexcept
{
    RenderState& r = render;
    std::uint32_t i = 0;
    while (i < frames) {
        const std::int64_t t = r.mixerTime + i;
        // An event whose time has passed starts at the current frame with its full ramp length. If
        // several are due, each starts from the same gain and the last one wins.
        while (r.eventCount > 0 && r.events[0].time <= t) {
            const ParameterEvent& e = r.events[0];
            r.ramping = true;
            r.rampFrom = r.gain;
            r.rampTo = e.value;
            r.rampStart = t;
            r.rampFrames = e.frames;
            std::memmove(&r.events[0], &r.events[1], (r.eventCount - 1) * sizeof(ParameterEvent));
            --r.eventCount;
        }
        if (!r.ramping) {
            // Constant gain up to the next event: the common case, kept to one tight loop.
            std::uint32_t end = frames;
            if (r.eventCount > 0)
                end = static_cast<std::uint32_t>(
                    std::min<std::int64_t>(frames, r.events[0].time - r.mixerTime));
            if (r.gain != 1.0f) {
                const float g = r.gain;
                for (std::size_t s = std::size_t(i) * channels, e = std::size_t(end) * channels; s < e; ++s)
                    out[s] *= g;
            }
            i = end;
            continue;
        }
        const std::int64_t k = t - r.rampStart + 1;
        if (k >= r.rampFrames) {
            r.gain = r.rampTo;
            r.ramping = false;
        } else {
            r.gain = r.rampFrom + (r.rampTo - r.rampFrom) * (float(k) / float(r.rampFrames));
        }
        for (std::uint32_t c = 0; c < channels; ++c)
            out[std::size_t(i) * channels + c] *= r.gain;
        ++i;
    }
}

// Collects the mixed output into fixed-size blocks that may span quanta. With blocks of 1024 and
// quanta of 480 frames, the third quantum completes the block with 64 frames and starts another,
// if a slot is free, with the remaining 416, stamped 64 frames into the quantum.
void AudioEngineCore::feedTap(const float* out, std::uint32_t frames, std::uint32_t channels) noexcept
{
    RenderState& r = render;
    std::uint32_t i = 0;
    while (i < frames) {
        if (r.tapSlot < 0) {
            for (std::size_t s = 0; s < tapSlotCount; ++s) {
                // The acquire pairs with the release in dispatchNotices(), so a slot is refilled
                // only after the tap block has finished reading it.
                if (tapBuffers[s] && !tapBusy[s].load(std::memory_order_acquire)) {
                    tapBusy[s].store(true, std::memory_order_relaxed);
                    r.tapSlot = int(s);
                    r.tapFill = 0;
                    break;
                }
            }
            // Every slot is still with the tap block: these frames are not tapped.
            if (r.tapSlot < 0)
                return;
        }
        PCMBuffer& buffer = *tapBuffers[r.tapSlot];
        if (r.tapFill == 0)
            tapStartTimes[r.tapSlot] = r.mixerTime + i;
        const std::uint32_t n = std::min(frames - i, r.tapSize - r.tapFill);
        const std::uint32_t planes = std::min(channels, buffer.format().channelCount);
        for (std::uint32_t c = 0; c < planes; ++c) {
            float* dst = buffer.channelData(c) + r.tapFill;
            for (std::uint32_t f = 0; f < n; ++f)
                dst[f] = out[std::size_t(i + f) * channels + c];
        }
        r.tapFill += n;
        i += n;
        if (r.tapFill == r.tapSize) {
            buffer.setFrameLength(r.tapSize);
            notices.push({NoticeType::tapReady, std::uint32_t(r.tapSlot)});
            m_noticesPushed = true;
            r.tapSlot = -1;
            r.tapFill = 0;
        }
    }
}

void AudioEngineCore::renderQuantum(float* out, std::uint32_t frames) noexcept
{
    m_noticesPushed = false;
    processCommands();
    RenderState& r = render;
    const std::uint32_t channels = mixerFormat.channelCount;
    // Starting from silence covers whatever the queue does not fill: a paused player, an empty
    // queue, or channels the buffer lacks.
    std::memset(out, 0, std::size_t(frames) * channels * sizeof(float));

    if (r.connected && r.player == RenderState::Player::playing) {
        std::uint32_t pos = 0;
        // One quantum can span several buffers: if the first has 200 frames left of a 512-frame
        // quantum, the next begins at frame 200, without a gap. An empty buffer gives n = 0 and is
        // finished at once.
        while (pos < frames && r.queueCount > 0) {
            const std::uint32_t slot = r.queue[r.queueHead];
            const PCMBuffer& buffer = *bufferSlots[slot].buffer;
            const std::uint32_t length = buffer.frameLength();
            const std::uint32_t n = std::min(frames - pos, length - std::min(length, r.offset));
            const std::uint32_t planes = std::min(channels, buffer.format().channelCount);
            for (std::uint32_t c = 0; c < planes; ++c) {
                const float* src = buffer.channelData(c) + r.offset;
                float* dst = out + std::size_t(pos) * channels + c;
                if (channels == 1) {
                    std::memcpy(dst, src, std::size_t(n) * sizeof(float));
                } else {
                    for (std::uint32_t f = 0; f < n; ++f)
                        dst[std::size_t(f) * channels] = src[f];
                }
            }
            pos += n;
            r.offset += n;
            if (r.offset >= length) {
                // From here the dispatcher may release the buffer and reuse the slot, so neither
                // may be touched after the push.
                notices.push({NoticeType::bufferDone, slot});
                m_noticesPushed = true;
                r.queueHead = (r.queueHead + 1) % bufferSlotCount;
                --r.queueCount;
                r.offset = 0;
            }
        }
        // Advances by the whole quantum even if the queue ran dry, so the player clock counts
        // silence as well.
        r.playerTime += frames;
    }

    // Gain comes before the tap, so the tap hears the volume. Both read mixerTime as the time of
    // frame 0, so the clock moves on only afterwards.
    applyGain(out, frames, channels);
    if (r.tapOn)
        feedTap(out, frames, channels);
    r.mixerTime += frames;
    r.outputFrames += frames;
    publish();

    // Wakes the callback thread only for a real-time output; for others no such thread is started,
    // and notices go out through deliverPendingCallbacks().
    if (m_noticesPushed && realTimeOutput) {
        callbacksPending.store(true, std::memory_order_release);
        callbacksPending.notify_one();
    }
}

// dispatchMutex lets one thread at a time take notices and run callbacks, since the callback
// thread, a thread driving the output and a control thread can all arrive here.
void AudioEngineCore::dispatchNotices()
{
    std::lock_guard dispatchLock(dispatchMutex);
    while (auto notice = notices.pop()) {
        if (notice->type == NoticeType::bufferDone) {
            AudioPlayerNode::Completion completion;
            std::shared_ptr<const PCMBuffer> buffer;
            {
                // The completion and buffer move to locals, so the completion runs and the buffer
                // is released without slotMutex held, and the slot is already free by then.
                std::lock_guard lock(slotMutex);
                BufferSlot& slot = bufferSlots[notice->index];
                completion = std::move(slot.completion);
                buffer = std::move(slot.buffer);
                slot = {};
                freeSlots.push_back(notice->index);
            }
            if (completion)
                completion();
        } else {
            std::shared_ptr<const AudioMixerNode::TapBlock> block;
            std::shared_ptr<PCMBuffer> buffer;
            {
                // The shared copy keeps the block alive through the call even if the tap is
                // replaced or removed meanwhile.
                std::lock_guard lock(tapMutex);
                block = tapBlock;
                buffer = tapBuffers[notice->index];
            }
            if (block && *block && buffer)
                (*block)(*buffer, tapStartTimes[notice->index]);
            tapBusy[notice->index].store(false, std::memory_order_release);
        }
    }
}

void AudioEngineCore::startCallbackThread()
{
    callbackThreadStop.store(false);
    callbackThread = std::thread([this] {
        for (;;) {
            callbacksPending.wait(false, std::memory_order_acquire);
            // Cleared before dispatching: a notice pushed during the dispatch sets it again and
            // the next wait returns at once. Clearing it afterwards could lose that wake-up.
            callbacksPending.store(false, std::memory_order_release);
            dispatchNotices();
            if (callbackThreadStop.load(std::memory_order_acquire))
                return;
        }
    });
}

void AudioEngineCore::stopCallbackThread()
{
    if (!callbackThread.joinable())
        return;
    callbackThreadStop.store(true, std::memory_order_release);
    callbacksPending.store(true, std::memory_order_release);
    callbacksPending.notify_one();
    callbackThread.join();
}

} // namespace detail

using detail::Command;
using detail::CommandType;

// Player node.

bool AudioPlayerNode::scheduleBuffer(std::shared_ptr<const PCMBuffer> buffer, Completion completion)
{
    if (!buffer || !m_core.connection)
        return false;
    // Rates count as equal below half a hertz apart: 44100.4 passes for a 44100 connection,
    // 44100.5 does not.
    if (buffer->format().channelCount != m_core.connection->channelCount ||
        std::abs(buffer->format().sampleRate - m_core.connection->sampleRate) >= 0.5)
        return false;
    std::uint32_t index = 0;
    {
        std::lock_guard lock(m_core.slotMutex);
        if (m_core.freeSlots.empty())
            return false;
        index = m_core.freeSlots.back();
        m_core.freeSlots.pop_back();
        m_core.bufferSlots[index] = {std::move(buffer), std::move(completion)};
    }
    // Pushed after the slot is filled, because the renderer reads the slot without a lock once it
    // has the index.
    m_core.pushCommand({CommandType::schedule, index});
    return true;
}

void AudioPlayerNode::play()
{
    m_core.playing.store(true);
    m_core.pushCommand({CommandType::play});
}

void AudioPlayerNode::pause()
{
    m_core.playing.store(false);
    m_core.pushCommand({CommandType::pause});
}

// While the engine runs, the buffers are dropped at the next quantum, so completions may come
// after this returns.
void AudioPlayerNode::stop()
{
    m_core.playing.store(false);
    m_core.pushCommand({CommandType::stopPlayer});
}

bool AudioPlayerNode::isPlaying() const
{
    return m_core.playing.load();
}

std::optional<AudioTime> AudioPlayerNode::lastRenderTime() const
{
    if (!m_core.running.load())
        return std::nullopt;
    return AudioTime{m_core.mixerSampleTime.load(std::memory_order_acquire), m_core.mixerFormat.sampleRate};
}

std::optional<AudioTime> AudioPlayerNode::playerTime() const
{
    if (!m_core.running.load() || !m_core.playerHasTime.load(std::memory_order_acquire))
        return std::nullopt;
    return AudioTime{m_core.playerSampleTime.load(std::memory_order_acquire), m_core.mixerFormat.sampleRate};
}

// Mixer node.

float AudioMixerNode::outputVolume() const
{
    return m_core.publishedVolume.load(std::memory_order_acquire);
}

void AudioMixerNode::setOutputVolume(float volume)
{
    m_core.publishedVolume.store(volume, std::memory_order_release);
    m_core.pushCommand({CommandType::volume, 0, 0, 0, volume});
}

AudioFormat AudioMixerNode::outputFormat() const
{
    return m_core.mixerFormat;
}

std::optional<AudioTime> AudioMixerNode::lastRenderTime() const
{
    if (!m_core.running.load())
        return std::nullopt;
    return AudioTime{m_core.mixerSampleTime.load(std::memory_order_acquire), m_core.mixerFormat.sampleRate};
}

std::vector<AudioParameterGroup> AudioMixerNode::parameterTree() const
{
    AudioParameterInfo volume{QStringLiteral("0"), outputVolumeAddress, 0};
    if (m_core.rampableVolume.load())
        volume.flags |= AudioParameterInfo::canRampFlag;
    return {AudioParameterGroup{QStringLiteral("output"), {volume}}};
}

bool AudioMixerNode::scheduleParameterEvent(std::int64_t eventSampleTime, std::uint32_t rampFrames,
                                            std::uint64_t address, float value)
{
    if (address != outputVolumeAddress || !m_core.rampableVolume.load())
        return false;
    m_core.pushCommand({CommandType::parameterEvent, 0, eventSampleTime, rampFrames, value});
    return true;
}

void AudioMixerNode::setRampableVolumeParameterAvailable(bool available)
{
    m_core.rampableVolume.store(available);
}

void AudioMixerNode::installTap(std::uint32_t bufferSize, TapBlock block)
{
    {
        std::lock_guard lock(m_core.tapMutex);
        m_core.tapBlock = std::make_shared<const TapBlock>(std::move(block));
    }
    m_core.pushCommand({CommandType::tapEnable, 0, 0, bufferSize});
}

void AudioMixerNode::removeTap()
{
    // The size has no effect while the tap is off. A call already under way holds its own
    // reference to the block and can end after this returns.
    m_core.pushCommand({CommandType::tapDisable, 0, 0, 1024});
    std::lock_guard lock(m_core.tapMutex);
    m_core.tapBlock.reset();
}

// Engine.

AudioEngine::AudioEngine(std::unique_ptr<AudioOutput> output)
    : m_core(std::make_unique<detail::AudioEngineCore>()), m_output(std::move(output)), m_player(*m_core),
      m_mixer(*m_core)
{
}

AudioEngine::~AudioEngine()
{
    stop();
    // Buffers still queued are dropped, so every completion has run once before the engine goes.
    m_core->pushCommand({CommandType::stopPlayer});
}

void AudioEngine::connectPlayer(const AudioFormat& format)
{
    const bool formatChanges = !(format == m_core->mixerFormat);
    if (formatChanges) {
        const bool wasRunning = m_core->running.load();
        // The renderer reads the format and tap buffers without a lock, so the output halts before
        // they change.
        if (wasRunning)
            m_output->stop();
        m_core->mixerFormat = format;
        m_core->recreateTapBuffers();
        if (wasRunning && !startOutput()) {
            m_core->running.store(false);
            m_core->stopCallbackThread();
            m_core->processCommands();
            m_core->dispatchNotices();
        }
    }
    m_core->connection = format;
    m_core->pushCommand({CommandType::connect});
}

void AudioEngine::disconnectPlayerOutput()
{
    m_core->connection.reset();
    m_core->pushCommand({CommandType::disconnect});
}

std::optional<AudioFormat> AudioEngine::playerConnectionFormat() const
{
    return m_core->connection;
}

Status<AudioError> AudioEngine::start()
{
    if (m_core->running.load())
        return Unit{};
    if (!m_output)
        return fail(AudioError{QStringLiteral("The audio engine has no output.")});
    m_core->realTimeOutput = m_output->isRealTime();
    // Set before the output starts, so that commands pushed from then on go to the renderer rather
    // than touching its state from this thread.
    m_core->running.store(true);
    if (m_core->realTimeOutput)
        m_core->startCallbackThread();
    auto started = startOutput();
    if (!started) {
        // Unwinds in the order of stop(): commands queued in the meantime are applied here, as no
        // renderer will take them.
        m_core->running.store(false);
        m_core->stopCallbackThread();
        m_core->processCommands();
        m_core->dispatchNotices();
    }
    return started;
}

Status<AudioError> AudioEngine::startOutput()
{
    // Nothing renders while the output is stopped, so this thread still owns the render state.
    m_core->render.outputFrames = 0;
    // playedTime() adds the output's count to this offset: with the render clock at 9600 and a
    // report of 480 frames, it gives 10080.
    m_core->outputClockOffset.store(m_core->render.mixerTime, std::memory_order_release);
    return m_output->start(*this, m_core->mixerFormat);
}

void AudioEngine::stop()
{
    if (!m_core->running.load())
        return;
    // Order matters: the output halts first, then the callback thread drains and ends, and only
    // then are leftover commands applied here. Buffers still queued stay queued and can play on
    // after the next start().
    m_output->stop();
    m_core->running.store(false);
    m_core->stopCallbackThread();
    m_core->processCommands();
    m_core->dispatchNotices();
}

void AudioEngine::reset()
{
    m_core->pushCommand({CommandType::reset});
}

bool AudioEngine::isRunning() const
{
    return m_core->running.load();
}

void AudioEngine::render(float* interleaved, std::uint32_t frames) noexcept
{
    m_core->renderQuantum(interleaved, frames);
}

void AudioEngine::deliverPendingCallbacks()
{
    m_core->dispatchNotices();
}

void AudioEngine::outputFailed(const AudioError& error)
{
    OutputFailureHandler handler;
    {
        std::lock_guard lock(m_core->failureMutex);
        // Copied so that the handler runs without failureMutex held and may itself set another
        // one.
        handler = m_core->outputFailureHandler;
    }
    if (handler)
        handler(error);
}

void AudioEngine::setOutputFailureHandler(OutputFailureHandler handler)
{
    std::lock_guard lock(m_core->failureMutex);
    m_core->outputFailureHandler = std::move(handler);
}

std::optional<AudioTime> AudioEngine::playedTime() const
{
    if (!m_core->running.load())
        return std::nullopt;
    const auto played = m_output->playedFrames();
    if (!played)
        return std::nullopt;
    return AudioTime{m_core->outputClockOffset.load(std::memory_order_acquire) + std::int64_t(*played),
                     m_core->mixerFormat.sampleRate};
}

} // namespace vz
