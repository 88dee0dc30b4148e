#pragma once
// What an audio frame of a chunk shows: a word, silence, text without timing, or nothing valid.

#include "word-timing/WordTimingCue.h"

#include <optional>

namespace vz {

struct WordTimingFrameResolution {
    enum class Kind { word, silence, untimedText, invalid };

    Kind kind = Kind::invalid;
    std::optional<WordTimingCue> cue; // set exactly for Kind::word

    static WordTimingFrameResolution word(const WordTimingCue& cue) { return {Kind::word, cue}; }
    static WordTimingFrameResolution silence() { return {Kind::silence, std::nullopt}; }
    static WordTimingFrameResolution untimedText() { return {Kind::untimedText, std::nullopt}; }
    static WordTimingFrameResolution invalid() { return {Kind::invalid, std::nullopt}; }

    bool operator==(const WordTimingFrameResolution&) const = default;
};

} // namespace vz
