#pragma once
// The engine's PCM result record. It belongs to the shared support module; until that module's
// header is in the build, an identical interim definition serves.

#if __has_include("tindrel-native-support/TindrelNativePCMResult.h")
#include "tindrel-native-support/TindrelNativePCMResult.h"
#else
#include "word-timing/WordTimingAnomalyDiagnostic.h"
#include "word-timing/WordTimingTimeline.h"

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

} // namespace vz
#endif
