#include "word-timing/WordTimingValidationError.h"

namespace vz {

QString WordTimingValidationError::description() const
{
    using K = Kind;
    switch (kind) {
    case K::unsupportedSchema:
        return QStringLiteral("unsupportedSchema(version: %1)").arg(value);
    case K::invalidSourceRange:
        return QStringLiteral("invalidSourceRange(cueIndex: %1)").arg(value);
    case K::nonMonotonicSourceRange:
        return QStringLiteral("nonMonotonicSourceRange(cueIndex: %1)").arg(value);
    case K::invalidAudioRange:
        return QStringLiteral("invalidAudioRange(cueIndex: %1)").arg(value);
    case K::nonMonotonicAudioRange:
        return QStringLiteral("nonMonotonicAudioRange(cueIndex: %1)").arg(value);
    case K::implausibleAudioCoverage:
        return QStringLiteral("implausibleAudioCoverage(cueCount: %1, lastCueEndFrame: %2)")
            .arg(value)
            .arg(second);
    case K::implausibleDurationCoverage:
        return QStringLiteral("implausibleDurationCoverage(durationFrameSum: %1, sampleCount: %2)")
            .arg(value)
            .arg(second);
    case K::invalidSourceLength:
        return QStringLiteral("invalidSourceLength");
    case K::invalidSampleRate:
        return QStringLiteral("invalidSampleRate");
    case K::invalidAudioFrameCount:
        return QStringLiteral("invalidAudioFrameCount");
    case K::emptyTimeline:
        return QStringLiteral("emptyTimeline");
    }
    return {};
}

} // namespace vz
