#pragma once
// One spoken word: its stretch of the text and the audio frames [startFrame, endFrame) it plays in.

#include "word-timing/UTF16TextRange.h"
#include "word-timing/WordTimingProvenance.h"

namespace vz {

struct WordTimingCue {
    UTF16TextRange sourceRange;
    qint64 startFrame = 0;
    qint64 endFrame = 0;
    WordTimingProvenance provenance = WordTimingProvenance::engineNative;

    bool operator==(const WordTimingCue&) const = default;
};

inline size_t qHash(const WordTimingCue& cue, size_t seed = 0)
{
    return qHashMulti(seed, cue.sourceRange, cue.startFrame, cue.endFrame, int(cue.provenance));
}

} // namespace vz
