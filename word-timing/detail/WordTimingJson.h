#pragma once
// The keyed forms of the small word-timing values, for records that embed them: a range is
// {"location", "length"}, a cue adds "sourceRange", "startFrame", "endFrame" and "provenance".

#include "shared-identity/Result.h"
#include "word-timing/UTF16TextRange.h"
#include "word-timing/WordTimingCue.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace vz {

nlohmann::json toJson(const UTF16TextRange& range);
Result<UTF16TextRange, QString> utf16TextRangeFromJson(const nlohmann::json& json);
nlohmann::json toJson(const WordTimingCue& cue);
// Reads the fields only; a cue's ranges are checked by the timeline that holds it.
Result<WordTimingCue, QString> wordTimingCueFromJson(const nlohmann::json& json);
// A JSON integer that fits a signed 64-bit value; floats and larger values are refused.
bool int64FromJson(const nlohmann::json& value, qint64* out);

} // namespace vz
