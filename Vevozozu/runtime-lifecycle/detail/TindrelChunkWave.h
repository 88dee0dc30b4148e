#pragma once
// One synthesised chunk as a mono, 16-bit linear-PCM WAVE file (platform/audio's writer, samples through
// int16Sample).

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace vz::TindrelChunkWave {

inline const QString tooManySamplesMessage =
    QStringLiteral("The chunk has too many samples for a WAVE file.");
inline const QString invalidSampleRateMessage =
    QStringLiteral("The chunk's sample rate is not a whole positive number of hertz.");

// The largest sample count whose data still fits the 32-bit RIFF size field.
inline constexpr std::uint64_t maximumSampleCount = (0xFFFFFFFFull - 36) / 2;

// The whole file: RIFF header, "fmt " chunk (format 1, one channel, 16 bits) and "data" chunk.
// Refuses sample counts beyond maximumSampleCount and rates that are not finite positive integers
// small enough for the 32-bit byte-rate field.
Result<QByteArray, QString> encode(const std::vector<float>& samples, double sampleRate);
// encode() written atomically at path, with missing folders created; the error carries the reason.
Status<QString> write(const QString& path, const std::vector<float>& samples, double sampleRate);

} // namespace vz::TindrelChunkWave
