#pragma once
// Turns the duration prediction of one Kokoro synthesis into word cues over the request's text.
// Pure functions; any thread.

#include "Tindrel/KokoroSynthesisResult.h"
#include "shared-identity/Result.h"
#include "word-timing/WordTimingTimeline.h"
#include "word-timing/WordTimingValidationError.h"

#include <QHash>
#include <QString>

namespace vz {

// A refused mapping: a timeline error, or (never with the built-in patterns) a pattern that did not
// compile.
struct WordTimingMapperError {
    std::optional<WordTimingValidationError> validation;
    QString message;

    static WordTimingMapperError of(const WordTimingValidationError& e) { return {e, e.description()}; }
    QString description() const { return message; }
    bool operator==(const WordTimingMapperError&) const = default;
};

namespace TindrelWordTimingMapper {

inline constexpr qint64 samplesPerDurationFrame = 600;
inline constexpr double sampleRate = 24000.0;

// The text both sides agree on: white space trimmed from both ends, "%", "&", "+", "@" spelled out,
// Markdown links reduced to their label.
QString preprocessedText(const QString& text);

Result<WordTimingTimeline, WordTimingMapperError> makeTimeline(const QString& sourceText,
                                                               const tindrel::SynthesisPhonemeProjection& g2p,
                                                               const tindrel::SynthesisResult& synthesis,
                                                               const QHash<QString, int>& vocabulary);

} // namespace TindrelWordTimingMapper

} // namespace vz
