#pragma once
// Whether a synthesis's predicted durations account for exactly the audio it produced.

#include "Tindrel/KokoroSynthesisResult.h"
#include "shared-identity/Result.h"
#include "word-timing/WordTimingValidationError.h"

namespace vz::KokoroWordTimingDurationCoverage {

inline constexpr qint64 samplesPerDurationFrame = 600;

qint64 durationFrameSum(const tindrel::SynthesisResult& synthesis);
// implausibleDurationCoverage unless every chunk's 600 × durations equals its span plus both trims.
Status<WordTimingValidationError> validate(const tindrel::SynthesisResult& synthesis);

} // namespace vz::KokoroWordTimingDurationCoverage
