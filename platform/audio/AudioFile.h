#pragma once
// WAVE files through libsndfile: 16-bit PCM and 32-bit float, any channel count, read as float planes.
// Anything else (another sample size, a compressed format, a truncated or malformed file) is refused with
// an error before a sample is read.

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/PCMBuffer.h"
#include "shared-identity/Result.h"

#include <QByteArray>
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
};

// A float sample as 16 bits: full scale is 32767, values beyond ±1 saturate, NaN is silence.
std::int16_t int16Sample(float sample);

// Interleaved samples as the bytes of a WAVE file (16-bit samples through int16Sample), and the same
// written atomically (a temporary file forced to disk, then renamed over the path).
Result<QByteArray, AudioError> encodeWav(const std::vector<float>& interleaved, double sampleRate,
                                         std::uint32_t channels, WavSampleFormat format);
Status<AudioError> writeWavFile(const QString& path, const std::vector<float>& interleaved, double sampleRate,
                                std::uint32_t channels, WavSampleFormat format);

} // namespace vz
