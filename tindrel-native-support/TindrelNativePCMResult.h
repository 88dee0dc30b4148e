#pragma once
// What the engine returns for one synthesis, and what the client makes of a synthesize reply.

#include "word-timing/WordTimingAnomalyDiagnostic.h"
#include "word-timing/WordTimingTimeline.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace vz {

struct TindrelNativePCMResult {
    std::vector<float> samples;
    double sampleRate = 24000;
    double durationSeconds = 0;
    std::optional<WordTimingTimeline> wordTiming;
    std::optional<WordTimingAnomalyDiagnostic> wordTimingDiagnostic;

    bool operator==(const TindrelNativePCMResult&) const = default;
};

struct TindrelXPCStatus {
    qint32 processID = 0;
    std::optional<quint64> residentMemoryBytes; // absent when the service sent 0
    QString readiness;
    qint64 activeRequestCount = 0;

    bool operator==(const TindrelXPCStatus&) const = default;
};

struct TindrelXPCSynthesisResult {
    QByteArray pcmData; // float32 little-endian; decode with TindrelNativePCMCodec
    double sampleRate = 0;
    double durationSeconds = 0;
    double serviceSynthesisSeconds = 0;
    std::optional<WordTimingTimeline> wordTiming; // only when it matches the PCM and is plausible
    std::optional<WordTimingAnomalyDiagnostic> wordTimingDiagnostic;

    bool operator==(const TindrelXPCSynthesisResult&) const = default;
};

} // namespace vz
