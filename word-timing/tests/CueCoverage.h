#pragma once
// A check the engine and speech-service tests share: every word of a text lies inside some cue.

#include "platform/unicode/Unicode.h"
#include "word-timing/WordTimingTimeline.h"

#include <gtest/gtest.h>

namespace vz::test {

inline void expectCuesCoverEveryWord(const QString& text, const WordTimingTimeline& timeline)
{
    for (const unicode::Range& word : unicode::wordRanges(text)) {
        bool covered = false;
        for (const WordTimingCue& cue : timeline.cues())
            covered |=
                cue.sourceRange.location <= word.location && word.end() <= cue.sourceRange.upperBound();
        EXPECT_TRUE(covered) << text.mid(word.location, word.length).toStdString();
    }
}

} // namespace vz::test
