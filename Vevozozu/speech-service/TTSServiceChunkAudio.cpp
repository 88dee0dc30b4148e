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
    auto& m = startup.metrics;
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
