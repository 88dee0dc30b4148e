// The keyed form of a timeline, as JSON and as a binary property list. Decoding maps the property
// list onto the same JSON value, so both paths share one reader and run the same checks.

#include "word-timing/WordTimingJson.h"
#include "word-timing/WordTimingTimeline.h"

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <plist/plist.h>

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

std::optional<WordTimingDecodeError> readIntegerKey(const json& object, const char* key, qint64* out)
{
    auto it = object.find(key);
    if (it == object.end())
        return missingKey(key);
    if (!int64FromJson(*it, out))
        return wrongType(key);
    return std::nullopt;
}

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
    if (!provenance->is_string())
        return fail(wrongType("provenance"));
    const QString raw = QString::fromStdString(provenance->get<std::string>());
    auto parsed = wordTimingProvenanceFromRawValue(raw);
    if (!parsed)
        return fail(WordTimingDecodeError::malformed(QStringLiteral("unknown provenance \"%1\"").arg(raw)));
    cue.provenance = *parsed;
    return cue;
}

// Property-list values without a JSON counterpart become binary values, which every reader above
// rejects as the wrong type.
constexpr int maximumPlistDepth = 32;

std::optional<json> jsonFromPlist(plist_t node, int depth)
{
    if (depth > maximumPlistDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        json object = json::object();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            auto converted = jsonFromPlist(value, depth + 1);
            if (!converted) {
                free(key);
                free(it);
                return std::nullopt;
            }
            object[std::string(key ? key : "")] = std::move(*converted);
            free(key);
        }
        free(it);
        return object;
    }
    case PLIST_ARRAY: {
        json array = json::array();
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            auto converted = jsonFromPlist(plist_array_get_item(node, i), depth + 1);
            if (!converted)
                return std::nullopt;
            array.push_back(std::move(*converted));
        }
        return array;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Binary property lists hold signed 64-bit integers; negative ones arrive as their bit pattern.
        return json(std::int64_t(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return json(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return json(value != 0);
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        json result = std::string(value ? value : "");
        free(value);
        return result;
    }
    default:
        return json::binary({});
    }
}

struct PlistDeleter {
    void operator()(void* node) const { plist_free(plist_t(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

} // namespace

bool int64FromJson(const nlohmann::json& value, qint64* out)
{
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
    for (const WordTimingCue& cue : m_cues)
        cues.push_back(vz::toJson(cue));
    return {
        {"schemaVersion", m_schemaVersion}, {"sourceUTF16Length", m_sourceUTF16Length},
        {"sampleRate", m_sampleRate},       {"audioFrameCount", m_audioFrameCount},
        {"cues", std::move(cues)},          {"supportsPreciseNavigation", m_supportsPreciseNavigation},
    };
}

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
    auto precise = object.find("supportsPreciseNavigation");
    if (precise != object.end() && !precise->is_null()) {
        if (!precise->is_boolean())
            return fail(wrongType("supportsPreciseNavigation"));
        supportsPreciseNavigation = precise->get<bool>();
    }

    if (schemaVersion != currentSchemaVersion)
        return fail(
            WordTimingDecodeError::invalid(WordTimingValidationError::unsupportedSchema(schemaVersion)));
    auto timeline =
        create(sourceUTF16Length, sampleRate, audioFrameCount, std::move(cues), supportsPreciseNavigation);
    if (!timeline)
        return fail(WordTimingDecodeError::invalid(timeline.error()));
    return std::move(timeline).value();
}

Result<QByteArray, QString> WordTimingTimeline::encoded() const
{
    PlistPtr root(plist_new_dict());
    plist_dict_set_item(root.get(), "schemaVersion", plist_new_uint(uint64_t(m_schemaVersion)));
    plist_dict_set_item(root.get(), "sourceUTF16Length", plist_new_uint(uint64_t(m_sourceUTF16Length)));
    plist_dict_set_item(root.get(), "sampleRate", plist_new_real(m_sampleRate));
    plist_dict_set_item(root.get(), "audioFrameCount", plist_new_uint(uint64_t(m_audioFrameCount)));
    plist_t cues = plist_new_array();
    for (const WordTimingCue& cue : m_cues) {
        plist_t range = plist_new_dict();
        plist_dict_set_item(range, "location", plist_new_uint(uint64_t(cue.sourceRange.location)));
        plist_dict_set_item(range, "length", plist_new_uint(uint64_t(cue.sourceRange.length)));
        plist_t item = plist_new_dict();
        plist_dict_set_item(item, "sourceRange", range);
        plist_dict_set_item(item, "startFrame", plist_new_uint(uint64_t(cue.startFrame)));
        plist_dict_set_item(item, "endFrame", plist_new_uint(uint64_t(cue.endFrame)));
        plist_dict_set_item(item, "provenance",
                            plist_new_string(rawValue(cue.provenance).toUtf8().constData()));
        plist_array_append_item(cues, item);
    }
    plist_dict_set_item(root.get(), "cues", cues);
    plist_dict_set_item(root.get(), "supportsPreciseNavigation", plist_new_bool(m_supportsPreciseNavigation));

    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        return fail(QStringLiteral("the timeline could not be written as a property list"));
    QByteArray data(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return data;
}

Result<WordTimingTimeline, WordTimingDecodeError>
WordTimingTimeline::decodeValidated(const QByteArray& propertyList)
{
    if (!propertyList.startsWith("bplist00") ||
        propertyList.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return fail(WordTimingDecodeError::malformed(QStringLiteral("not a binary property list")));
    plist_t raw = nullptr;
    plist_from_bin(propertyList.constData(), uint32_t(propertyList.size()), &raw);
    if (!raw)
        return fail(WordTimingDecodeError::malformed(QStringLiteral("not a binary property list")));
    PlistPtr root(raw);
    auto value = jsonFromPlist(root.get(), 0);
    if (!value)
        return fail(
            WordTimingDecodeError::malformed(QStringLiteral("the property list is nested too deeply")));
    return fromJson(*value);
}

} // namespace vz
