/*
 * Gathers diagnostics about chunk audio in two independent ways. One inspects a chunk file on
 * disk, reading its file information and first 12 bytes, and formats the result as a single log
 * line. The other folds the memory figures of successive chunks into running peaks, where a new
 * value has to be strictly greater to replace the old one, so the earliest chunk to reach a peak
 * stays on record.
 */
#include "Vevozozu/speech-service/detail/ChunkAudioDiagnostics.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace vz {

QString chunkMemoryStageName(ChunkMemoryStage stage)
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

// Joins key=value parts with spaces, for example "path=a.wav exists=true header=RIFF/WAVE
// size=2048b". Size and modification time are left out when unknown, and the path is not quoted.
QString AudioChunkFileDiagnostics::logDescription() const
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

QString audioChunkHeaderDescription(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("empty");
    // Bytes 4 to 7 hold the RIFF size and are not compared. Twelve bytes are needed to reach the
    // WAVE tag, so a file cut off after "RIFF" is shown as 52494646.
    if (bytes.size() >= 12 && bytes.left(4) == "RIFF" && bytes.mid(8, 4) == "WAVE")
        return QStringLiteral("RIFF/WAVE");
    return QString::fromLatin1(bytes.left(12).toHex().toUpper());
}

// The header text also carries the outcome: "missing", "unreadable", "empty", the recognized
// format or hex digits. Fields gathered before a failure are kept, so an unreadable file can still
// report its size.
AudioChunkFileDiagnostics audioChunkFileDiagnostics(const QString& path)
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

namespace {

bool replacesPeak(const std::optional<double>& recorded, double candidate)
{
    if (!recorded)
        return candidate > std::numeric_limits<double>::lowest(); // NaN and -inf never
    return candidate > *recorded;
}

} // namespace

void PlaybackMemoryDiagnosticsState::observe(const BackendChunkDiagnostics& diagnostics,
                                             const QUuid& requestID, int chunkIndex)
{
    // Without a backend to attribute them to, the figures are dropped whole, including any cache
    // hit.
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
        // An unknown cache state feeds only the overall peak; a known one also feeds either the
        // hit or the miss peak.
        if (diagnostics.referenceCacheHit)
            offerPeak(*diagnostics.referenceCacheHit ? maxCacheHitBackendMLXPeak : maxCacheMissBackendMLXPeak,
                      *diagnostics.mlxPeakMBAfterGenerate);
    }
    // Generate is offered before write, so when both stages report the same new peak it is
    // credited to generate.
    if (diagnostics.workerResidentMBAfterGenerate)
        offerStage(ChunkMemoryStage::backendGenerate, *diagnostics.workerResidentMBAfterGenerate);
    if (diagnostics.workerResidentMBAfterWrite)
        offerStage(ChunkMemoryStage::backendWrite, *diagnostics.workerResidentMBAfterWrite);
    // The index is that of the first hit observed, not the lowest one, while the count grows with
    // every reported hit.
    if (diagnostics.referenceCacheHit.value_or(false)) {
        if (!firstPreparedReferenceReuseChunkIndex)
            firstPreparedReferenceReuseChunkIndex = chunkIndex;
        preparedReferenceReuseHitCount += 1;
    }
}

} // namespace vz
