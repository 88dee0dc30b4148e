/*
 * Validates WAVE clips through libsndfile, decodes them into float planes, and encodes interleaved
 * floats back into WAVE bytes. openForReading checks a clip's header and keeps only the path and
 * the facts it found; read opens the path again through openWave and copies the samples, so no
 * descriptor stays open between the two. In the other direction, encodeWav lets libsndfile write
 * into a MemoryFile, and writeWavFile puts the finished bytes on disk.
 */
#include "platform/audio/AudioFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vz {
namespace {

AudioError wavError(const QString& text)
{
    return AudioError{text};
}

// Also runs for the write handle in encodeWav, where sf_close completes the header, so closing is
// part of producing the file and not just cleanup.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using Sndfile = std::unique_ptr<SNDFILE, SndfileCloser>;

// A descriptor closed when it goes; libsndfile is told to leave it open, so it is closed once, here.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// An open WAVE file and what it holds.
struct OpenWave {
    // Members are destroyed in reverse order, so libsndfile lets go of the file before the
    // descriptor under it is closed. Swapping the two would leave sf_close working on a closed
    // descriptor.
    Descriptor descriptor;
    Sndfile file;
    SF_INFO info{};
};

// The replay cache and the voice folders are written by other programs too: a FIFO or a device in place
// of a clip must neither stop the reader nor be read.
Status<AudioError> openWave(const QString& path, OpenWave& wave)
{
    const auto fd = openExternalFileInPlace(path);
    if (!fd) {
        if (fd.error().kind == ExternalFileError::Kind::missing)
            return fail(wavError(QStringLiteral("The file does not exist.")));
        return fail(wavError(QStringLiteral("The file could not be opened: %1.").arg(fd.error().reason)));
    }
    wave.descriptor.fd = *fd;
    struct stat status {};
    if (::fstat(*fd, &status) == 0 && status.st_size == 0)
        return fail(wavError(QStringLiteral("The file is empty.")));
    wave.file.reset(sf_open_fd(*fd, SFM_READ, &wave.info, SF_FALSE));
    if (!wave.file) {
        if (sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT)
            return fail(wavError(QStringLiteral("The file is not a WAVE file.")));
        return fail(wavError(QStringLiteral("The WAVE file could not be read: %1")
                                 .arg(QString::fromUtf8(sf_strerror(nullptr)))));
    }
    // libsndfile recognises many containers by content, so an AIFF or FLAC file opens without
    // error and has to be turned away here. The extensible header variant counts as WAVE too.
    const int container = wave.info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX)
        return fail(wavError(QStringLiteral("The file is not a WAVE file.")));
    return Unit{};
}

// The bits of a linear or float encoding, for the message that refuses it; 0 for a compressed one.
int sampleBits(int encoding)
{
    switch (encoding) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

// The declared size of the data chunk, which libsndfile shortens to what the file holds.
std::optional<std::uint32_t> declaredDataBytes(SNDFILE* file)
{
    SF_CHUNK_INFO wanted{};
    std::memcpy(wanted.id, "data", 4);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(file, &wanted);
    SF_CHUNK_INFO found{};
    if (!chunk || sf_get_chunk_size(chunk, &found) != SF_ERR_NO_ERROR)
        return std::nullopt;
    return found.datalen;
}

// libsndfile's writer into memory: the header is written at the end, over the start of the bytes.
struct MemoryFile {
    QByteArray bytes;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return static_cast<MemoryFile*>(self)->bytes.size(); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        auto* m = static_cast<MemoryFile*>(self);
        // An origin other than SEEK_CUR or SEEK_END counts from the start. A target before the
        // first byte returns -1 and leaves the position alone; one past the end is accepted, and
        // read then returns 0 bytes there.
        const sf_count_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->bytes.size() : 0;
        if (base + offset < 0)
            return -1;
        m->position = base + offset;
        return m->position;
    }
    static sf_count_t read(void* out, sf_count_t count, void* self)
    {
        auto* m = static_cast<MemoryFile*>(self);
        const sf_count_t n = std::clamp<sf_count_t>(m->bytes.size() - m->position, 0, count);
        std::memcpy(out, m->bytes.constData() + m->position, size_t(n));
        m->position += n;
        return n;
    }
    static sf_count_t write(const void* in, sf_count_t count, void* self)
    {
        auto* m = static_cast<MemoryFile*>(self);
        // Grows only when the write passes the end, so going back to rewrite the header keeps the
        // samples: with 1000 bytes held, 44 bytes written at position 0 replace the first 44 and
        // the size stays 1000.
        if (m->position + count > m->bytes.size())
            m->bytes.resize(qsizetype(m->position + count));
        std::memcpy(m->bytes.data() + m->position, in, size_t(count));
        m->position += count;
        return count;
    }
    static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

} // namespace

std::int16_t int16Sample(float sample)
{
    // Tested first because NaN fails both range comparisons below and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(sample))
        return 0;
    // Halves round away from zero: 0.5 becomes 16383.5 and then 16384. -1.0 gives -32767, so
    // -32768 is reached only by input slightly beyond -1.
    const double scaled = std::round(double(sample) * 32767.0);
    if (scaled >= 32767.0)
        return 32767;
    if (scaled <= -32768.0)
        return -32768;
    return std::int16_t(scaled);
}

Result<AudioFile, AudioError> AudioFile::openForReading(const QString& path)
{
    OpenWave wave;
    if (auto opened = openWave(path, wave); !opened)
        return fail(opened.error());
    const int encoding = wave.info.format & SF_FORMAT_SUBMASK;
    if (encoding != SF_FORMAT_PCM_16 && encoding != SF_FORMAT_FLOAT) {
        if (const int bits = sampleBits(encoding))
            return fail(
                wavError(QStringLiteral("The WAVE file uses %1-bit samples; only 16-bit PCM and 32-bit "
                                        "float are supported.")
                             .arg(bits)));
        return fail(wavError(QStringLiteral("The WAVE file uses an unsupported encoding.")));
    }
    if (wave.info.channels <= 0 || wave.info.samplerate <= 0)
        return fail(wavError(QStringLiteral("The WAVE file has a malformed format chunk.")));
    const std::int64_t frameBytes = std::int64_t(wave.info.channels) * (encoding == SF_FORMAT_PCM_16 ? 2 : 4);
    const auto declared = declaredDataBytes(wave.file.get());
    // Compares whole frames, so stray bytes short of one frame are tolerated. For 16-bit stereo a
    // frame is 4 bytes: 4002 declared bytes make 1000 frames, which is accepted with 1000 present
    // and refused with 900. Without a declared size the check is skipped.
    if (declared && std::int64_t(*declared) / frameBytes > wave.info.frames)
        return fail(wavError(QStringLiteral("The WAVE file is truncated.")));
    AudioFile result;
    result.m_path = path;
    result.m_format = AudioFormat{double(wave.info.samplerate), std::uint32_t(wave.info.channels)};
    result.m_sampleFormat = encoding == SF_FORMAT_PCM_16 ? WavSampleFormat::int16 : WavSampleFormat::float32;
    result.m_frames = wave.info.frames;
    return result;
}

Status<AudioError> AudioFile::read(PCMBuffer& buffer) const
{
    if (buffer.format().channelCount != m_format.channelCount)
        return fail(wavError(QStringLiteral("The buffer does not match the file's channel count.")));
    OpenWave wave;
    if (auto opened = openWave(m_path, wave); !opened)
        return fail(opened.error());
    if (std::uint32_t(wave.info.channels) != m_format.channelCount)
        return fail(wavError(QStringLiteral("The audio file changed while it was read.")));
    // The smaller length wins: a clip longer than the buffer is cut to its capacity without an
    // error.
    const std::int64_t frames = std::min<std::int64_t>(m_frames, buffer.frameCapacity());
    const std::uint32_t channels = m_format.channelCount;
    // 16-bit samples come as value / 32768, libsndfile's normalisation for reading as float.
    constexpr std::int64_t blockFrames = 8192;
    std::vector<float> block;
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = std::min(blockFrames, frames - done);
        block.resize(size_t(n * channels));
        // A short count fails the whole read. The frame length is set only after the loop, so a
        // failure leaves it as it was, though the planes may already hold new samples.
        if (sf_readf_float(wave.file.get(), block.data(), n) != n)
            return fail(wavError(QStringLiteral("The audio file ended before its data did.")));
        const float* p = block.data();
        // Samples arrive frame by frame, so stereo L0 R0 L1 R1 goes to plane 0 as L0 L1 and to
        // plane 1 as R0 R1.
        for (std::int64_t f = 0; f < n; ++f)
            for (std::uint32_t c = 0; c < channels; ++c)
                buffer.channelData(c)[done + f] = *p++;
        done += n;
    }
    buffer.setFrameLength(std::uint32_t(frames));
    return Unit{};
}

Result<QByteArray, AudioError> encodeWav(const std::vector<float>& interleaved, double sampleRate,
                                         std::uint32_t channels, WavSampleFormat format)
{
    // The first test is negated so that NaN fails it as well. The rate must be whole and fit an
    // int because SF_INFO stores it so, and the channel field of a WAVE header has 16 bits. Zero
    // channels are caught before the modulo divides by them. An empty vector passes and yields a
    // file with no frames.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate) || sampleRate != std::floor(sampleRate) ||
        sampleRate > INT_MAX || channels == 0 || channels > 0xFFFF || interleaved.size() % channels != 0)
        return fail(wavError(QStringLiteral("The audio cannot be written as a WAVE file.")));
    const std::uint32_t sampleBytes = format == WavSampleFormat::int16 ? 2 : 4;
    // Computed in 64 bits: 2^30 float samples need 2^32 bytes, which would wrap to 0 in 32 bits
    // and slip past the limit below.
    const std::uint64_t dataBytes = std::uint64_t(interleaved.size()) * sampleBytes;
    // Room for the header's other chunks in the 32-bit RIFF size.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 1024)
        return fail(wavError(QStringLiteral("The audio is too long for a WAVE file.")));

    MemoryFile memory;
    memory.bytes.reserve(qsizetype(dataBytes + 80));
    SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write,
                     &MemoryFile::tell};
    SF_INFO info{};
    info.samplerate = int(sampleRate);
    info.channels = int(channels);
    info.format = SF_FORMAT_WAV | (format == WavSampleFormat::int16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    // Declared after memory and so destroyed before it: on an early return sf_close may still
    // write through the callbacks.
    Sndfile file(sf_open_virtual(&io, SFM_WRITE, &info, &memory));
    if (!file)
        return fail(wavError(QStringLiteral("The WAVE file could not be written: %1")
                                 .arg(QString::fromUtf8(sf_strerror(nullptr)))));
    // Nothing but the format and the samples: the float files' peak chunk would go stale on any edit.
    sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    const sf_count_t frames = sf_count_t(interleaved.size() / channels);
    sf_count_t written = 0;
    if (format == WavSampleFormat::int16) {
        std::vector<short> samples(interleaved.size());
        std::transform(interleaved.begin(), interleaved.end(), samples.begin(), int16Sample);
        written = sf_writef_short(file.get(), samples.data(), frames);
    } else {
        written = sf_writef_float(file.get(), interleaved.data(), frames);
    }
    if (written != frames)
        return fail(wavError(QStringLiteral("The WAVE file could not be written: %1")
                                 .arg(QString::fromUtf8(sf_strerror(file.get())))));
    file.reset(); // writes the header's sizes
    // Must follow the reset, since closing still writes to these bytes. A member of a local is not
    // moved implicitly, hence the explicit move.
    return std::move(memory.bytes);
}

Status<AudioError> writeWavFile(const QString& path, const std::vector<float>& interleaved, double sampleRate,
                                std::uint32_t channels, WavSampleFormat format)
{
    // The whole file is built in memory first, so unusable input returns an error before the path
    // is touched.
    auto bytes = encodeWav(interleaved, sampleRate, channels, format);
    if (!bytes)
        return fail(bytes.error());
    QString error;
    if (!writeFileAtomically(path, *bytes, &error))
        return fail(wavError(error));
    return Unit{};
}

} // namespace vz
