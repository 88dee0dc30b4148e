#pragma once
// What the speech service records about chunk audio: a chunk file as found on disk when it cannot be
// played, and the memory peaks of a session's stages, kept for the session's summary.

#include "engine-contracts/BackendChunkDiagnostics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace vz {

struct AudioChunkFileDiagnostics {
    QString path;
    bool exists = false;
    std::optional<std::int64_t> sizeBytes;
    std::optional<QDateTime> modifiedAt;
    QString headerDescription;
    QString logDescription() const;
};

enum class ChunkMemoryStage { backendGenerate, backendWrite, appDecode, appSchedule };
QString chunkMemoryStageName(ChunkMemoryStage stage);

struct PlaybackMemoryPeakRecord {
    QString backendID;
    QUuid requestID;
    int chunkIndex = 0;
    double memoryMB = 0;
    bool operator==(const PlaybackMemoryPeakRecord&) const = default;
};
struct PlaybackMemoryStageRecord {
    ChunkMemoryStage stage = ChunkMemoryStage::backendGenerate;
    QString backendID;
    QUuid requestID;
    int chunkIndex = 0;
    double memoryMB = 0;
    bool operator==(const PlaybackMemoryStageRecord&) const = default;
};
struct PlaybackMemoryDiagnosticsState {
    std::optional<PlaybackMemoryPeakRecord> maxBackendResident;
    std::optional<PlaybackMemoryPeakRecord> maxBackendMLXPeak;
    std::optional<PlaybackMemoryPeakRecord> maxCacheHitBackendMLXPeak;
    std::optional<PlaybackMemoryPeakRecord> maxCacheMissBackendMLXPeak;
    std::optional<PlaybackMemoryPeakRecord> maxAppResident;
    std::optional<PlaybackMemoryStageRecord> dominantStageObservation;
    std::optional<int> firstPreparedReferenceReuseChunkIndex;
    int preparedReferenceReuseHitCount = 0;

    void observe(const BackendChunkDiagnostics& diagnostics, const QUuid& requestID, int chunkIndex);
    bool operator==(const PlaybackMemoryDiagnosticsState&) const = default;
};

AudioChunkFileDiagnostics audioChunkFileDiagnostics(const QString& path);
// The first bytes of a chunk file in hex, or what they say ("RIFF/WAVE").
QString audioChunkHeaderDescription(const QByteArray& bytes);

} // namespace vz
