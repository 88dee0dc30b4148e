#pragma once
// Where a stretch of spoken text came from. Stored and exchanged by its raw value.

#include <QString>
#include <optional>

namespace vz {

enum class WordTimingProvenance {
    engineNative,
    pronunciationOverride,
    normalizedExpansion,
};

QString rawValue(WordTimingProvenance provenance);
// Nothing for a text that names no case.
std::optional<WordTimingProvenance> wordTimingProvenanceFromRawValue(const QString& raw);

} // namespace vz
