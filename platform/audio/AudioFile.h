#pragma once
// WAVE files: 16-bit PCM and 32-bit float, any channel count, read as float planes. Anything else
// (another sample size, a compressed format, a truncated or malformed file) is refused with an error
// before a sample is read.

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/PCMBuffer.h"
#include "shared-identity/Result.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace vz {

enum class WavSampleFormat { int16, float32 };

class AudioFile {
public:
    static Result<AudioFile, AudioError> openForReading(const QString& path);

    // Float, non-interleaved, at the file's rate and channel count.
    const AudioFormat& processingFormat() const { return m_format; }
    WavSampleFormat fileSampleFormat() const { return m_sampleFormat; }
    // Frames in the file.
    std::int64_t length() const { return m_frames; }

    // Reads the whole file into the buffer, up to its capacity; sets its frame length.
    Status<AudioError> read(PCMBuffer& buffer) const;

private:
    QString m_path;
    AudioFormat m_format;
    WavSampleFormat m_sampleFormat = WavSampleFormat::int16;
    std::int64_t m_frames = 0;
    std::int64_t m_dataOffset = 0;
};

// Writes interleaved samples as a WAVE file, atomically. Float samples are clamped to [-1, 1] for
// 16-bit files (NaN becomes 0).
Status<AudioError> writeWavFile(const QString& path, const std::vector<float>& interleaved, double sampleRate,
                                std::uint32_t channels, WavSampleFormat format);

} // namespace vz
