#pragma once
// Why a timeline was refused. Compared by case and payload; description() is for logs and
// diagnostics only.

#include <QString>
#include <QtGlobal>

namespace vz {

struct WordTimingValidationError {
    enum class Kind {
        unsupportedSchema,           // value: the decoded version
        invalidSourceRange,          // value: cue index
        nonMonotonicSourceRange,     // value: cue index
        invalidAudioRange,           // value: cue index
        nonMonotonicAudioRange,      // value: cue index
        implausibleAudioCoverage,    // value: cueCount, second: lastCueEndFrame
        implausibleDurationCoverage, // value: durationFrameSum, second: sampleCount
        invalidSourceLength,
        invalidSampleRate,
        invalidAudioFrameCount,
        emptyTimeline,
    };

    Kind kind = Kind::emptyTimeline;
    qint64 value = 0;
    qint64 second = 0;

    static WordTimingValidationError unsupportedSchema(qint64 version)
    {
        return {Kind::unsupportedSchema, version};
    }
    static WordTimingValidationError invalidSourceRange(qint64 cueIndex)
    {
        return {Kind::invalidSourceRange, cueIndex};
    }
    static WordTimingValidationError nonMonotonicSourceRange(qint64 cueIndex)
    {
        return {Kind::nonMonotonicSourceRange, cueIndex};
    }
    static WordTimingValidationError invalidAudioRange(qint64 cueIndex)
    {
        return {Kind::invalidAudioRange, cueIndex};
    }
    static WordTimingValidationError nonMonotonicAudioRange(qint64 cueIndex)
    {
        return {Kind::nonMonotonicAudioRange, cueIndex};
    }
    static WordTimingValidationError implausibleAudioCoverage(qint64 cueCount, qint64 lastCueEndFrame)
    {
        return {Kind::implausibleAudioCoverage, cueCount, lastCueEndFrame};
    }
    static WordTimingValidationError implausibleDurationCoverage(qint64 durationFrameSum, qint64 sampleCount)
    {
        return {Kind::implausibleDurationCoverage, durationFrameSum, sampleCount};
    }
    static WordTimingValidationError invalidSourceLength() { return {Kind::invalidSourceLength}; }
    static WordTimingValidationError invalidSampleRate() { return {Kind::invalidSampleRate}; }
    static WordTimingValidationError invalidAudioFrameCount() { return {Kind::invalidAudioFrameCount}; }
    static WordTimingValidationError emptyTimeline() { return {Kind::emptyTimeline}; }

    // "invalidSourceRange(cueIndex: 3)", "emptyTimeline".
    QString description() const;

    bool operator==(const WordTimingValidationError&) const = default;
};

} // namespace vz
