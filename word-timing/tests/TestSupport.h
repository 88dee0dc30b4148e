/*
 * Builds cues and timelines from plain numbers for the tests, and reports a test failure with the
 * validation error when the numbers don't form a valid timeline.
 */
#pragma once

#include "word-timing/WordTimingTimeline.h"

#include <gtest/gtest.h>

namespace vz::test {

inline WordTimingCue cue(qint64 location, qint64 length, qint64 start, qint64 end,
                         WordTimingProvenance provenance = WordTimingProvenance::engineNative)
{
    return {{location, length}, start, end, provenance};
}

inline WordTimingTimeline timeline(qint64 length, qint64 frames, std::vector<WordTimingCue> cues,
                                   bool precise = true)
{
    // The sample rate is fixed, so tests that vary it call create directly.
    auto result = WordTimingTimeline::create(length, 24000, frames, std::move(cues), precise);
    EXPECT_TRUE(result.ok()) << result.error().description().toStdString();
    return std::move(result).value();
}

} // namespace vz::test
