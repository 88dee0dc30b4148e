#pragma once
// A buffer of float samples, one plane per channel. Allocation can fail (too large, out of memory,
// or an allocator that tests make fail): callers get nothing rather than an exception.

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <memory>

namespace vz {

class PCMBuffer {
public:
    // Nothing when the capacity does not fit 32 bits or the memory cannot be had.
    static std::shared_ptr<PCMBuffer> create(const AudioFormat& format, std::uint64_t frameCapacity) noexcept;

    const AudioFormat& format() const { return m_format; }
    std::uint32_t frameCapacity() const { return m_frameCapacity; }
    std::uint32_t frameLength() const { return m_frameLength; }
    // Clamped to the capacity.
    void setFrameLength(std::uint32_t frames)
    {
        m_frameLength = frames < m_frameCapacity ? frames : m_frameCapacity;
    }

    // Nothing for a channel the buffer does not have.
    float* channelData(std::uint32_t channel);
    const float* channelData(std::uint32_t channel) const;

private:
    PCMBuffer(const AudioFormat& format, std::uint32_t capacity, std::unique_ptr<float[]> storage);

    AudioFormat m_format;
    std::uint32_t m_frameCapacity = 0;
    std::uint32_t m_frameLength = 0;
    std::unique_ptr<float[]> m_storage;
};

// Where buffers come from; the service takes one so tests can make allocation fail.
class PCMBufferAllocator {
public:
    virtual ~PCMBufferAllocator() = default;
    virtual std::shared_ptr<PCMBuffer> allocate(const AudioFormat& format, std::uint64_t frameCapacity);

    static PCMBufferAllocator& standard();
};

} // namespace vz
