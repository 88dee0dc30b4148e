/*
 * Exercises the step that turns a chunk's WAV file into samples, and the diagnostics that go with
 * it. The loading tests write files into the temporary folder and call loadChunkSamples on the
 * service's internals, comparing samples, error codes and messages. The others check the
 * description of a file, the memory peaks gathered over several chunks, and the way such figures
 * take through a playback session into its startup metrics.
 */
#include "Vevozozu/speech-service/tests/TTSServiceFixture.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFile>

namespace vz::testing {
namespace {

struct ChunkAudio : ServiceFixture {
    // Empty bytes still create a file, which is what sets the "empty" case apart from "missing".
    // The file is closed on return, so the bytes are written out before the service reads them.
    QString writeBytes(const char* name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(QString::fromUtf8(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
};

TEST_F(ChunkAudio, BadFilesFailWithTheirCodeAndCarryTheDiagnostics)
{
    // The length is given because the literal holds NUL bytes; without it the array would end at
    // the first one.
    QByteArray eightBit(
        "RIFF\x28\0\0\0WAVEfmt "
        "\x10\0\0\0\x01\0\x01\0\xc0\x5d\0\0\xc0\x5d\0\0\x01\0\x08\0data\x04\0\0\0\x80\x80\x80\x80",
        48);
    QByteArray truncated;
    {
        QFile f(writeChunk(constant(100, 0.1f)));
        f.open(QIODevice::ReadOnly);
        // 100 samples of two bytes or more fill 200 bytes even without a header, so the cut falls
        // inside the sample data.
        truncated = f.read(200);
    }
    struct Case {
        const char* name;
        QString path;
        double reportedRate;
        int code;
        // Only the start is compared, because the diagnostics that follow hold the path of a
        // temporary folder.
        const char* messageStart;
    };
    const Case cases[] = {
        {"missing", dir.filePath("nothing.wav"), 24000, 6,
         "The selected engine generated an unreadable audio chunk at nothing.wav: The file does not exist. "
         "Diagnostics: path="},
        {"empty", writeBytes("empty.wav", {}), 24000, 6,
         "The selected engine generated an unreadable audio chunk at empty.wav: The file is empty. "
         "Diagnostics: path="},
        {"not wav", writeBytes("text.wav", "plain text, not audio"), 24000, 6,
         "The selected engine generated an unreadable audio chunk at text.wav: The file is not a WAVE file. "
         "Diagnostics: path="},
        {"8-bit", writeBytes("eight.wav", eightBit), 24000, 6,
         "The selected engine generated an unreadable audio chunk at eight.wav: The WAVE file uses 8-bit "
         "samples"},
        {"truncated", writeBytes("cut.wav", truncated), 24000, 6,
         "The selected engine generated an unreadable audio chunk at cut.wav: The WAVE file is truncated. "
         "Diagnostics: path="},
        {"other rate", writeChunk(constant(100, 0.1f), 22050), 24000, 58,
         "The selected engine reported 24000 Hz audio, but the generated WAV is 22050 Hz. Diagnostics: "
         "path="},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(errorCode([&] { internals().loadChunkSamples(c.path, c.reportedRate); }, &message), c.code)
            << c.name;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.messageStart)))
            << c.name << " " << message.toStdString();
    }
    QString message;
    errorCode([&] { internals().loadChunkSamples(dir.filePath("nothing.wav"), 24000); }, &message);
    // The end can be compared for a missing file, since no size or modification time follows the
    // header field.
    EXPECT_TRUE(message.endsWith("exists=false header=missing")) << message.toStdString();
}

TEST_F(ChunkAudio, NearRatesLoadStereoGivesItsFirstChannelAndAllocationFailureIsCode7)
{
    // A reported 24000.4 Hz is near enough to the file's 24000 Hz, unlike the 22050 Hz file in the
    // table above.
    EXPECT_EQ(internals().loadChunkSamples(writeChunk(constant(10, 0.25f)), 24000.4).size(), 10u);
    const auto stereo = internals().loadChunkSamples(
        writeChunk({0.1f, -0.1f, 0.2f, -0.2f}, 24000, WavSampleFormat::float32, 2), 24000);
    // Stereo samples are interleaved, so the first channel is the first and third value.
    EXPECT_EQ(stereo, (std::vector<float>{0.1f, 0.2f}));
    // A valid file without samples is no error and gives an empty result.
    EXPECT_TRUE(internals().loadChunkSamples(writeChunk({}), 24000).empty());
    const auto pcm = internals().loadChunkSamples(writeChunk({0.5f}, 24000, WavSampleFormat::int16), 24000);
    // The tolerance is two steps of a 16-bit sample, which allows for rounding when the file is
    // written and read.
    EXPECT_NEAR(pcm[0], 0.5f, 1.0f / 16384);
    // Set last, because it makes the later loads of this test fail as well. The file itself is
    // valid, so code 7 comes from the allocation alone.
    allocator.failing = true;
    QString message;
    EXPECT_EQ(errorCode([&] { internals().loadChunkSamples(writeChunk({0.5f}), 24000); }, &message), 7);
    EXPECT_TRUE(
        message.startsWith("The system could not decode the generated audio chunk. Diagnostics: path="));
}

TEST_F(ChunkAudio, DiagnosticsDescribeTheFileOnDisk)
{
    // Too short to name a RIFF and a WAVE tag, so the bytes are shown in hexadecimal.
    EXPECT_EQ(audioChunkHeaderDescription(QByteArray("RIFF")), "52494646");
    EXPECT_EQ(audioChunkHeaderDescription(QByteArray("RIFF\0\0\0\0WAVE", 12)), "RIFF/WAVE");
    EXPECT_EQ(audioChunkHeaderDescription({}), "empty");

    const auto empty = audioChunkFileDiagnostics(writeBytes("e.wav", {}));
    EXPECT_TRUE(empty.logDescription().contains("exists=true header=empty size=0b modified="));
    const auto missing = audioChunkFileDiagnostics(dir.filePath("gone.wav"));
    EXPECT_EQ(missing.logDescription(), "path=" + dir.filePath("gone.wav") + " exists=false header=missing");

    AudioChunkFileDiagnostics d{"/tmp/c.wav", true, 512,
                                QDateTime(QDate(2026, 3, 23), QTime(14, 5, 9), Qt::UTC), "RIFF/WAVE"};
    EXPECT_EQ(d.logDescription(),
              "path=/tmp/c.wav exists=true header=RIFF/WAVE size=512b modified=2026-03-23T14:05:09Z");
}

TEST(PlaybackMemoryDiagnostics, KeepsTheEarlierOfEqualPeaksAndCountsOnlyKnownCacheHits)
{
    PlaybackMemoryDiagnosticsState state;
    const QUuid request = QUuid::createUuid();
    BackendChunkDiagnostics d;
    d.backendID = EngineIdentifier::tindrel;
    d.mlxPeakMBAfterGenerate = 100;
    d.workerResidentMBPeak = 300;
    state.observe(d, request, 0);
    d.referenceCacheHit = true;
    state.observe(d, request, 1);
    d.referenceCacheHit.reset();
    // A NaN is no measurement and must not displace the peak of 100.
    d.mlxPeakMBAfterGenerate = std::nan("");
    d.workerResidentMBAfterWrite = 50;
    state.observe(d, request, 2);
    BackendChunkDiagnostics anonymous;
    // Larger than every other value here, but it comes without a backendID and so must not become
    // the peak.
    anonymous.workerResidentMBPeak = 900;
    state.observe(anonymous, request, 3);

    // Chunks 0 and 1 both report 100, and the earlier one is kept.
    EXPECT_EQ(state.maxBackendMLXPeak->chunkIndex, 0);
    EXPECT_EQ(state.maxBackendResident->chunkIndex, 0);
    // Chunk 0 did not say whether the cache was hit, so the first known hit is chunk 1.
    EXPECT_EQ(state.maxCacheHitBackendMLXPeak->chunkIndex, 1);
    // An unknown answer is not counted as a miss either.
    EXPECT_FALSE(state.maxCacheMissBackendMLXPeak);
    EXPECT_EQ(state.firstPreparedReferenceReuseChunkIndex, 1);
    EXPECT_EQ(state.preparedReferenceReuseHitCount, 1);
    EXPECT_EQ(state.dominantStageObservation->stage, ChunkMemoryStage::backendWrite);
}

TEST_F(ChunkAudio, ChunkDiagnosticsReachTheStartupMetricsAndAbsentCountsStayAbsent)
{
    // The session is opened with the same requestID that the chunk carries.
    runTask(loop, service->startStreamingPlaybackSession(requestID, 24000, {}));
    PreparedAudioChunk c;
    c.requestID = requestID;
    c.audioURL = QUrl::fromLocalFile(writeChunk(constant(1000, 0.1f)));
    c.sampleRate = 24000;
    c.durationSeconds = 1000 / 24000.0;
    BackendChunkDiagnostics diagnostics;
    diagnostics.backendID = EngineIdentifier::tindrel;
    diagnostics.mlxPeakMBAfterGenerate = 42.0;
    // A known miss, so the 42 MB also appear as the peak among misses.
    diagnostics.referenceCacheHit = false;
    c.backendDiagnostics = diagnostics;
    runTask(loop, service->schedulePreparedChunk(c, std::nullopt));
    const auto& m = internals().startup.metrics;
    EXPECT_EQ(m.sessionMaxBackendMLXPeakMB, 42.0);
    EXPECT_EQ(m.sessionMaxBackendMLXPeakStage, QString("backend_generate_mlx"));
    EXPECT_EQ(m.sessionMaxCacheMissBackendMLXPeakMB, 42.0);
    // With no hit seen the count stays absent instead of becoming 0.
    EXPECT_FALSE(m.sessionPreparedReferenceReuseHitCount);
    EXPECT_TRUE(m.firstChunkDecodeSeconds);
    EXPECT_TRUE(m.audioEngineStartSeconds);
}

} // namespace
} // namespace vz::testing
