#pragma once
// How often a request may synthesise again when its timing is rejected, and for which rejections.

#include "word-timing-adapter/TindrelWordTimingMapper.h"

namespace vz::KokoroWordTimingRecoveryPolicy {

inline constexpr int maximumAttempts = 3;

// Only the two coverage rejections can come out differently on another run of the model.
bool shouldRetry(const WordTimingMapperError& error);

} // namespace vz::KokoroWordTimingRecoveryPolicy
