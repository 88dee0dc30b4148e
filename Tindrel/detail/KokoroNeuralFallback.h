#pragma once
// The neural model behind the English phonemizer's fallback chain, from the runtime resources.
// Both accents of one engine share it; their calls are serialised by the engine's phonemizer lock.

#include "Tindrel/NeuralFallback.h"

#include <memory>
#include <optional>

namespace vz::tindrel::detail {

// None when the folder (or, without one, the service's resources) holds no usable model, for
// instance the placeholder files of the default payload.
std::shared_ptr<NeuralFallback> loadNeuralFallback(const std::optional<QString>& resourceDirectory);

} // namespace vz::tindrel::detail
