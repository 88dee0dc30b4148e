#include "TestSupport.h"
#include "word-timing/detail/WordTimingJson.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

using namespace vz;
using test::cue;
using json = nlohmann::json;

namespace {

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

TEST_P(TimelineDecoding, TextAndValueAgree)
{
    const DecodeCase& c = GetParam();
    json j = timelineJson();
    c.edit(j);
    const auto fromText = WordTimingTimeline::decodeJSON(QByteArray::fromStdString(j.dump()));
    const auto fromJson = WordTimingTimeline::fromJson(j);
    for (const auto* result : {&fromText, &fromJson}) {
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error().validation, c.validation) << result->error().message.toStdString();
        EXPECT_FALSE(result->error().message.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineDecoding, testing::ValuesIn(decodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineCoding, TextDecodes)
{
    const auto decode = [](const json& j) {
        return WordTimingTimeline::decodeJSON(QByteArray::fromStdString(j.dump()));
    };
    auto decoded = decode(timelineJson());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    EXPECT_EQ(*decoded, test::timeline(9, 4800,
                                       {cue(0, 5, 0, 2000),
                                        cue(6, 3, 2400, 4800, WordTimingProvenance::pronunciationOverride)},
                                       false));

    json withoutFlag = timelineJson();
    withoutFlag.erase("supportsPreciseNavigation");
    auto flagged = decode(withoutFlag);
    ASSERT_TRUE(flagged.ok());
    EXPECT_TRUE(flagged->supportsPreciseNavigation());

    // An integral sample rate reads as a number.
    json integralRate = timelineJson();
    integralRate["sampleRate"] = 24000;
    EXPECT_TRUE(decode(integralRate).ok());
}

TEST(TimelineCoding, RoundTripsThroughBothForms)
{
    const auto timelines = {
        test::timeline(
            9, 4800, {cue(0, 5, 0, 2000), cue(6, 3, 2400, 4800, WordTimingProvenance::normalizedExpansion)}),
        test::timeline(1, 1, {cue(0, 1, 0, 1)}, false),
        test::timeline(std::numeric_limits<qint64>::max(), 1LL << 40, {cue((1LL << 40), 7, 0, 1LL << 40)}),
        // A rate that is no integer keeps every digit.
        WordTimingTimeline::create(5, 24000.4, 24000, {cue(0, 5, 0, 24000)}).value(),
    };
    for (const WordTimingTimeline& t : timelines) {
        auto back = WordTimingTimeline::decodeJSON(t.encodedJSON());
        ASSERT_TRUE(back.ok()) << back.error().message.toStdString();
        EXPECT_EQ(*back, t);

        const json j = t.toJson();
        EXPECT_TRUE(j.at("supportsPreciseNavigation").is_boolean());
        auto fromJson = WordTimingTimeline::fromJson(json::parse(j.dump()));
        ASSERT_TRUE(fromJson.ok());
        EXPECT_EQ(*fromJson, t);
    }
}

// Whatever the service sends, the answer is a timeline or a malformed error, quickly.
TEST(TimelineCoding, BrokenTextIsMalformed)
{
    const QByteArray whole =
        test::timeline(9, 4800, {cue(0, 5, 0, 2000), cue(6, 3, 2400, 4800)}).encodedJSON();
    std::vector<std::pair<std::string, QByteArray>> cases = {
        {"empty", QByteArray()},
        // The form an older service wrote.
        {"binary property list", QByteArray("bplist00\xd6\x01\x02\x03\x04\x05\x06", 15)},
        {"xml", QByteArray("<?xml version=\"1.0\"?>")},
        {"array", QByteArray("[1, 2]")},
        {"trailing bytes", whole + "x"},
        {"invalid UTF-8", QByteArray("{\"cues\": \"\xff\"}")},
        {"nested a million deep", QByteArray(1'000'000, '[') + QByteArray(1'000'000, ']')},
        {"valid but larger than the bound",
         whole + QByteArray(WordTimingTimeline::maximumEncodedJSONBytes, ' ')},
    };
    for (qsizetype size = 1; size < whole.size(); ++size)
        cases.push_back({"prefix of " + std::to_string(size), whole.left(size)});
    for (const auto& [name, data] : cases) {
        auto result = WordTimingTimeline::decodeJSON(data);
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_FALSE(result.error().validation.has_value()) << name;
        EXPECT_FALSE(result.error().message.isEmpty()) << name;
    }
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
