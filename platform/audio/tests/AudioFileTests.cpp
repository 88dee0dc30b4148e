/*
 * Round-trips small WAVE files through a temporary folder and checks what the reader and the
 * writer make of them. Each read takes the same path: AudioFile::openForReading gives a file or an
 * error, the buffer is created from that file's processingFormat, and read fills one float plane
 * per channel. The input comes either from writeWavFile or from header(), which builds the 44
 * bytes by hand, so reading and encoding are also checked against bytes the writer under test did
 * not produce.
 */
#include "platform/audio/AudioFile.h"
#include "platform/core/tests/HostileEntries.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vz {
namespace {

struct WavFixture : ::testing::Test {
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A failed ASSERT here returns from this helper only; the calling test carries on and then
    // meets the missing file. The bytes are on disk when the helper returns, because the QFile
    // destructor flushes and closes.
    void writeBytes(const QString& p, const QByteArray& bytes) const
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Removed with its contents when the fixture is destroyed. Every test gets a fresh fixture, so
    // file names need to be unique only within one test.
    QTemporaryDir dir;
};

TEST_F(WavFixture, ReadsSixteenBitAndFloatFilesAsFloatPlanes)
{
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    for (auto format : {WavSampleFormat::int16, WavSampleFormat::float32}) {
        const QString p = path(format == WavSampleFormat::int16 ? "a.wav" : "b.wav");
        ASSERT_TRUE(writeWavFile(p, samples, 24000, 1, format));
        auto file = AudioFile::openForReading(p);
        ASSERT_TRUE(file) << file.error().message.toStdString();
        // The parentheses around AudioFormat are needed: the macro would otherwise take the comma
        // inside the braces as an argument separator.
        EXPECT_EQ(file->processingFormat(), (AudioFormat{24000, 1}));
        EXPECT_EQ(file->length(), 5);
        auto buffer = PCMBuffer::create(file->processingFormat(), file->length());
        ASSERT_TRUE(file->read(*buffer));
        ASSERT_EQ(buffer->frameLength(), 5u);
        // 16-bit full scale comes back slightly short: 1.0 is stored as 32767 and read as
        // 32767/32768, an error of 1/32768, which is within the tolerance. Float samples must come
        // back exactly.
        const float tolerance = format == WavSampleFormat::int16 ? 1.0f / 16384 : 0.0f;
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(buffer->channelData(0)[i], samples[i], tolerance);
    }
}

TEST_F(WavFixture, StereoFilesKeepTheirChannelsApart)
{
    ASSERT_TRUE(
        writeWavFile(path("s.wav"), {0.25f, -0.25f, 0.5f, -0.5f}, 48000, 2, WavSampleFormat::float32));
    auto file = AudioFile::openForReading(path("s.wav"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->processingFormat().channelCount, 2u);
    auto buffer = PCMBuffer::create(file->processingFormat(), file->length());
    ASSERT_TRUE(file->read(*buffer));
    // The samples are interleaved, so frame 1 is the second pair: 0.5 belongs to channel 0 and
    // -0.5 to channel 1. Swapped or merged planes would show here.
    EXPECT_EQ(buffer->channelData(0)[1], 0.5f);
    EXPECT_EQ(buffer->channelData(1)[1], -0.5f);
}

// Builds only the header; callers append the samples themselves. dataBytes is what the header
// claims, so a test can declare more than it appends.
QByteArray header(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint32_t dataBytes)
{
    QByteArray h;
    // Little-endian, low byte first, whatever the host's order: 24000 is 0x5DC0 and goes out
    // through p32 as C0 5D 00 00.
    auto p16 = [&](std::uint16_t v) { h.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto p32 = [&](std::uint32_t v) { p16(v & 0xFFFF), p16(v >> 16); };
    h.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    p32(36 + dataBytes);
    h.append("WAVE");
    h.append("fmt ");
    p32(16);
    p16(tag);
    p16(channels);
    p32(rate);
    // Bytes per second, then bytes per frame: 48000 Hz, 2 channels and 32 bits give 384000 and 8.
    p32(rate * channels * bits / 8);
    p16(channels * bits / 8);
    p16(bits);
    h.append("data");
    p32(dataBytes);
    return h;
}

// libsndfile's own reason follows this for a file it cannot open.
constexpr const char* unreadable = "The WAVE file could not be read: ";

TEST_F(WavFixture, MalformedFilesAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason; // the message, or its start when it ends in ": "
    };
    // left(36) cuts the header just before the data chunk: 12 bytes of RIFF header and 24 of fmt
    // chunk remain. The truncated case declares 1000 bytes of samples but carries 10.
    const Case cases[] = {
        {"empty", QByteArray(), "The file is empty."},
        {"text", QByteArray("hello, this is not audio at all"), "The file is not a WAVE file."},
        {"riff only", QByteArray("RIFF"), "The file is not a WAVE file."},
        {"eight bit", header(1, 1, 24000, 8, 4) + QByteArray(4, '\x80'),
         "The WAVE file uses 8-bit samples; only 16-bit PCM and 32-bit float are supported."},
        {"twenty-four bit", header(1, 1, 24000, 24, 6) + QByteArray(6, '\0'),
         "The WAVE file uses 24-bit samples; only 16-bit PCM and 32-bit float are supported."},
        {"truncated data", header(1, 1, 24000, 16, 1000) + QByteArray(10, '\0'),
         "The WAVE file is truncated."},
        {"no data chunk", header(1, 1, 24000, 16, 0).left(36), unreadable},
        {"compressed", header(2, 1, 24000, 16, 4) + QByteArray(4, '\0'), unreadable},
        {"zero channels", header(1, 0, 24000, 16, 4) + QByteArray(4, '\0'), unreadable},
    };
    for (const Case& c : cases) {
        const QString p = path(c.name);
        writeBytes(p, c.bytes);
        auto file = AudioFile::openForReading(p);
        // Must be fatal, since the lines below read the error, which exists only when opening
        // failed.
        ASSERT_FALSE(file) << c.name;
        const QString reason = QString::fromUtf8(c.reason);
        if (reason.endsWith(": ")) {
            EXPECT_TRUE(file.error().message.startsWith(reason))
                << c.name << ": " << file.error().message.toStdString();
            // More than five characters must follow the prefix, so a message that lost the
            // library's reason fails.
            EXPECT_GT(file.error().message.size(), reason.size() + 5) << c.name;
        } else {
            EXPECT_EQ(file.error().message, reason) << c.name;
        }
    }
    EXPECT_EQ(AudioFile::openForReading(path("missing")).error().message, "The file does not exist.");
}

// The replay cache holds files of the writer before this one: a bare 44-byte header, float files without a
// "fact" chunk.
TEST_F(WavFixture, FilesOfTheEarlierWriterStillRead)
{
    QByteArray pcm = header(1, 1, 24000, 16, 4);
    // The explicit length is needed because the first byte is zero and would end a C string.
    pcm.append("\x00\x40\x01\x80", 4); // 16384, -32767
    QByteArray floats = header(3, 2, 48000, 32, 8);
    const float pair[2] = {0.25f, -0.75f};
    // Copies the floats in host byte order, which matches the file only on a little-endian
    // machine. The 8 bytes are one stereo frame, hence one value in each expected plane.
    floats.append(reinterpret_cast<const char*>(pair), 8);
    const struct {
        const char* name;
        QByteArray bytes;
        AudioFormat format;
        WavSampleFormat sampleFormat;
        std::vector<std::vector<float>> planes;
    } cases[] = {
        {"pcm", pcm, {24000, 1}, WavSampleFormat::int16, {{0.5f, -32767.0f / 32768}}},
        {"float", floats, {48000, 2}, WavSampleFormat::float32, {{0.25f}, {-0.75f}}},
    };
    for (const auto& c : cases) {
        writeBytes(path(c.name), c.bytes);
        auto file = AudioFile::openForReading(path(c.name));
        ASSERT_TRUE(file) << c.name << ": " << file.error().message.toStdString();
        EXPECT_EQ(file->processingFormat(), c.format) << c.name;
        EXPECT_EQ(file->fileSampleFormat(), c.sampleFormat) << c.name;
        auto buffer = PCMBuffer::create(file->processingFormat(), file->length());
        ASSERT_TRUE(file->read(*buffer));
        for (size_t channel = 0; channel < c.planes.size(); ++channel)
            for (size_t i = 0; i < c.planes[channel].size(); ++i)
                EXPECT_FLOAT_EQ(buffer->channelData(std::uint32_t(channel))[i], c.planes[channel][i])
                    << c.name;
    }
}

// 16-bit files: full scale is 32767, beyond it saturates, NaN is silence; the bytes are the canonical
// 44-byte header and the samples.
TEST_F(WavFixture, SixteenBitWritesSaturateIntoTheCanonicalLayout)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto bytes = encodeWav({1.0f, -2.0f, nan, 0.5f}, 24000, 1, WavSampleFormat::int16);
    ASSERT_TRUE(bytes) << bytes.error().message.toStdString();
    QByteArray expected = header(1, 1, 24000, 16, 8);
    // Little-endian pairs: FF 7F is 32767 for 1.0, 00 80 is -32768 for -2.0, 00 00 is the NaN and
    // 00 40 is 16384 for 0.5.
    expected.append("\xFF\x7F\x00\x80\x00\x00\x00\x40", 8);
    EXPECT_EQ(*bytes, expected);
    // A rate must be a positive whole number that fits the header's 32-bit field; 5e9 is above its
    // maximum of 4294967295.
    for (const double rate : {0.0, 24000.5, double(NAN), 5e9})
        EXPECT_FALSE(encodeWav({0.0f}, rate, 1, WavSampleFormat::int16)) << rate;
    EXPECT_FALSE(encodeWav({0.0f, 0.0f, 0.0f}, 24000, 2, WavSampleFormat::float32)) << "half a frame";
}

TEST_F(WavFixture, OnlyARegularFileIsReadAndNothingElseIsWaitedOn)
{
    const QString good = path("good.wav");
    ASSERT_TRUE(writeWavFile(good, {0.25f, -0.25f}, 24000, 1, WavSampleFormat::int16));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray wav = goodFile.readAll();
    const QString clip = path("cache/clip.wav");
    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        ASSERT_TRUE(test::placeHostileEntry(entry, clip, wav, 0, path("elsewhere")));
        // Lives until the end of this pass, so it spans both the open and the read of this entry.
        const test::Watchdog watchdog(test::hostileEntryName(entry));
        auto file = AudioFile::openForReading(clip);
        // A clip the user named through a link is theirs to name; the file over the cap is a plain WAVE
        // file with trailing bytes (this reader has no cap of its own).
        const bool readable =
            entry == test::HostileEntry::linkToGoodFileElsewhere || entry == test::HostileEntry::overCap;
        EXPECT_EQ(file.ok(), readable) << (file ? "" : file.error().message.toStdString());
        if (readable) {
            auto buffer = PCMBuffer::create(file->processingFormat(), file->length());
            ASSERT_TRUE(buffer);
            EXPECT_TRUE(file->read(*buffer));
            // good.wav holds two mono samples; bytes trailing the data chunk must not add frames.
            EXPECT_EQ(buffer->frameLength(), 2u);
        }
    }
}

TEST_F(WavFixture, UnknownChunksBeforeTheDataAreSkipped)
{
    QByteArray bytes = header(1, 1, 24000, 16, 2);
    // Offset 36 lies between the fmt and data chunks. The chunk declares 3 bytes but takes 8 + 3 +
    // 1 = 12, as odd chunks are padded to an even length; a reader that ignored the pad would look
    // for "data" one byte early.
    bytes.insert(36, QByteArray("LIST\x03\0\0\0abc\0", 12)); // odd size, padded
    bytes.append("\x00\x40", 2);
    writeBytes(path("list.wav"), bytes);
    auto file = AudioFile::openForReading(path("list.wav"));
    ASSERT_TRUE(file) << file.error().message.toStdString();
    auto buffer = PCMBuffer::create(file->processingFormat(), 1);
    ASSERT_TRUE(file->read(*buffer));
    EXPECT_FLOAT_EQ(buffer->channelData(0)[0], 0.5f);
}

} // namespace
} // namespace vz
