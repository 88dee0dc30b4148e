#pragma once
// What playback reads of a synthesised chunk and its engine diagnostics. The engine contracts
// (PreparedAudioChunk, BackendChunkDiagnostics) carry more; these are the fields playback uses,
// until the contracts library exists and these become aliases of its records.

#include "word-timing/WordTimingTimeline.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

struct BackendChunkDiagnostics {
    std::optional<QString> backendID;
    std::optional<double> workerResidentMBPeak;
    std::optional<double> workerResidentMBAfterGenerate;
    std::optional<double> workerResidentMBAfterWrite;
    std::optional<double> mlxPeakMBAfterGenerate;
    std::optional<bool> referenceCacheHit;
    bool operator==(const BackendChunkDiagnostics&) const = default;
};

struct PreparedAudioChunk {
    QUuid requestID;
    int chunkIndex = 0;
    QString audioPath; // the chunk's mono WAV file
    double sampleRate = 0;
    double durationSeconds = 0;
    std::optional<BackendChunkDiagnostics> backendDiagnostics;
    std::optional<WordTimingTimeline> wordTiming;
};

} // namespace vz
