// The keyed form of a timeline as JSON: embedded in the records the application persists, and as
// text on the link from the speech service. Both paths share one reader and run the same checks.

#include "word-timing/WordTimingTimeline.h"
#include "word-timing/detail/WordTimingJson.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace vz {

namespace {

using json = nlohmann::json;

QString keyText(const char* key)
{
    return QString::fromUtf8(key);
}

WordTimingDecodeError missingKey(const char* key)
{
    return WordTimingDecodeError::malformed(QStringLiteral("missing key \"%1\"").arg(keyText(key)));
}

WordTimingDecodeError wrongType(const char* key)
{
    return WordTimingDecodeError::malformed(QStringLiteral("wrong type for \"%1\"").arg(keyText(key)));
}

// Returns the error, so an empty result means success and *out is set; on failure *out keeps its
// old value. Callers check is_object() first, because find() on anything else reports the key as
// missing rather than the type as wrong.
std::optional<WordTimingDecodeError> readIntegerKey(const json& object, const char* key, qint64* out)
{
    auto it = object.find(key);
    if (it == object.end())
        return missingKey(key);
    if (!int64FromJson(*it, out))
        return wrongType(key);
    return std::nullopt;
}

// Checks shape only: a negative location or a zero length passes here, and for a timeline it is
// create() that refuses them.
Result<UTF16TextRange, WordTimingDecodeError> rangeFromJson(const json& object)
{
    UTF16TextRange range;
    if (!object.is_object())
        return fail(wrongType("sourceRange"));
    if (auto error = readIntegerKey(object, "location", &range.location))
        return fail(*error);
    if (auto error = readIntegerKey(object, "length", &range.length))
        return fail(*error);
    return range;
}

Result<WordTimingCue, WordTimingDecodeError> cueFromJson(const json& object)
{
    // An array element has no key of its own, so a bad one is reported under the array's key.
    if (!object.is_object())
        return fail(wrongType("cues"));
    WordTimingCue cue;
    auto range = object.find("sourceRange");
    if (range == object.end())
        return fail(missingKey("sourceRange"));
    auto parsedRange = rangeFromJson(*range);
    if (!parsedRange)
        return fail(parsedRange.error());
    cue.sourceRange = *parsedRange;
    if (auto error = readIntegerKey(object, "startFrame", &cue.startFrame))
        return fail(*error);
    if (auto error = readIntegerKey(object, "endFrame", &cue.endFrame))
        return fail(*error);
    auto provenance = object.find("provenance");
    if (provenance == object.end())
        return fail(missingKey("provenance"));
    // get<std::string>() throws on a value of another type, whereas these readers report failures
    // through their result.
    if (!provenance->is_string())
        return fail(wrongType("provenance"));
    const QString raw = QString::fromStdString(provenance->get<std::string>());
    auto parsed = wordTimingProvenanceFromRawValue(raw);
    if (!parsed)
        return fail(WordTimingDecodeError::malformed(QStringLiteral("unknown provenance \"%1\"").arg(raw)));
    cue.provenance = *parsed;
    return cue;
}

} // namespace

// Accepts only whole-number JSON values that fit in 64 signed bits; 3.0 is a floating-point value
// and is refused.
bool int64FromJson(const nlohmann::json& value, qint64* out)
{
    // Unsigned must be tested first, since is_number_integer() is true for unsigned values too.
    // Otherwise 9223372036854775808, one above the signed maximum, would skip the range check and
    // come out negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return false;
        *out = qint64(u);
        return true;
    }
    if (value.is_number_integer()) {
        *out = value.get<std::int64_t>();
        return true;
    }
    return false;
}

json toJson(const UTF16TextRange& range)
{
    return {{"location", range.location}, {"length", range.length}};
}

// The range is not held against any text, so a caller needing bounds has to check them itself.
Result<UTF16TextRange, QString> utf16TextRangeFromJson(const json& object)
{
    auto range = rangeFromJson(object);
    if (!range)
        return fail(range.error().message);
    return *range;
}

json toJson(const WordTimingCue& cue)
{
    return {
        {"sourceRange", toJson(cue.sourceRange)},
        {"startFrame", cue.startFrame},
        {"endFrame", cue.endFrame},
        {"provenance", rawValue(cue.provenance).toStdString()},
    };
}

// Passing on the message alone loses nothing, as cueFromJson() reports only malformed input and
// never sets a validation error.
Result<WordTimingCue, QString> wordTimingCueFromJson(const json& object)
{
    auto cue = cueFromJson(object);
    if (!cue)
        return fail(cue.error().message);
    return *cue;
}

json WordTimingTimeline::toJson() const
{
    json cues = json::array();
    // The vz:: is needed because inside this member the plain name finds the member toJson(),
    // which takes no argument and hides the free functions.
    for (const WordTimingCue& cue : this->cues())
        cues.push_back(vz::toJson(cue));
    return {
        {"schemaVersion", m_schemaVersion}, {"sourceUTF16Length", m_sourceUTF16Length},
        {"sampleRate", m_sampleRate},       {"audioFrameCount", m_audioFrameCount},
        {"cues", std::move(cues)},          {"supportsPreciseNavigation", m_supportsPreciseNavigation},
    };
}

// Reads the shape of every key first, then checks the schema version, and leaves ranges and order
// to create(). The first problem met ends the reading, so one bad cue refuses the whole timeline.
Result<WordTimingTimeline, WordTimingDecodeError> WordTimingTimeline::fromJson(const json& object)
{
    if (!object.is_object())
        return fail(WordTimingDecodeError::malformed(QStringLiteral("a timeline is an object")));
    qint64 schemaVersion = 0;
    qint64 sourceUTF16Length = 0;
    qint64 audioFrameCount = 0;
    if (auto error = readIntegerKey(object, "schemaVersion", &schemaVersion))
        return fail(*error);
    if (auto error = readIntegerKey(object, "sourceUTF16Length", &sourceUTF16Length))
        return fail(*error);
    auto rate = object.find("sampleRate");
    if (rate == object.end())
        return fail(missingKey("sampleRate"));
    // is_number() admits integers as well, so 24000 and 24000.0 both read as the same rate.
    if (!rate->is_number())
        return fail(wrongType("sampleRate"));
    const double sampleRate = rate->get<double>();
    if (auto error = readIntegerKey(object, "audioFrameCount", &audioFrameCount))
        return fail(*error);
    auto cuesValue = object.find("cues");
    if (cuesValue == object.end())
        return fail(missingKey("cues"));
    if (!cuesValue->is_array())
        return fail(wrongType("cues"));
    std::vector<WordTimingCue> cues;
    cues.reserve(cuesValue->size());
    for (const json& item : *cuesValue) {
        auto cue = cueFromJson(item);
        if (!cue)
            return fail(cue.error());
        cues.push_back(*cue);
    }
    bool supportsPreciseNavigation = true;
    // This is the one optional key: absent or null means true, matching the default of create(),
    // while any other non-boolean is an error.
    auto precise = object.find("supportsPreciseNavigation");
    if (precise != object.end() && !precise->is_null()) {
        if (!precise->is_boolean())
            return fail(wrongType("supportsPreciseNavigation"));
        supportsPreciseNavigation = precise->get<bool>();
    }

    // Comes after the key checks, so an object of another version that also lacks "cues" is
    // reported for the missing key, not for its version.
    if (schemaVersion != currentSchemaVersion)
        return fail(
            WordTimingDecodeError::invalid(WordTimingValidationError::unsupportedSchema(schemaVersion)));
    auto timeline =
        create(sourceUTF16Length, sampleRate, audioFrameCount, std::move(cues), supportsPreciseNavigation);
    if (!timeline)
        return fail(WordTimingDecodeError::invalid(timeline.error()));
    return std::move(timeline).value();
}

// dump() would write a non-finite rate as null, which fromJson() refuses, but create() admits only
// finite rates. Keys come out in alphabetical order, not in the order toJson() lists them.
QByteArray WordTimingTimeline::encodedJSON() const
{
    return QByteArray::fromStdString(toJson().dump());
}

Result<WordTimingTimeline, WordTimingDecodeError> WordTimingTimeline::decodeJSON(const QByteArray& bytes)
{
    // Checked before parsing because the parsed tree can take far more memory than the text.
    // Exactly 16777216 bytes are still accepted.
    if (bytes.size() > maximumEncodedJSONBytes)
        return fail(
            WordTimingDecodeError::malformed(QStringLiteral("a timeline of %1 bytes is larger than %2")
                                                 .arg(bytes.size())
                                                 .arg(maximumEncodedJSONBytes)));
    // nlohmann's parser keeps its nesting on the heap, so a deeply nested reply cannot exhaust the stack.
    const json value = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // With exceptions turned off, the parser marks its result as discarded instead of throwing;
    // empty input ends here too.
    if (value.is_discarded())
        return fail(WordTimingDecodeError::malformed(QStringLiteral("a timeline is not valid JSON")));
    return fromJson(value);
}

} // namespace vz
