/*
 * Allocates planar float samples as one zeroed block behind a shared pointer, and turns every
 * failure handled on the way, from an invalid format to a refused allocation, into a null result.
 */
#include "platform/audio/PCMBuffer.h"

#include <limits>
#include <new>

namespace vz {

PCMBuffer::PCMBuffer(const AudioFormat& format, std::uint32_t capacity, std::unique_ptr<float[]> storage)
    : m_format(format), m_frameCapacity(capacity), m_storage(std::move(storage))
{
}

std::shared_ptr<PCMBuffer> PCMBuffer::create(const AudioFormat& format, std::uint64_t frameCapacity) noexcept
{
    if (!format.isValid() || frameCapacity > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    const std::uint64_t samples = frameCapacity * format.channelCount;
    if (samples > std::numeric_limits<std::size_t>::max() / sizeof(float))
        return nullptr;
    // Zero frames still gets a valid (empty) buffer, as the platform's buffers do.
    std::unique_ptr<float[]> storage(new (std::nothrow) float[samples ? samples : 1]());
    if (!storage)
        return nullptr;
    // The nothrow new covers only the samples. The PCMBuffer object and the shared pointer's
    // control block can still throw, and a bad_alloc leaving this noexcept function would end the
    // program.
    try {
        return std::shared_ptr<PCMBuffer>(
            new PCMBuffer(format, static_cast<std::uint32_t>(frameCapacity), std::move(storage)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

float* PCMBuffer::channelData(std::uint32_t channel)
{
    if (channel >= m_format.channelCount)
        return nullptr;
    // Planes are spaced by capacity, not by the current length: with a capacity of 480, channel 1
    // starts at sample 480 even when only 100 frames are set.
    return m_storage.get() + std::size_t(channel) * m_frameCapacity;
}

const float* PCMBuffer::channelData(std::uint32_t channel) const
{
    return const_cast<PCMBuffer*>(this)->channelData(channel);
}

std::shared_ptr<PCMBuffer> PCMBufferAllocator::allocate(const AudioFormat& format,
                                                        std::uint64_t frameCapacity)
{
    return PCMBuffer::create(format, frameCapacity);
}

PCMBufferAllocator& PCMBufferAllocator::standard()
{
    static PCMBufferAllocator allocator;
    return allocator;
}

} // namespace vz
