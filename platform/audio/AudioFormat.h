#pragma once
// The sample format of a stream: always 32-bit float, non-interleaved, at a rate and channel count.

#include <cmath>
#include <cstdint>
#include <optional>

namespace vz {

struct AudioFormat {
    double sampleRate = 0;
    std::uint32_t channelCount = 0;

    // Nothing for a rate that is not a finite positive number or for zero channels.
    static std::optional<AudioFormat> standardFloat(double sampleRate, std::uint32_t channelCount)
    {
        if (!(sampleRate > 0) || !std::isfinite(sampleRate) || channelCount == 0 || channelCount > 64)
            return std::nullopt;
        return AudioFormat{sampleRate, channelCount};
    }

    bool isValid() const { return sampleRate > 0 && channelCount > 0; }
    bool operator==(const AudioFormat&) const = default;
};

// A render clock reading: a sample position and the rate it counts in.
struct AudioTime {
    std::int64_t sampleTime = 0;
    double sampleRate = 0;
    bool operator==(const AudioTime&) const = default;
};

} // namespace vz
