#include "word-timing-adapter/KokoroWordTimingRecoveryPolicy.h"

namespace vz::KokoroWordTimingRecoveryPolicy {

bool shouldRetry(const WordTimingMapperError& error)
{
    if (!error.validation)
        return false;
    const auto kind = error.validation->kind;
    return kind == WordTimingValidationError::Kind::implausibleAudioCoverage ||
           kind == WordTimingValidationError::Kind::implausibleDurationCoverage;
}

} // namespace vz::KokoroWordTimingRecoveryPolicy
