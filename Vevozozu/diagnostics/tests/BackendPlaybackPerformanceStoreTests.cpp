// The legacy per-engine profiles: defaults, the starvation flag, fall-back on bad data, removal.

#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;

namespace {

const QString kokoro{EngineIdentifier::tindrel};

BackendPlaybackPerformanceSample sample(bool starved)
{
    BackendPlaybackPerformanceSample s;
    s.didPlaybackStarve = starved;
    s.totalChunks = 4;
    // A whole second in UTC leaves no fraction or time zone to lose in JSON, so a stored profile
    // can be compared with the original.
    s.capturedAt = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);
    return s;
}

struct PerformanceStoreTest : ::testing::Test {
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    BackendPlaybackPerformanceStore store{defaults};

    void put(const QString& backendID, const nlohmann::ordered_json& json)
    {
        // Writes the stored form directly under the prefix and the engine's identifier, so a test
        // can also plant data that does not decode.
        defaults->setData("backendPlaybackProfile." + backendID, QByteArray::fromStdString(json.dump()));
    }
};

TEST_F(PerformanceStoreTest, MissingProfilesAreTheEnginesDefaults)
{
    const auto k = store.profile(kokoro);
    // This engine has defaults of its own, 1.05 and 1.15, both lower than the 1.15 and 1.45 given
    // to an unknown engine below.
    EXPECT_EQ(k.mediumRead.targetStartupBufferedSeconds, 1.05);
    EXPECT_EQ(k.longRead.targetStartupBufferedSeconds, 1.15);
    EXPECT_TRUE(k.mediumRead.recentSamples.isEmpty());
    EXPECT_FALSE(k.legacyStarvationObserved());
    const auto other = store.profile("other");
    EXPECT_EQ(other.mediumRead.targetStartupBufferedSeconds, 1.15);
    EXPECT_EQ(other.longRead.targetStartupBufferedSeconds, 1.45);
    // The store without preferences answers with the same default profile.
    EXPECT_EQ(EphemeralBackendPlaybackPerformanceStore().profile(kokoro), k);
}

TEST_F(PerformanceStoreTest, AStarvedSampleInEitherBucketSetsTheFlag)
{
    // Made for another engine but stored under this one's key, to show that the key decides which
    // profile is returned.
    auto p = BackendPlaybackPerformanceProfile::defaultProfile("someone-else");
    p.mediumRead.recentSamples = {sample(false)};
    p.longRead.recentSamples = {sample(false), sample(true)};
    put(kokoro, p.toJson());
    const auto stored = store.profile(kokoro);
    EXPECT_EQ(stored, p); // returned as stored, its own engine identifier included
    EXPECT_TRUE(stored.legacyStarvationObserved());
    // Medium-read samples come first, then long-read ones: one false, followed by false and true.
    EXPECT_EQ(store.recentStarvationSamples(kokoro), (QList<bool>{false, false, true}));
}

TEST_F(PerformanceStoreTest, UndecodableProfilesFallBackToTheDefault)
{
    auto p = BackendPlaybackPerformanceProfile::defaultProfile(kokoro);
    p.mediumRead.recentSamples = {sample(false)};
    auto withoutStarveKey = p.toJson();
    // A missing flag is tolerated: the sample is kept and counts as not starved.
    withoutStarveKey["mediumRead"]["recentSamples"][0].erase("didPlaybackStarve");
    put(kokoro, withoutStarveKey);
    EXPECT_EQ(store.profile(kokoro).mediumRead.recentSamples.size(), 1);
    EXPECT_FALSE(store.profile(kokoro).legacyStarvationObserved());

    p.longRead.recentSamples = {sample(true)};
    auto badQuality = p.toJson();
    // One bad value in the medium bucket discards the whole profile. The starved long-read sample,
    // valid by itself, goes with it, so the result equals the plain default.
    badQuality["mediumRead"]["recentSamples"][0]["quality"] = "excellent";
    put(kokoro, badQuality);
    EXPECT_EQ(store.profile(kokoro), BackendPlaybackPerformanceProfile::defaultProfile(kokoro));
    defaults->setData("backendPlaybackProfile." + kokoro, "{ not json");
    EXPECT_EQ(store.profile(kokoro), BackendPlaybackPerformanceProfile::defaultProfile(kokoro));
}

TEST_F(PerformanceStoreTest, RemovalTakesOnlyKeysWithTheWholePrefix)
{
    // Two of these keys start with the prefix including its dot. The third differs only in having
    // an "s" where the dot would be, so it tells a whole-prefix match from a looser one.
    for (const QString& key :
         {QString("backendPlaybackProfile." + kokoro), QString("backendPlaybackProfile.unknown"),
          QString("backendPlaybackProfiles"), QString("adaptivePlaybackProfiles.v1")})
        defaults->setData(key, "{}");
    store.removeProfile(kokoro);
    EXPECT_FALSE(defaults->contains("backendPlaybackProfile." + kokoro));
    EXPECT_TRUE(defaults->contains("backendPlaybackProfile.unknown"));
    store.removeAllProfiles();
    // Four keys less the one removed by name and the one removed by prefix leaves two.
    EXPECT_EQ(defaults->keys().size(), 2);
    EXPECT_TRUE(defaults->contains("backendPlaybackProfiles"));
    EXPECT_TRUE(defaults->contains("adaptivePlaybackProfiles.v1"));
}

} // namespace
