#include "word-timing/WordTimingAnomalyDiagnostic.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;
using json = nlohmann::json;
using Reason = WordTimingAttemptDiagnostic::Reason;

namespace {

WordTimingTimingChunkDiagnostic chunk(std::vector<qint64> durations)
{
    return {{1, 2, 3}, std::move(durations), 0, 4800, 10, 20};
}

WordTimingAnomalyDiagnostic sampleRecord()
{
    WordTimingAnomalyDiagnostic record;
    record.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    record.detectedAt = QDateTime::fromMSecsSinceEpoch(1765843200123, Qt::UTC);
    record.voiceID = QStringLiteral("af_heart");
    record.speed = 1.1f;
    record.sampleRate = 24000;
    record.sourceUTF16Length = 42;
    record.textFingerprint =
        QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    record.attempts = {
        {Reason::implausibleCoverage, std::nullopt, {chunk({3, 1}), chunk({})}, 4800, 2, 300},
        {Reason::mapperRejected, QStringLiteral("emptyTimeline"), {}, 0, std::nullopt, std::nullopt},
    };
    record.recovered = true;
    return record;
}

} // namespace

TEST(WordTimingAnomalyDiagnostic, DerivedDurationValues)
{
    WordTimingAttemptDiagnostic attempt{
        Reason::implausibleDurationCoverage, {}, {chunk({3, 1}), chunk({}), chunk({5})}, 0};
    EXPECT_EQ(attempt.durationFrameSum(), 9);
    EXPECT_EQ(attempt.durationFrameCount(), 3);
    EXPECT_EQ(attempt.durationFrameMinimum(), 1);
    EXPECT_EQ(attempt.durationFrameMaximum(), 5);
    EXPECT_EQ(attempt.timingChunks[1].durationFrameSum(), 0);
    EXPECT_EQ(attempt.timingChunks[1].durationFrameMinimum(), std::nullopt);
    EXPECT_EQ(attempt.timingChunks[1].durationFrameMaximum(), std::nullopt);

    WordTimingAttemptDiagnostic empty{Reason::mapperRejected};
    EXPECT_EQ(empty.durationFrameSum(), 0);
    EXPECT_EQ(empty.durationFrameCount(), 0);
    EXPECT_EQ(empty.durationFrameMinimum(), std::nullopt);
    EXPECT_EQ(empty.durationFrameMaximum(), std::nullopt);
}

TEST(WordTimingAnomalyDiagnostic, RoundTripsThroughJson)
{
    const auto record = sampleRecord();
    auto bytes = record.encodedJSON();
    ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
    EXPECT_FALSE(bytes->contains('\n'));
    const json j = json::parse(bytes->toStdString());
    EXPECT_EQ(j.at("id"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_DOUBLE_EQ(j.at("detectedAt").get<double>(), 1765843200.123 - 978307200);
    auto back = WordTimingAnomalyDiagnostic::decodeJSON(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, record);

    auto other = record;
    other.id = QUuid::createUuid();
    EXPECT_NE(other, record);
}

TEST(WordTimingAnomalyDiagnostic, AbsentOptionalsAreLeftOut)
{
    WordTimingAttemptDiagnostic attempt{Reason::implausibleDurationCoverage, std::nullopt, {}, 480};
    const json j = toJson(attempt);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"reason", "sampleCount", "timingChunks"}));
    EXPECT_EQ(j.at("reason"), "implausibleDurationCoverage");
}

TEST(WordTimingAnomalyDiagnostic, ReadingAttempts)
{
    const json base = {{"reason", "implausibleCoverage"},
                       {"timingChunks", json::array()},
                       {"sampleCount", 10},
                       {"cueCount", nullptr},
                       {"lastCueEndFrame", 5},
                       {"unknownKey", "ignored"}};
    auto read = attemptDiagnosticFromJson(base);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->cueCount, std::nullopt);
    EXPECT_EQ(read->lastCueEndFrame, 5);
    EXPECT_EQ(read->mapperError, std::nullopt);

    const std::vector<std::function<void(json&)>> broken = {
        [](json& j) { j.erase("sampleCount"); },
        [](json& j) { j["reason"] = "somethingElse"; },
        [](json& j) { j["sampleCount"] = 1.5; },
        [](json& j) { j["timingChunks"] = json::array({json::object()}); },
        [](json& j) { j["mapperError"] = 3; },
    };
    for (const auto& edit : broken) {
        json j = base;
        edit(j);
        EXPECT_FALSE(attemptDiagnosticFromJson(j).ok()) << j.dump();
    }
    EXPECT_EQ(WordTimingAttemptDiagnostic::reasonFromText(QStringLiteral("mapperRejected")),
              Reason::mapperRejected);
    EXPECT_EQ(WordTimingAttemptDiagnostic::reasonFromText(QStringLiteral("MapperRejected")), std::nullopt);
}

TEST(WordTimingAnomalyDiagnostic, FailuresOfTheWholeRecord)
{
    auto record = sampleRecord();
    record.speed = std::nanf("");
    EXPECT_FALSE(record.encodedJSON().ok());
    record = sampleRecord();
    record.sampleRate = INFINITY;
    EXPECT_FALSE(record.encodedJSON().ok());

    const json good = json::parse(sampleRecord().encodedJSON()->toStdString());
    for (const char* key : {"id", "detectedAt", "voiceID", "speed", "sampleRate", "sourceUTF16Length",
                            "textFingerprint", "attempts", "recovered"}) {
        json j = good;
        j.erase(key);
        EXPECT_FALSE(anomalyDiagnosticFromJson(j).ok()) << key;
    }
    json badId = good;
    badId["id"] = "not-a-uuid";
    EXPECT_FALSE(anomalyDiagnosticFromJson(badId).ok());
    EXPECT_FALSE(WordTimingAnomalyDiagnostic::decodeJSON("{not json").ok());
}
