#include "Vevozozu/runtime-lifecycle/detail/TindrelChunkWave.h"

#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace vz::TindrelChunkWave {

namespace {
void put32(char*& out, std::uint32_t value)
{
    qToLittleEndian(value, out);
    out += 4;
}
void put16(char*& out, std::uint16_t value)
{
    qToLittleEndian(value, out);
    out += 2;
}
void putTag(char*& out, const char* tag)
{
    std::memcpy(out, tag, 4);
    out += 4;
}
} // namespace

std::int16_t int16Sample(float sample)
{
    if (std::isnan(sample))
        return 0;
    const double scaled = std::round(double(sample) * 32767.0);
    if (scaled >= 32767.0)
        return 32767;
    if (scaled <= -32768.0)
        return -32768;
    return std::int16_t(scaled);
}

Result<QByteArray, QString> encode(const std::vector<float>& samples, double sampleRate)
{
    if (samples.size() > maximumSampleCount)
        return fail(tooManySamplesMessage);
    // The byte rate (twice the sample rate) must fit its 32-bit field too.
    if (!std::isfinite(sampleRate) || sampleRate <= 0 || sampleRate != std::floor(sampleRate) ||
        sampleRate > double(0xFFFFFFFFu / 2))
        return fail(invalidSampleRateMessage);
    const auto rate = std::uint32_t(sampleRate);
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    QByteArray bytes(qsizetype(44 + std::uint64_t(dataBytes)), Qt::Uninitialized);
    char* out = bytes.data();
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // linear PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float sample : samples)
        put16(out, std::uint16_t(int16Sample(sample)));
    return bytes;
}

Status<QString> write(const QString& path, const std::vector<float>& samples, double sampleRate)
{
    auto bytes = encode(samples, sampleRate);
    if (!bytes)
        return fail(bytes.error());
    // Into the entry itself: any program of the user can put a link (to /dev/zero, say) or a FIFO where a
    // chunk goes, and the chunk synthesised again must become a file of its own.
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !writeFileEntryAtomically(path, *bytes, false, &error))
        return fail(error.isEmpty() ? QStringLiteral("The folder of %1 could not be created.").arg(path)
                                    : error);
    return Unit{};
}

} // namespace vz::TindrelChunkWave
