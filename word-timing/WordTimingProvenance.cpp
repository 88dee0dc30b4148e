/*
 * Turns a provenance into its stored text and back, the reader comparing against the writer's own
 * output so that both directions share one spelling.
 */
#include "word-timing/WordTimingProvenance.h"

namespace vz {

QString rawValue(WordTimingProvenance provenance)
{
    switch (provenance) {
    case WordTimingProvenance::engineNative:
        return QStringLiteral("engineNative");
    case WordTimingProvenance::pronunciationOverride:
        return QStringLiteral("pronunciationOverride");
    case WordTimingProvenance::normalizedExpansion:
        return QStringLiteral("normalizedExpansion");
    }
    return {};
}

std::optional<WordTimingProvenance> wordTimingProvenanceFromRawValue(const QString& raw)
{
    // A case missing from this list would still be written by rawValue() but refused on reading.
    for (auto p : {WordTimingProvenance::engineNative, WordTimingProvenance::pronunciationOverride,
                   WordTimingProvenance::normalizedExpansion}) {
        if (raw == rawValue(p))
            return p;
    }
    return std::nullopt;
}

} // namespace vz
