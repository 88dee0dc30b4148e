#include "platform/audio/AudioFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace vz {
namespace {

constexpr std::uint16_t formatPCM = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

AudioError wavError(const QString& text)
{
    return AudioError{text};
}

std::uint16_t u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
std::uint32_t u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The replay cache and the voice folders are written by other programs too: a FIFO or a device in place
// of a clip must neither stop the reader nor be read.
Status<AudioError> openForReadingInPlace(QFile& file, const QString& path)
{
    const auto fd = openExternalFileInPlace(path);
    if (!fd) {
        if (fd.error().kind == ExternalFileError::Kind::missing)
            return fail(wavError(QStringLiteral("The file does not exist.")));
        return fail(wavError(QStringLiteral("The file could not be opened: %1.").arg(fd.error().reason)));
    }
    if (!file.open(*fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(*fd);
        return fail(wavError(QStringLiteral("The file could not be opened: %1.").arg(file.errorString())));
    }
    return Unit{};
}

} // namespace

Result<AudioFile, AudioError> AudioFile::openForReading(const QString& path)
{
    QFile file;
    if (auto opened = openForReadingInPlace(file, path); !opened)
        return fail(opened.error());
    const qint64 fileSize = file.size();
    if (fileSize == 0)
        return fail(wavError(QStringLiteral("The file is empty.")));
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return fail(wavError(QStringLiteral("The file is not a WAVE file.")));

    bool haveFormat = false;
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    qint64 position = 12;
    for (;;) {
        char chunk[8];
        if (file.read(chunk, 8) != 8)
            return fail(wavError(QStringLiteral("The WAVE file has no audio data.")));
        position += 8;
        const std::uint32_t size = u32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > 1024)
                return fail(wavError(QStringLiteral("The WAVE file has a malformed format chunk.")));
            QByteArray body = file.read(size);
            if (body.size() != qint64(size))
                return fail(wavError(QStringLiteral("The WAVE file is truncated.")));
            position += size;
            if ((size & 1) && file.read(1).size() == 1)
                position += 1;
            const char* b = body.constData();
            tag = u16(b);
            channels = u16(b + 2);
            rate = u32(b + 4);
            blockAlign = u16(b + 12);
            bits = u16(b + 14);
            if (tag == formatExtensible) {
                if (size < 40)
                    return fail(wavError(QStringLiteral("The WAVE file has a malformed format chunk.")));
                tag = u16(b + 24); // the sub-format GUID begins with the format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return fail(wavError(QStringLiteral("The WAVE file has audio data before its format.")));
            if (tag != formatPCM && tag != formatFloat)
                return fail(wavError(
                    QStringLiteral("The WAVE file uses an unsupported encoding (format %1).").arg(tag)));
            if ((tag == formatPCM && bits != 16) || (tag == formatFloat && bits != 32))
                return fail(wavError(
                    QStringLiteral("The WAVE file uses %1-bit samples; only 16-bit PCM and 32-bit float "
                                   "are supported.")
                        .arg(bits)));
            if (channels == 0 || rate == 0 || blockAlign != channels * (bits / 8))
                return fail(wavError(QStringLiteral("The WAVE file has a malformed format chunk.")));
            if (qint64(size) > fileSize - position)
                return fail(wavError(QStringLiteral("The WAVE file is truncated.")));
            AudioFile result;
            result.m_path = path;
            result.m_format = AudioFormat{double(rate), channels};
            result.m_sampleFormat = tag == formatPCM ? WavSampleFormat::int16 : WavSampleFormat::float32;
            result.m_frames = size / blockAlign;
            result.m_dataOffset = position;
            return result;
        } else {
            const qint64 skip = qint64(size) + (size & 1);
            if (skip > fileSize - position)
                return fail(wavError(QStringLiteral("The WAVE file is truncated.")));
            position += skip;
            if (!file.seek(position))
                return fail(wavError(QStringLiteral("The WAVE file is truncated.")));
        }
    }
}

Status<AudioError> AudioFile::read(PCMBuffer& buffer) const
{
    if (buffer.format().channelCount != m_format.channelCount)
        return fail(wavError(QStringLiteral("The buffer does not match the file's channel count.")));
    QFile file;
    if (auto opened = openForReadingInPlace(file, m_path); !opened)
        return fail(opened.error());
    if (!file.seek(m_dataOffset))
        return fail(
            wavError(QStringLiteral("The audio file could not be read: %1.").arg(file.errorString())));
    const std::int64_t frames = std::min<std::int64_t>(m_frames, buffer.frameCapacity());
    const std::uint32_t channels = m_format.channelCount;
    const int sampleBytes = m_sampleFormat == WavSampleFormat::int16 ? 2 : 4;
    const qint64 frameBytes = qint64(channels) * sampleBytes;
    constexpr std::int64_t blockFrames = 8192;
    QByteArray block;
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = std::min(blockFrames, frames - done);
        block = file.read(n * frameBytes);
        if (block.size() != n * frameBytes)
            return fail(wavError(QStringLiteral("The audio file ended before its data did.")));
        const char* p = block.constData();
        for (std::int64_t f = 0; f < n; ++f) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                float v;
                if (m_sampleFormat == WavSampleFormat::int16) {
                    v = float(qFromLittleEndian<qint16>(p)) / 32768.0f;
                    p += 2;
                } else {
                    const quint32 bitsValue = qFromLittleEndian<quint32>(p);
                    std::memcpy(&v, &bitsValue, 4);
                    p += 4;
                }
                buffer.channelData(c)[done + f] = v;
            }
        }
        done += n;
    }
    buffer.setFrameLength(std::uint32_t(frames));
    return Unit{};
}

Status<AudioError> writeWavFile(const QString& path, const std::vector<float>& interleaved, double sampleRate,
                                std::uint32_t channels, WavSampleFormat format)
{
    if (!(sampleRate > 0) || !std::isfinite(sampleRate) || sampleRate != std::floor(sampleRate) ||
        sampleRate > std::numeric_limits<std::uint32_t>::max() || channels == 0 || channels > 0xFFFF ||
        interleaved.size() % channels != 0)
        return fail(wavError(QStringLiteral("The audio cannot be written as a WAVE file.")));
    const std::uint32_t sampleBytes = format == WavSampleFormat::int16 ? 2 : 4;
    const std::uint64_t dataBytes = std::uint64_t(interleaved.size()) * sampleBytes;
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36)
        return fail(wavError(QStringLiteral("The audio is too long for a WAVE file.")));
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    auto put16 = [&](std::uint16_t v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        out.append(b, 2);
    };
    auto put32 = [&](std::uint32_t v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        out.append(b, 4);
    };
    out.append("RIFF", 4);
    put32(std::uint32_t(36 + dataBytes));
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(16);
    put16(format == WavSampleFormat::int16 ? formatPCM : formatFloat);
    put16(std::uint16_t(channels));
    put32(std::uint32_t(sampleRate));
    put32(std::uint32_t(sampleRate) * channels * sampleBytes);
    put16(std::uint16_t(channels * sampleBytes));
    put16(std::uint16_t(sampleBytes * 8));
    out.append("data", 4);
    put32(std::uint32_t(dataBytes));
    for (float v : interleaved) {
        if (format == WavSampleFormat::int16) {
            const float c = std::isnan(v) ? 0.0f : std::max(-1.0f, std::min(1.0f, v));
            put16(std::uint16_t(qint16(std::lround(c * 32767.0f))));
        } else {
            quint32 bitsValue;
            std::memcpy(&bitsValue, &v, 4);
            put32(bitsValue);
        }
    }
    QString error;
    if (!writeFileAtomically(path, out, &error))
        return fail(wavError(error));
    return Unit{};
}

} // namespace vz
