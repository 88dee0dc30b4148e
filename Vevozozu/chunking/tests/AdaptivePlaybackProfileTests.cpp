#include "Vevozozu/chunking/AdaptivePlaybackProfile.h"
#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

using namespace vz;
using Role = AdaptivePlaybackRole;

namespace {

AdaptivePlaybackObservation obs(qint64 length, double synthesis, double audio, qint64 concurrency = 1,
                                bool cold = false, Role role = Role::sustained)
{
    return {length, role, synthesis, audio, concurrency, cold, std::nullopt};
}

} // namespace

TEST(AdaptivePlaybackProfile, RatesFoldOnlyUsableWarmObservations)
{
    struct Case {
        AdaptivePlaybackObservation o;
        bool folds;
    } cases[] = {
        {obs(59, 1, 2), false},  {obs(60, 1, 2), true},   {obs(400, 1, 2, 1, true), false},
        {obs(100, 1, 0), false}, {obs(100, 0, 2), false},
    };
    for (const auto& c : cases) {
        AdaptivePlaybackProfile p;
        p.add(c.o);
        EXPECT_EQ(p.observations.size(), 1);
        EXPECT_EQ(p.concurrencyRates.size(), c.folds ? 1 : 0) << c.o.textLength;
    }
}

TEST(AdaptivePlaybackProfile, RunningMeanWeightsAndSaturation)
{
    AdaptivePlaybackProfile p;
    p.add(obs(100, 1, 1));             // x = 0
    p.add(obs(100, std::exp(1.0), 1)); // halfway to 1
    EXPECT_DOUBLE_EQ(p.concurrencyRates[0].meanLogRealTimeFactor, 0.5);
    for (int i = 0; i < 6; ++i)
        p.add(obs(100, 1, 1));
    const double before = p.concurrencyRates[0].meanLogRealTimeFactor;
    p.add(obs(100, std::exp(2.0), 1)); // ninth sample: weight 0.12
    EXPECT_NEAR(p.concurrencyRates[0].meanLogRealTimeFactor, before + 0.12 * (2.0 - before), 1e-12);
    p.concurrencyRates[0].sampleCount = 1000;
    p.add(obs(100, 1, 1));
    EXPECT_EQ(p.concurrencyRates[0].sampleCount, 1000);

    AdaptivePlaybackProfile levels;
    levels.add(obs(100, 1, 1, 1));
    levels.add(obs(100, 1, 1, 3));
    levels.add(obs(100, 1, 1, 2));
    ASSERT_EQ(levels.concurrencyRates.size(), 3);
    EXPECT_EQ(levels.concurrencyRates[1].concurrency, 2);
}

TEST(AdaptivePlaybackProfile, BucketsDropTheirOldestOnly)
{
    AdaptivePlaybackProfile p;
    p.add(obs(100, 1, 1, 1, false, Role::kickoff));
    for (int i = 0; i < 13; ++i)
        p.add(obs(100 + i, 1, 1, 1, true));
    EXPECT_EQ(p.observations.size(), 13);
    EXPECT_EQ(p.observations[0].role, Role::kickoff);
    EXPECT_EQ(p.observations[1].textLength, 101); // the first cold one is gone
    for (int i = 0; i < 49; ++i)
        p.add(obs(1000 + i, 1, 1));
    qsizetype sustained = std::count_if(p.observations.begin(), p.observations.end(),
                                        [](const auto& o) { return !o.cold && o.role == Role::sustained; });
    EXPECT_EQ(sustained, 48);
    EXPECT_EQ(p.observations.back().textLength, 1048);
    EXPECT_FALSE(std::any_of(p.observations.begin(), p.observations.end(),
                             [](const auto& o) { return o.textLength == 1000; }));
}

TEST(AdaptivePlaybackProfile, StarvationsAndCleanSessions)
{
    AdaptivePlaybackProfile p;
    const double expected[] = {0.95, 1.7, 2.45, 3.2, 3.95, 4.0, 4.0};
    for (double e : expected) {
        p.cleanSessions = 3;
        p.apply(AdaptivePlaybackProfileEvent::starvation());
        EXPECT_NEAR(p.cautionSeconds, e, 1e-12);
        EXPECT_EQ(p.cleanSessions, 0);
    }
    EXPECT_EQ(p.recentStarvations, 7);
    p.apply(AdaptivePlaybackProfileEvent::starvation());
    p.apply(AdaptivePlaybackProfileEvent::starvation());
    EXPECT_EQ(p.recentStarvations, 8);
    p.apply(AdaptivePlaybackProfileEvent::cleanSession());
    EXPECT_NEAR(p.cautionSeconds, 2.245, 1e-12);
    EXPECT_EQ(p.recentStarvations, 7);
    for (int i = 0; i < 25; ++i)
        p.apply(AdaptivePlaybackProfileEvent::cleanSession());
    EXPECT_EQ(p.cleanSessions, 20);
    EXPECT_EQ(p.recentStarvations, 0);
}

TEST(AdaptivePlaybackProfile, SanitisingBoundsEveryField)
{
    for (auto [caution, expected] : {std::pair{NAN, 0.2}, {0.05, 0.1}, {9.0, 4.0}, {1.5, 1.5}}) {
        AdaptivePlaybackProfile p;
        p.cautionSeconds = caution;
        EXPECT_EQ(p.sanitized().cautionSeconds, expected);
    }
    AdaptivePlaybackProfile p;
    p.concurrencyRates = {{1, 3, 0.1}, {1, 5, 0.2}, {2, 4, 10.0}, {3, 0, 0.1}, {4, 9, 0.1}};
    auto ok = obs(100, 1, 1);
    ok.logResidual = 10;
    auto bad = ok;
    bad.logResidual = 10.5;
    p.observations = {ok, bad, obs(0, 1, 1), obs(100, 121, 1), obs(100, 1, 0.001), obs(100, 1, 1, 4)};
    p.recentStarvations = -3;
    p.cleanSessions = 99;
    const auto s = p.sanitized();
    EXPECT_EQ(s.concurrencyRates, (QList<AdaptivePlaybackConcurrencyRate>{{1, 3, 0.1}}));
    EXPECT_EQ(s.observations, QList<AdaptivePlaybackObservation>{ok});
    EXPECT_EQ(s.recentStarvations, 0);
    EXPECT_EQ(s.cleanSessions, 20);
}

TEST(AdaptivePlaybackProfile, Summary)
{
    const AdaptivePlaybackProfileSummary none(QList<AdaptivePlaybackProfile>{});
    EXPECT_EQ(none.cautionSeconds, 0.2);
    EXPECT_EQ(none.profileCount, 0);
    EXPECT_TRUE(none.measuredConcurrencyLevels.isEmpty());

    AdaptivePlaybackProfile a, b;
    a.observations = {obs(100, 1, 1, 1, true), obs(100, 1, 1, 1, false, Role::kickoff)};
    a.concurrencyRates = {{2, 3, 0}, {1, 2, 0}};
    a.cautionSeconds = 0.9;
    b.observations = {obs(100, 1, 1, 1, false, Role::recovery), obs(100, 1, 1)};
    b.concurrencyRates = {{2, 7, 0}, {3, 3, 0}};
    b.recentStarvations = 2;
    const AdaptivePlaybackProfileSummary s({a, b});
    EXPECT_EQ(s.profileCount, 2);
    EXPECT_EQ(s.coldObservationCount, 1);
    EXPECT_EQ(s.kickoffObservationCount, 1);
    EXPECT_EQ(s.recoveryObservationCount, 1);
    EXPECT_EQ(s.sustainedObservationCount, 1);
    EXPECT_EQ(s.cautionSeconds, 0.9);
    EXPECT_EQ(s.recentStarvations, 2);
    EXPECT_EQ(s.measuredConcurrencyLevels, (QList<qint64>{2, 3}));
    EXPECT_FALSE(s.initialWorkerCountWasMeasured);
}

TEST(AdaptivePlaybackProfile, StrictJson)
{
    AdaptivePlaybackProfile p;
    auto o = obs(123, 0.1 + 0.2, 1.0 / 3.0, 2);
    o.logResidual = -0.1234567890123456789;
    p.observations = {o, obs(60, 1, 2, 1, true, Role::kickoff)};
    p.concurrencyRates = {{2, 4, std::log(0.3)}};
    p.cautionSeconds = 0.95;
    const auto text = toJson(p).dump();
    const auto back = profileFromJson(nlohmann::json::parse(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_EQ(text.find("null"), std::string::npos);

    auto j = toJson(p);
    j["observations"][1].erase("logResidual");
    EXPECT_TRUE(profileFromJson(j));
    j["observations"][1]["logResidual"] = nullptr;
    EXPECT_TRUE(profileFromJson(j));
    auto badRole = toJson(p);
    badRole["observations"][0]["role"] = "Kickoff";
    EXPECT_FALSE(profileFromJson(badRole));
    auto missing = toJson(p);
    missing.erase("cleanSessions");
    EXPECT_FALSE(profileFromJson(missing));
    auto wrongType = toJson(p);
    wrongType["concurrencyRates"][0]["sampleCount"] = "4";
    EXPECT_FALSE(profileFromJson(wrongType));
    auto fractional = toJson(p);
    fractional["version"] = 2.5;
    EXPECT_FALSE(profileFromJson(fractional));

    AdaptivePlaybackProfile poisoned;
    poisoned.cautionSeconds = NAN;
    EXPECT_FALSE(isFiniteJson(toJson(poisoned)));
    EXPECT_TRUE(isFiniteJson(toJson(p)));
}

// The store behaves the same with preferences and in memory.
class AdaptivePlaybackProfileStoreTest : public testing::TestWithParam<bool> {
protected:
    std::shared_ptr<InMemoryPreferenceStore> prefs = std::make_shared<InMemoryPreferenceStore>();
    AdaptivePlaybackProfileStore store{GetParam() ? prefs : nullptr};
    bool persistent() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Modes, AdaptivePlaybackProfileStoreTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Preferences" : "InMemory"; });

TEST_P(AdaptivePlaybackProfileStoreTest, FreshReadWritesNothing)
{
    const auto p = store.profile(QStringLiteral("tindrel|af_heart|1.00|rev|machine"), false);
    EXPECT_EQ(p, AdaptivePlaybackProfile::fresh());
    EXPECT_TRUE(store.loadEntries().isEmpty());
    if (persistent()) {
        EXPECT_FALSE(prefs->contains(AdaptivePlaybackProfileStore::defaultsKey));
    }
}

TEST_P(AdaptivePlaybackProfileStoreTest, KeysAreHashedAndReadsTouch)
{
    const QString a = QStringLiteral("tindrel|a"), b = QStringLiteral("tindrel|b");
    store.record({AdaptivePlaybackProfileEvent::starvation()}, a);
    store.record({AdaptivePlaybackProfileEvent::cleanSession()}, b);
    auto entries = store.loadEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].keyHash, AdaptivePlaybackProfileStore::keyHash(b));
    EXPECT_EQ(entries[0].keyHash.size(), 64);
    EXPECT_EQ(entries[0].backendID, QString(EngineIdentifier::tindrel));
    EXPECT_EQ(AdaptivePlaybackProfileStore::keyHash(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    if (persistent()) {
        EXPECT_FALSE(prefs->dataValue(AdaptivePlaybackProfileStore::defaultsKey)->contains("tindrel|a"));
    }

    EXPECT_NEAR(store.profile(a, false).cautionSeconds, 0.95, 1e-12);
    entries = store.loadEntries();
    const auto touched = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
        return e.keyHash == AdaptivePlaybackProfileStore::keyHash(a);
    });
    EXPECT_EQ(touched->lastAccess, 3u);
}

TEST_P(AdaptivePlaybackProfileStoreTest, EvictsTheLeastRecentlyUsedBeyond32)
{
    for (int i = 0; i < 32; ++i)
        store.record({AdaptivePlaybackProfileEvent::cleanSession()}, QStringLiteral("e|%1").arg(i));
    (void)store.profile(QStringLiteral("e|0"), false); // key 0 becomes the newest
    store.record({AdaptivePlaybackProfileEvent::cleanSession()}, QStringLiteral("e|new"));
    const auto entries = store.loadEntries();
    ASSERT_EQ(entries.size(), 32);
    auto has = [&](const QString& key) {
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.keyHash == AdaptivePlaybackProfileStore::keyHash(key);
        });
    };
    EXPECT_TRUE(has(QStringLiteral("e|0")));
    EXPECT_FALSE(has(QStringLiteral("e|1")));
    EXPECT_TRUE(has(QStringLiteral("e|new")));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& x, const auto& y) { return x.lastAccess > y.lastAccess; }));
}

TEST_P(AdaptivePlaybackProfileStoreTest, RecordAndReset)
{
    store.record({}, QStringLiteral("x|1"));
    EXPECT_TRUE(store.loadEntries().isEmpty());
    store.record({AdaptivePlaybackProfileEvent::starvation()}, QStringLiteral("x|1"));
    store.record({AdaptivePlaybackProfileEvent::starvation()}, QStringLiteral("x|2"));
    store.record({AdaptivePlaybackProfileEvent::starvation()}, QStringLiteral("plain"));
    EXPECT_EQ(store.summary(QStringLiteral("x")).profileCount, 2);
    EXPECT_EQ(store.summary(QStringLiteral("plain")).profileCount, 1);
    const qint64 before = store.resetGeneration(QStringLiteral("x"));
    store.reset(QStringLiteral("x"));
    EXPECT_EQ(store.summary(QStringLiteral("x")).profileCount, 0);
    EXPECT_EQ(store.summary(QStringLiteral("plain")).profileCount, 1);
    EXPECT_EQ(store.resetGeneration(QStringLiteral("x")), before + 1);
    EXPECT_EQ(store.resetGeneration(QStringLiteral("plain")), 0);
    // A reset engine is never migrated again.
    EXPECT_EQ(store.profile(QStringLiteral("x|1"), true), AdaptivePlaybackProfile::fresh());
}

TEST_P(AdaptivePlaybackProfileStoreTest, LegacyStarvationMigratesOncePerEngine)
{
    const QString key = QStringLiteral("tindrel|v|1.00|r|m");
    auto p = store.profile(key, true);
    EXPECT_NEAR(p.cautionSeconds, 0.95, 1e-12);
    EXPECT_EQ(p.recentStarvations, 1);
    EXPECT_EQ(p.cleanSessions, 0);
    EXPECT_EQ(store.profile(key, true), p);
    EXPECT_EQ(store.profile(QStringLiteral("tindrel|other"), true), AdaptivePlaybackProfile::fresh());
    EXPECT_EQ(store.profile(QStringLiteral("engine2|x"), false), AdaptivePlaybackProfile::fresh());
    EXPECT_EQ(store.profile(QStringLiteral("engine2|x"), true), AdaptivePlaybackProfile::fresh());
    if (persistent()) {
        EXPECT_EQ(prefs->stringListValue(AdaptivePlaybackProfileStore::migrationKey),
                  (QStringList{"engine2", EngineIdentifier::tindrel}));
    }
}

TEST_P(AdaptivePlaybackProfileStoreTest, ResetAllKeepsMigrationMarks)
{
    store.record({AdaptivePlaybackProfileEvent::starvation()}, QStringLiteral("b|1"));
    (void)store.profile(QStringLiteral("a|1"), false);
    if (persistent())
        prefs->setBool(AdaptivePlaybackProfileStore::obsoleteMigrationKey, true);
    store.resetAll();
    EXPECT_TRUE(store.loadEntries().isEmpty());
    EXPECT_EQ(store.resetGeneration(QStringLiteral("a")), 1);
    EXPECT_EQ(store.resetGeneration(QStringLiteral("zzz")), 1);
    EXPECT_EQ(store.profile(QStringLiteral("b|1"), true), AdaptivePlaybackProfile::fresh());
    if (persistent()) {
        EXPECT_FALSE(prefs->contains(AdaptivePlaybackProfileStore::defaultsKey));
        EXPECT_FALSE(prefs->contains(AdaptivePlaybackProfileStore::obsoleteMigrationKey));
        EXPECT_EQ(prefs->stringListValue(AdaptivePlaybackProfileStore::migrationKey),
                  (QStringList{"a", "b"}));
    }
}

TEST(AdaptivePlaybackProfileStore, DamagedValuesCountAsEmptyAndAreReplaced)
{
    auto prefs = std::make_shared<InMemoryPreferenceStore>();
    AdaptivePlaybackProfileStore store(prefs);
    for (const QByteArray& bad :
         {QByteArray("{not json"), QByteArray("[{\"keyHash\":\"x\"}]"), QByteArray("{}")}) {
        prefs->setData(AdaptivePlaybackProfileStore::defaultsKey, bad);
        EXPECT_EQ(store.profile(QStringLiteral("k|1"), false), AdaptivePlaybackProfile::fresh());
    }
    prefs->setString(AdaptivePlaybackProfileStore::defaultsKey, QStringLiteral("text, not data"));
    store.record({AdaptivePlaybackProfileEvent::starvation()}, QStringLiteral("k|1"));
    EXPECT_EQ(store.loadEntries().size(), 1);

    // A stored profile of another version is deleted on its first read; out-of-range values are repaired.
    auto entries =
        nlohmann::json::parse(prefs->dataValue(AdaptivePlaybackProfileStore::defaultsKey)->toStdString());
    entries[0]["profile"]["cautionSeconds"] = 40.0;
    auto old = entries[0];
    old["keyHash"] = AdaptivePlaybackProfileStore::keyHash(QStringLiteral("k|old")).toStdString();
    old["profile"]["version"] = 1;
    entries.push_back(old);
    prefs->setData(AdaptivePlaybackProfileStore::defaultsKey, QByteArray::fromStdString(entries.dump()));
    EXPECT_EQ(store.profile(QStringLiteral("k|1"), false).cautionSeconds, 4.0);
    EXPECT_EQ(store.profile(QStringLiteral("k|old"), false), AdaptivePlaybackProfile::fresh());
    EXPECT_EQ(store.loadEntries().size(), 1);
}
