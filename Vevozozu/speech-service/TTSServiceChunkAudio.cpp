// Chunk audio loading and the playback memory diagnostics.

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"
#include "platform/audio/AudioFile.h"
#include "platform/core/Identifiers.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace vz {

QString TTSServicePrivate::chunkMemoryStageName(ChunkMemoryStage stage)
{
    switch (stage) {
    case ChunkMemoryStage::backendGenerate:
        return QStringLiteral("backend_generate");
    case ChunkMemoryStage::backendWrite:
        return QStringLiteral("backend_write");
    case ChunkMemoryStage::appDecode:
        return QStringLiteral("app_decode");
    case ChunkMemoryStage::appSchedule:
        return QStringLiteral("app_schedule");
    }
    return {};
}

QString TTSServicePrivate::AudioChunkFileDiagnostics::logDescription() const
{
    QStringList parts{QStringLiteral("path=") + path,
                      exists ? QStringLiteral("exists=true") : QStringLiteral("exists=false"),
                      QStringLiteral("header=") + headerDescription};
    if (sizeBytes)
        parts << QStringLiteral("size=%1b").arg(*sizeBytes);
    if (modifiedAt)
        parts << QStringLiteral("modified=") +
                     modifiedAt->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    return parts.join(u' ');
}

QString TTSServicePrivate::audioChunkHeaderDescription(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("empty");
    if (bytes.size() >= 12 && bytes.left(4) == "RIFF" && bytes.mid(8, 4) == "WAVE")
        return QStringLiteral("RIFF/WAVE");
    return QString::fromLatin1(bytes.left(12).toHex().toUpper());
}

TTSServicePrivate::AudioChunkFileDiagnostics TTSServicePrivate::audioChunkFileDiagnostics(const QString& path)
{
    AudioChunkFileDiagnostics d;
    d.path = path;
    const QFileInfo info(path);
    if (!info.exists()) {
        d.headerDescription = QStringLiteral("missing");
        return d;
    }
    d.exists = true;
    if (info.isFile()) {
        d.sizeBytes = info.size();
        const QDateTime modified = info.lastModified();
        if (modified.isValid())
            d.modifiedAt = modified;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d.headerDescription = QStringLiteral("unreadable");
        return d;
    }
    d.headerDescription = audioChunkHeaderDescription(file.read(12));
    file.close();
    return d;
}

std::vector<float> TTSServicePrivate::loadChunkSamples(const QString& path, double expectedSampleRate)
{
    const auto diagnostics = audioChunkFileDiagnostics(path);
    const QString d = diagnostics.logDescription();
    auto file = AudioFile::openForReading(path);
    if (!file) {
        // The sentence goes on after the description, so its own full stop is dropped.
        QString reason = file.error().message;
        if (reason.endsWith(u'.'))
            reason.chop(1);
        VZ_TTS_ERROR("audio chunk unreadable diagnostics=%s error=%s", qPrintable(d),
                     qPrintable(file.error().message));
        throw ttsServiceError(TTSServiceError::unreadableAudioChunk, {QFileInfo(path).fileName(), reason, d});
    }
    if (file->length() > std::int64_t(std::numeric_limits<std::uint32_t>::max())) {
        VZ_TTS_ERROR("audio chunk decode buffer allocation failed diagnostics=%s", qPrintable(d));
        throw ttsServiceError(TTSServiceError::undecodableAudioChunk, {d});
    }
    const double fileRate = file->processingFormat().sampleRate;
    if (std::abs(fileRate - expectedSampleRate) >= 0.5 || std::isnan(expectedSampleRate)) {
        VZ_TTS_ERROR("audio chunk sample-rate mismatch metadata=%.0f wav=%.0f diagnostics=%s",
                     expectedSampleRate, fileRate, qPrintable(d));
        throw ttsServiceError(TTSServiceError::chunkFileSampleRateMismatch,
                              {wholeNumberText(expectedSampleRate), wholeNumberText(fileRate), d});
    }
    auto buffer = bufferAllocator().allocate(file->processingFormat(), std::uint64_t(file->length()));
    if (!buffer) {
        VZ_TTS_ERROR("audio chunk decode buffer allocation failed diagnostics=%s", qPrintable(d));
        throw ttsServiceError(TTSServiceError::undecodableAudioChunk, {d});
    }
    if (auto read = file->read(*buffer); !read)
        throw DomainError(QStringLiteral("Vevozozu.AudioFile"), 1, read.error().message);
    const float* samples = buffer->channelData(0);
    if (!samples) {
        VZ_TTS_ERROR("audio chunk missing pcm data diagnostics=%s", qPrintable(d));
        throw ttsServiceError(TTSServiceError::audioWithoutPCMData, {d});
    }
    return std::vector<float>(samples, samples + buffer->frameLength());
}

namespace {

bool replacesPeak(const std::optional<double>& recorded, double candidate)
{
    if (!recorded)
        return candidate > std::numeric_limits<double>::lowest(); // NaN and -inf never
    return candidate > *recorded;
}

} // namespace

void TTSServicePrivate::PlaybackMemoryDiagnosticsState::observe(const BackendChunkDiagnostics& diagnostics,
                                                                const QUuid& requestID, int chunkIndex)
{
    if (!diagnostics.backendID)
        return;
    const QString& backend = *diagnostics.backendID;
    auto offerPeak = [&](std::optional<PlaybackMemoryPeakRecord>& record, double value) {
        if (replacesPeak(record ? std::optional(record->memoryMB) : std::nullopt, value))
            record = PlaybackMemoryPeakRecord{backend, requestID, chunkIndex, value};
    };
    auto offerStage = [&](ChunkMemoryStage stage, double value) {
        auto& record = dominantStageObservation;
        if (replacesPeak(record ? std::optional(record->memoryMB) : std::nullopt, value))
            record = PlaybackMemoryStageRecord{stage, backend, requestID, chunkIndex, value};
    };
    if (diagnostics.workerResidentMBPeak)
        offerPeak(maxBackendResident, *diagnostics.workerResidentMBPeak);
    if (diagnostics.mlxPeakMBAfterGenerate) {
        offerPeak(maxBackendMLXPeak, *diagnostics.mlxPeakMBAfterGenerate);
        if (diagnostics.referenceCacheHit)
            offerPeak(*diagnostics.referenceCacheHit ? maxCacheHitBackendMLXPeak : maxCacheMissBackendMLXPeak,
                      *diagnostics.mlxPeakMBAfterGenerate);
    }
    if (diagnostics.workerResidentMBAfterGenerate)
        offerStage(ChunkMemoryStage::backendGenerate, *diagnostics.workerResidentMBAfterGenerate);
    if (diagnostics.workerResidentMBAfterWrite)
        offerStage(ChunkMemoryStage::backendWrite, *diagnostics.workerResidentMBAfterWrite);
    if (diagnostics.referenceCacheHit.value_or(false)) {
        if (!firstPreparedReferenceReuseChunkIndex)
            firstPreparedReferenceReuseChunkIndex = chunkIndex;
        preparedReferenceReuseHitCount += 1;
    }
}

void TTSServicePrivate::logPlaybackMemorySessionSummary() const
{
    const auto& s = playbackMemoryDiagnosticsState;
    if (!s.dominantStageObservation && !s.maxBackendMLXPeak && !s.maxBackendResident && !s.maxAppResident)
        return;
    struct Values {
        double mb = -1;
        long chunk = 0;
        QString request = QStringLiteral("none");
    };
    auto ofPeak = [](const std::optional<PlaybackMemoryPeakRecord>& r) {
        return r ? Values{r->memoryMB, long(r->chunkIndex) + 1, uuidString(r->requestID)} : Values{};
    };
    QString peakStage = QStringLiteral("none");
    Values peak;
    if (s.maxBackendMLXPeak) {
        peakStage = QStringLiteral("backend_generate_mlx");
        peak = ofPeak(s.maxBackendMLXPeak);
    } else if (s.dominantStageObservation) {
        peakStage = chunkMemoryStageName(s.dominantStageObservation->stage);
        const auto& r = *s.dominantStageObservation;
        peak = Values{r.memoryMB, long(r.chunkIndex) + 1, uuidString(r.requestID)};
    }
    Values dominant;
    QString dominantStage = QStringLiteral("none");
    if (s.dominantStageObservation) {
        const auto& r = *s.dominantStageObservation;
        dominantStage = chunkMemoryStageName(r.stage);
        dominant = Values{r.memoryMB, long(r.chunkIndex) + 1, uuidString(r.requestID)};
    }
    const Values resident = ofPeak(s.maxBackendResident), mlx = ofPeak(s.maxBackendMLXPeak),
                 hit = ofPeak(s.maxCacheHitBackendMLXPeak), miss = ofPeak(s.maxCacheMissBackendMLXPeak),
                 app = ofPeak(s.maxAppResident);
    const long firstReuse =
        s.firstPreparedReferenceReuseChunkIndex ? long(*s.firstPreparedReferenceReuseChunkIndex) + 1 : -1;
    VZ_TTS_INFO(
        "playback memory session summary peakStage=%s peakStageMB=%.1f peakStageChunk=%ld "
        "peakStageRequest=%s "
        "firstPreparedReferenceReuseChunk=%ld preparedReferenceReuseHitCount=%ld dominantStage=%s "
        "dominantStageMB=%.1f dominantStageChunk=%ld dominantStageRequest=%s maxBackendResidentMB=%.1f "
        "maxBackendResidentChunk=%ld maxBackendResidentRequest=%s maxBackendMLXPeakMB=%.1f "
        "maxBackendMLXPeakChunk=%ld maxBackendMLXPeakRequest=%s maxCacheHitBackendMLXPeakMB=%.1f "
        "maxCacheHitBackendMLXPeakChunk=%ld maxCacheHitBackendMLXPeakRequest=%s "
        "maxCacheMissBackendMLXPeakMB=%.1f maxCacheMissBackendMLXPeakChunk=%ld "
        "maxCacheMissBackendMLXPeakRequest=%s maxAppResidentMB=%.1f maxAppResidentChunk=%ld "
        "maxAppResidentRequest=%s",
        qPrintable(peakStage), peak.mb, peak.chunk, qPrintable(peak.request), firstReuse,
        long(s.preparedReferenceReuseHitCount), qPrintable(dominantStage), dominant.mb, dominant.chunk,
        qPrintable(dominant.request), resident.mb, resident.chunk, qPrintable(resident.request), mlx.mb,
        mlx.chunk, qPrintable(mlx.request), hit.mb, hit.chunk, qPrintable(hit.request), miss.mb, miss.chunk,
        qPrintable(miss.request), app.mb, app.chunk, qPrintable(app.request));
}

void TTSServicePrivate::copySessionMemoryPeaksToStartupMetricsLocked()
{
    const auto& s = playbackMemoryDiagnosticsState;
    auto& m = startupAudioMetrics;
    m.sessionMaxBackendMLXPeakMB =
        s.maxBackendMLXPeak ? std::optional(s.maxBackendMLXPeak->memoryMB) : std::nullopt;
    m.sessionMaxBackendMLXPeakChunkIndex =
        s.maxBackendMLXPeak ? std::optional(s.maxBackendMLXPeak->chunkIndex) : std::nullopt;
    m.sessionMaxBackendMLXPeakStage =
        s.maxBackendMLXPeak ? std::optional(QStringLiteral("backend_generate_mlx")) : std::nullopt;
    m.sessionMaxCacheHitBackendMLXPeakMB =
        s.maxCacheHitBackendMLXPeak ? std::optional(s.maxCacheHitBackendMLXPeak->memoryMB) : std::nullopt;
    m.sessionMaxCacheHitBackendMLXPeakChunkIndex =
        s.maxCacheHitBackendMLXPeak ? std::optional(s.maxCacheHitBackendMLXPeak->chunkIndex) : std::nullopt;
    m.sessionMaxCacheMissBackendMLXPeakMB =
        s.maxCacheMissBackendMLXPeak ? std::optional(s.maxCacheMissBackendMLXPeak->memoryMB) : std::nullopt;
    m.sessionMaxCacheMissBackendMLXPeakChunkIndex =
        s.maxCacheMissBackendMLXPeak ? std::optional(s.maxCacheMissBackendMLXPeak->chunkIndex) : std::nullopt;
    m.sessionFirstPreparedReferenceReuseChunkIndex = s.firstPreparedReferenceReuseChunkIndex;
    m.sessionPreparedReferenceReuseHitCount = s.preparedReferenceReuseHitCount >= 1
                                                  ? std::optional(s.preparedReferenceReuseHitCount)
                                                  : std::nullopt;
}

} // namespace vz
