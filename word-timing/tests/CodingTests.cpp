#include "TestSupport.h"
#include "word-timing/detail/WordTimingJson.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

using namespace vz;
using test::cue;
using json = nlohmann::json;

namespace {

void appendBigEndian(QByteArray& data, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        data += char((value >> (8 * i)) & 0xff);
}

// A binary property list around the given objects: header, objects, offset table and trailer.
QByteArray assemblePlist(const std::vector<QByteArray>& objects, quint64 top, int offsetSize,
                         int referenceSize)
{
    QByteArray data("bplist00");
    std::vector<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(quint64(data.size()));
        data += object;
    }
    const quint64 tableOffset = quint64(data.size());
    for (quint64 offset : offsets)
        appendBigEndian(data, offset, offsetSize);
    data += QByteArray(6, '\0');
    data += char(offsetSize);
    data += char(referenceSize);
    appendBigEndian(data, objects.size(), 8);
    appendBigEndian(data, top, 8);
    appendBigEndian(data, tableOffset, 8);
    return data;
}

// A binary property list writer of our own, so the decoder is tested against bytes that did not
// come from the library it uses. Integers are written as 8-byte signed values, as the format does.
class HandBuiltPlist {
public:
    QByteArray build(const json& root)
    {
        m_objects.clear();
        const int top = add(root);
        return assemblePlist(m_objects, quint64(top), 4, 2);
    }

private:
    static void appendMarker(QByteArray& data, int type, size_t count)
    {
        if (count < 15) {
            data += char((type << 4) | int(count));
        } else {
            data += char((type << 4) | 0xf);
            data += char(0x13);
            appendBigEndian(data, count, 8);
        }
    }
    int reserve()
    {
        m_objects.emplace_back();
        return int(m_objects.size()) - 1;
    }

    int add(const json& value)
    {
        const int index = reserve();
        QByteArray object;
        if (value.is_boolean()) {
            object += char(value.get<bool>() ? 0x09 : 0x08);
        } else if (value.is_number_integer()) {
            object += char(0x13);
            appendBigEndian(object, quint64(value.get<qint64>()), 8);
        } else if (value.is_number_float()) {
            object += char(0x23);
            double d = value.get<double>();
            quint64 bits;
            std::memcpy(&bits, &d, 8);
            appendBigEndian(object, bits, 8);
        } else if (value.is_string()) {
            const std::string s = value.get<std::string>();
            const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return quint8(c) < 0x80; });
            if (ascii) {
                appendMarker(object, 0x5, s.size());
                object += QByteArray(s.data(), qsizetype(s.size()));
            } else {
                // Other text goes as UTF-16 big-endian, as property-list writers do.
                const QString text = QString::fromUtf8(s.data(), qsizetype(s.size()));
                appendMarker(object, 0x6, size_t(text.size()));
                for (QChar c : text)
                    appendBigEndian(object, c.unicode(), 2);
            }
        } else if (value.is_array()) {
            std::vector<int> refs;
            for (const json& item : value)
                refs.push_back(add(item));
            appendMarker(object, 0xA, refs.size());
            for (int r : refs)
                appendBigEndian(object, quint64(r), 2);
        } else if (value.is_object()) {
            std::vector<int> keys, values;
            for (auto it = value.begin(); it != value.end(); ++it) {
                keys.push_back(add(it.key()));
                values.push_back(add(it.value()));
            }
            appendMarker(object, 0xD, keys.size());
            for (int r : keys)
                appendBigEndian(object, quint64(r), 2);
            for (int r : values)
                appendBigEndian(object, quint64(r), 2);
        }
        m_objects[size_t(index)] = object;
        return index;
    }

    std::vector<QByteArray> m_objects;
};

json cueJson(qint64 location, qint64 length, qint64 start, qint64 end,
             const char* provenance = "engineNative")
{
    return {{"sourceRange", {{"location", location}, {"length", length}}},
            {"startFrame", start},
            {"endFrame", end},
            {"provenance", provenance}};
}

json timelineJson()
{
    return {{"schemaVersion", 1},
            {"sourceUTF16Length", 9},
            {"sampleRate", 24000.0},
            {"audioFrameCount", 4800},
            {"cues", {cueJson(0, 5, 0, 2000), cueJson(6, 3, 2400, 4800, "pronunciationOverride")}},
            {"supportsPreciseNavigation", false}};
}

using DE = WordTimingDecodeError;
using VE = WordTimingValidationError;

struct DecodeCase {
    const char* name;
    std::function<void(json&)> edit;
    std::optional<VE> validation; // set: refused by validation; unset: malformed
};

const DecodeCase decodeCases[] = {
    {"schemaVersion2", [](json& j) { j["schemaVersion"] = 2; }, VE::unsupportedSchema(2)},
    {"schemaBeforeValidation",
     [](json& j) {
         j["schemaVersion"] = 0;
         j["audioFrameCount"] = 0;
     },
     VE::unsupportedSchema(0)},
    {"firstCueEmpty", [](json& j) { j["cues"][0]["sourceRange"]["length"] = 0; }, VE::invalidSourceRange(0)},
    {"rangeEndOverflows",
     [](json& j) {
         j["cues"][1]["sourceRange"]["location"] = std::numeric_limits<qint64>::max();
         j["cues"][1]["sourceRange"]["length"] = std::numeric_limits<qint64>::max();
     },
     VE::invalidSourceRange(1)},
    {"negativeLocation", [](json& j) { j["cues"][0]["sourceRange"]["location"] = -3; },
     VE::invalidSourceRange(0)},
    {"noCues", [](json& j) { j["cues"] = json::array(); }, VE::emptyTimeline()},
    {"audioPastEnd", [](json& j) { j["cues"][1]["endFrame"] = 4801; }, VE::invalidAudioRange(1)},
    {"missingCues", [](json& j) { j.erase("cues"); }, std::nullopt},
    {"missingSampleRate", [](json& j) { j.erase("sampleRate"); }, std::nullopt},
    {"stringLength", [](json& j) { j["sourceUTF16Length"] = "9"; }, std::nullopt},
    {"unknownProvenance", [](json& j) { j["cues"][0]["provenance"] = "guessed"; }, std::nullopt},
    // U+0000 inside a string or a key, in both string forms: refused, never cut short at the NUL.
    {"provenanceHoldsNul", [](json& j) { j["cues"][0]["provenance"] = std::string("engineNative\0", 13); },
     std::nullopt},
    {"utf16ProvenanceHoldsNul",
     [](json& j) { j["cues"][0]["provenance"] = std::string("engineN\xC3\xA4\0", 10); }, std::nullopt},
    {"keyHoldsNul",
     [](json& j) {
         json& c = j["cues"][0];
         c[std::string("endFrame\0", 9)] = c["endFrame"];
         c.erase("endFrame");
     },
     std::nullopt},
    {"utf16KeyHoldsNul",
     [](json& j) {
         j[std::string("cues\0\xC3\xA4", 7)] = j["cues"];
         j.erase("cues");
     },
     std::nullopt},
    {"flagOfWrongType", [](json& j) { j["supportsPreciseNavigation"] = 1; }, std::nullopt},
    {"missingEndFrame", [](json& j) { j["cues"][0].erase("endFrame"); }, std::nullopt},
};

} // namespace

class TimelineDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(TimelineDecoding, HandBuiltPropertyListAndJsonAgree)
{
    const DecodeCase& c = GetParam();
    json j = timelineJson();
    c.edit(j);
    const auto fromPlist = WordTimingTimeline::decodeValidated(HandBuiltPlist().build(j));
    const auto fromJson = WordTimingTimeline::fromJson(j);
    for (const auto* result : {&fromPlist, &fromJson}) {
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error().validation, c.validation) << result->error().message.toStdString();
        EXPECT_FALSE(result->error().message.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineDecoding, testing::ValuesIn(decodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineCoding, HandBuiltPropertyListDecodes)
{
    auto decoded = WordTimingTimeline::decodeValidated(HandBuiltPlist().build(timelineJson()));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    EXPECT_EQ(*decoded, test::timeline(9, 4800,
                                       {cue(0, 5, 0, 2000),
                                        cue(6, 3, 2400, 4800, WordTimingProvenance::pronunciationOverride)},
                                       false));

    json withoutFlag = timelineJson();
    withoutFlag.erase("supportsPreciseNavigation");
    auto flagged = WordTimingTimeline::decodeValidated(HandBuiltPlist().build(withoutFlag));
    ASSERT_TRUE(flagged.ok());
    EXPECT_TRUE(flagged->supportsPreciseNavigation());

    // An integral sample rate reads as a number.
    json integralRate = timelineJson();
    integralRate["sampleRate"] = 24000;
    EXPECT_TRUE(WordTimingTimeline::decodeValidated(HandBuiltPlist().build(integralRate)).ok());
}

TEST(TimelineCoding, RoundTripsThroughBothForms)
{
    const auto timelines = {
        test::timeline(
            9, 4800, {cue(0, 5, 0, 2000), cue(6, 3, 2400, 4800, WordTimingProvenance::normalizedExpansion)}),
        test::timeline(1, 1, {cue(0, 1, 0, 1)}, false),
        test::timeline(std::numeric_limits<qint64>::max(), 1LL << 40, {cue((1LL << 40), 7, 0, 1LL << 40)}),
    };
    for (const WordTimingTimeline& t : timelines) {
        auto data = t.encoded();
        ASSERT_TRUE(data.ok());
        EXPECT_TRUE(data->startsWith("bplist00"));
        auto back = WordTimingTimeline::decodeValidated(*data);
        ASSERT_TRUE(back.ok()) << back.error().message.toStdString();
        EXPECT_EQ(*back, t);

        const json j = t.toJson();
        EXPECT_TRUE(j.at("supportsPreciseNavigation").is_boolean());
        auto fromJson = WordTimingTimeline::fromJson(json::parse(j.dump()));
        ASSERT_TRUE(fromJson.ok());
        EXPECT_EQ(*fromJson, t);
    }
}

TEST(TimelineCoding, GarbageIsMalformed)
{
    for (const QByteArray& data :
         {QByteArray(), QByteArray("bplist00"), QByteArray("bplist00garbage-bytes-here"),
          QByteArray("<?xml version=\"1.0\"?>")}) {
        auto result = WordTimingTimeline::decodeValidated(data);
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().validation.has_value());
    }
    // A well-formed property list that is not a dictionary.
    auto array = WordTimingTimeline::decodeValidated(HandBuiltPlist().build(json::array({1, 2})));
    ASSERT_FALSE(array.ok());
    EXPECT_FALSE(array.error().validation.has_value());
}

TEST(TimelineCoding, EmbeddedRangeAndCueForms)
{
    const WordTimingCue c = cue(4, 2, 10, 20, WordTimingProvenance::pronunciationOverride);
    EXPECT_EQ(toJson(c.sourceRange), json({{"location", 4}, {"length", 2}}));
    auto back = wordTimingCueFromJson(json::parse(toJson(c).dump()));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, c);
    EXPECT_FALSE(utf16TextRangeFromJson(json({{"location", 4}})).ok());
    EXPECT_FALSE(utf16TextRangeFromJson(json({{"location", 4}, {"length", "2"}})).ok());
}

namespace {

// A property list of 8-byte offsets and 1-byte references over the given objects.
QByteArray rawPlist(const std::vector<QByteArray>& objects, quint64 top = 0, int referenceSize = 1)
{
    return assemblePlist(objects, top, 8, referenceSize);
}

} // namespace

TEST(TimelineCoding, BrokenPropertyListsAreRefusedQuickly)
{
    // Every cut of a real encoding.
    const QByteArray whole = *test::timeline(9, 4800, {cue(0, 5, 0, 2000), cue(6, 3, 2400, 4800)}).encoded();
    for (qsizetype size = 0; size < whole.size(); ++size) {
        auto result = WordTimingTimeline::decodeValidated(whole.left(size));
        ASSERT_FALSE(result.ok()) << "prefix of " << size << " bytes decoded";
        EXPECT_FALSE(result.error().validation.has_value());
    }

    // Thirty arrays each holding the next one twice: a few hundred bytes that expand to 2^29 values.
    std::vector<QByteArray> shared;
    for (int i = 0; i < 29; ++i)
        shared.push_back(QByteArray("\xA2", 1) + char(i + 1) + char(i + 1));
    shared.push_back(QByteArray("\x10\x00", 2));

    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"shared containers", rawPlist(shared)},
        {"array holding itself", rawPlist({QByteArray("\xA1\x00", 2)})},
        {"reference past the objects", rawPlist({QByteArray("\xA1\x05", 2)})},
        {"top object past the objects", rawPlist({QByteArray("\x10\x00", 2)}, 3)},
        {"string longer than the data",
         rawPlist({QByteArray("\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFFxy", 12)})},
        {"dictionary key that is no string",
         rawPlist({QByteArray("\xD1\x01\x01", 3), QByteArray("\x10\x00", 2)})},
        {"lone surrogate", rawPlist({QByteArray("\x61\xD8\x00", 3)})},
        {"reference size of zero", rawPlist({QByteArray("\xA0", 1)}, 0, 0)},
    };
    for (const Case& c : cases) {
        auto result = WordTimingTimeline::decodeValidated(c.data);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_FALSE(result.error().validation.has_value()) << c.name;
        EXPECT_FALSE(result.error().message.isEmpty()) << c.name;
    }
}
