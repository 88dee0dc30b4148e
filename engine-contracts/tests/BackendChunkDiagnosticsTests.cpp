#include "engine-contracts/BackendChunkDiagnostics.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using namespace vz;
using json = nlohmann::json;

namespace {

BackendChunkDiagnostics decoded(const json& j)
{
    auto result = BackendChunkDiagnostics::fromJson(j);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().toStdString());
    return result.ok() ? *result : BackendChunkDiagnostics{};
}

BackendChunkDiagnostics everyFieldSet()
{
    BackendChunkDiagnostics d;
    qint64 n = 1;
    BackendChunkDiagnostics::forEachField([&](const char* key, auto member) {
        using V = typename std::remove_reference_t<decltype(d.*member)>::value_type;
        ++n;
        if constexpr (std::is_same_v<V, QString>)
            d.*member = QString::fromLatin1(key);
        else if constexpr (std::is_same_v<V, qint64>)
            d.*member = n * 1000003;
        else if constexpr (std::is_same_v<V, double>)
            d.*member = n + 0.25;
        else if constexpr (std::is_same_v<V, bool>)
            d.*member = n % 2 == 0;
        else if constexpr (std::is_same_v<V, BackendChunkDiagnostics::StageSeconds>)
            d.*member = BackendChunkDiagnostics::StageSeconds{{"decode", 0.5}, {"prefill", 1.25}};
        else
            d.*member =
                ChatterboxNativeChunkMemoryTrace{{1, 2, 3}, {4, 5, std::nullopt}, {7, 8, 9}, std::nullopt};
    });
    return d;
}

} // namespace

TEST(BackendChunkDiagnosticsKeys, EveryKeyIsTheSnakeCaseFieldNameExceptCoreML)
{
    std::vector<std::string> keys;
    BackendChunkDiagnostics::forEachField([&](const char* key, auto) { keys.push_back(key); });
    ASSERT_EQ(keys.size(), 66u);
    EXPECT_EQ(keys.front(), "backend_id");
    EXPECT_EQ(keys[2], "coreml_base_seconds");
    EXPECT_EQ(keys[32], "session_peak_stage");
    EXPECT_EQ(keys[33], "session_max_mlx_peak_mb");
    EXPECT_EQ(keys.back(), "stage_seconds");
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
}

TEST(BackendChunkDiagnosticsJson, EveryFieldRoundTrips)
{
    const auto original = everyFieldSet();
    auto bytes = original.encodedJSON();
    ASSERT_TRUE(bytes.ok());
    auto back = BackendChunkDiagnostics::decodeJSON(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, original);
    EXPECT_EQ(json::parse(bytes->toStdString()).size(), 66u);
}

TEST(BackendChunkDiagnosticsJson, AbsentFieldsAreLeftOutAndEmptyObjectIsAllAbsent)
{
    EXPECT_EQ(*BackendChunkDiagnostics{}.toJson(), json::object());
    EXPECT_EQ(decoded(json::object()), BackendChunkDiagnostics{});

    BackendChunkDiagnostics onlyBackend;
    onlyBackend.backendID = QString(EngineIdentifier::tindrel);
    EXPECT_EQ(*onlyBackend.toJson(), (json{{"backend_id", EngineIdentifier::tindrel.latin1()}}));
}

TEST(BackendChunkDiagnosticsJson, DecodingTable)
{
    struct Case {
        const char* name;
        json input;
        bool decodes;
        std::function<bool(const BackendChunkDiagnostics&)> check;
    };
    const Case cases[] = {
        {"field name as key is ignored",
         {{"backendID", "x"}},
         true,
         [](const auto& d) { return d == BackendChunkDiagnostics{}; }},
        {"null is absent", {{"top_p", nullptr}}, true, [](const auto& d) { return !d.topP; }},
        {"coreml key fills coreMLBaseSeconds",
         {{"coreml_base_seconds", 0.75}},
         true,
         [](const auto& d) { return d.coreMLBaseSeconds == 0.75; }},
        {"core_ml split key is ignored",
         {{"core_ml_base_seconds", 0.75}},
         true,
         [](const auto& d) { return !d.coreMLBaseSeconds; }},
        {"integer into a double field",
         {{"temperature", 1}},
         true,
         [](const auto& d) { return d.temperature == 1.0; }},
        {"whole float into an int64 field",
         {{"worker_index", 3.0}},
         true,
         [](const auto& d) { return d.workerIndex == 3; }},
        {"int64 extremes",
         {{"worker_index", std::numeric_limits<std::int64_t>::min()},
          {"clone_max_new_tokens", std::numeric_limits<std::int64_t>::max()}},
         true,
         [](const auto& d) {
             return d.workerIndex == std::numeric_limits<qint64>::min() &&
                    d.cloneMaxNewTokens == std::numeric_limits<qint64>::max();
         }},
        {"fraction in an int64 field", {{"worker_index", 2.5}}, false, nullptr},
        {"int64 overflow", {{"worker_index", std::numeric_limits<std::uint64_t>::max()}}, false, nullptr},
        {"string in a number field", {{"total_backend_seconds", "1.0"}}, false, nullptr},
        {"number in a string field", {{"backend_id", 1}}, false, nullptr},
        {"number in a bool field", {{"resampled", 1}}, false, nullptr},
        {"stage map with a string", {{"stage_seconds", {{"a", "x"}}}}, false, nullptr},
        {"trace that is not an object", {{"chatterbox_native_memory_trace", 3}}, false, nullptr},
        {"trace without afterWAVWrite",
         {{"chatterbox_native_memory_trace",
           {{"beforeGeneration", {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}}},
            {"afterGeneration", {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}}}}}},
         false,
         nullptr},
        {"snapshot with negative footprint",
         {{"chatterbox_native_memory_trace",
           {{"beforeGeneration",
             {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}, {"processPhysicalFootprintBytes", -1}}},
            {"afterGeneration", {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}}},
            {"afterWAVWrite", {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}}}}}},
         false,
         nullptr},
        {"snapshot without mlxCachedBytes",
         {{"chatterbox_native_memory_trace",
           {{"beforeGeneration", {{"mlxActiveBytes", 1}}},
            {"afterGeneration", {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}}},
            {"afterWAVWrite", {{"mlxActiveBytes", 1}, {"mlxCachedBytes", 2}}}}}},
         false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = BackendChunkDiagnostics::fromJson(c.input);
        ASSERT_EQ(result.ok(), c.decodes);
        if (c.check) {
            EXPECT_TRUE(c.check(*result));
        }
    }
    EXPECT_FALSE(BackendChunkDiagnostics::fromJson(json::array()).ok());
    EXPECT_FALSE(BackendChunkDiagnostics::decodeJSON("{\"backend_id\":").ok());
}

TEST(BackendChunkDiagnosticsJson, TraceOptionalPartsAndLargestFootprint)
{
    const auto largest = std::numeric_limits<quint64>::max();
    BackendChunkDiagnostics d;
    d.chatterboxNativeMemoryTrace =
        ChatterboxNativeChunkMemoryTrace{{1, 2, largest}, {3, 4, 0}, {5, 6, std::nullopt}, std::nullopt};
    auto j = *d.toJson();
    const auto& trace = j["chatterbox_native_memory_trace"];
    EXPECT_FALSE(trace.contains("afterCleanup"));
    EXPECT_FALSE(trace["afterWAVWrite"].contains("processPhysicalFootprintBytes"));
    auto back = BackendChunkDiagnostics::decodeJSON(*d.encodedJSON());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->chatterboxNativeMemoryTrace->beforeGeneration.processPhysicalFootprintBytes, largest);
    EXPECT_EQ(*back, d);
}

TEST(BackendChunkDiagnosticsJson, NonFiniteNumbersFailTheEncoding)
{
    BackendChunkDiagnostics d;
    d.totalBackendSeconds = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(d.encodedJSON().ok());
    BackendChunkDiagnostics stages;
    stages.stageSeconds = BackendChunkDiagnostics::StageSeconds{{"a", std::nan("")}};
    EXPECT_FALSE(stages.toJson().ok());
}

TEST(BackendChunkDiagnostics, UpdatingSessionPeakReplacesOnlyTheNineSessionFields)
{
    const auto full = everyFieldSet();
    const auto cleared =
        full.updatingSessionMLXPeak(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(cleared.sessionPeakStage);
    EXPECT_FALSE(cleared.sessionMaxMLXPeakMB);
    EXPECT_FALSE(cleared.sessionPreparedReferenceReuseHitCount);
    auto restored = cleared.updatingSessionMLXPeak(
        full.sessionMaxMLXPeakMB, full.sessionMaxMLXPeakChunkIndex, full.sessionPeakStage,
        full.sessionMaxCacheHitMLXPeakMB, full.sessionMaxCacheHitMLXPeakChunkIndex,
        full.sessionMaxCacheMissMLXPeakMB, full.sessionMaxCacheMissMLXPeakChunkIndex,
        full.sessionFirstPreparedReferenceReuseChunkIndex, full.sessionPreparedReferenceReuseHitCount);
    EXPECT_EQ(restored, full);
    EXPECT_EQ(full.updatingSessionMLXPeak(1, 2, QStringLiteral("s"), 3, 4, 5, 6, 7, 8),
              full.updatingSessionMLXPeak(1, 2, QStringLiteral("s"), 3, 4, 5, 6, 7, 8));
    const auto stamped = full.updatingSessionMLXPeak(1, 2, QStringLiteral("s"), 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(stamped.sessionPeakStage, QStringLiteral("s"));
    EXPECT_EQ(stamped.sessionMaxCacheMissMLXPeakChunkIndex, 6);
    EXPECT_EQ(stamped.stageSeconds, full.stageSeconds);
}

TEST(BackendChunkDiagnostics, SortedStageTimingSummary)
{
    using S = BackendChunkDiagnostics::StageSeconds;
    const std::pair<std::optional<S>, const char*> cases[] = {
        {std::nullopt, "none"},
        {S{}, "none"},
        {S{{"b", 0.5}, {"a", 1.25}}, "a=1.250s,b=0.500s"},
        {S{{"x", 0.0004}}, "x=0.000s"},
        {S{{"x", -1}}, "x=-1.000s"},
        {S{{"a", 1}, {"B", 2}}, "B=2.000s,a=1.000s"},
    };
    for (const auto& [stages, expected] : cases) {
        BackendChunkDiagnostics d;
        d.stageSeconds = stages;
        EXPECT_EQ(d.sortedStageTimingSummary(), QString::fromLatin1(expected));
    }
}

TEST(BackendChunkDiagnostics, EqualityAndHashIgnoreStageInsertionOrder)
{
    BackendChunkDiagnostics a, b;
    a.stageSeconds.emplace();
    a.stageSeconds->emplace("x", 1.0);
    a.stageSeconds->emplace("y", 2.0);
    b.stageSeconds.emplace();
    b.stageSeconds->emplace("y", 2.0);
    b.stageSeconds->emplace("x", 1.0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.stageSeconds->at("x") = 1.5;
    EXPECT_NE(a, b);
    BackendChunkDiagnostics absent, empty;
    empty.stageSeconds.emplace();
    EXPECT_NE(absent, empty);
    EXPECT_NE(qHash(absent), qHash(empty));
}
