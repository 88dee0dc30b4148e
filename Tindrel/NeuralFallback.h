#pragma once

#include <QString>
#include <optional>

namespace vz::tindrel {

// The neural grapheme-to-phoneme model as the English phonemizer's fallback chain sees it:
// a word in, phonemes out, or nothing when it has no prediction.
class NeuralFallback {
public:
    virtual ~NeuralFallback() = default;
    virtual std::optional<QString> predict(const QString& word, int beamWidth, double lengthPenalty,
                                           bool rescoreLM) = 0;
};

} // namespace vz::tindrel
