#include "Vevozozu/runtime-lifecycle/RuntimeUnloadPreferences.h"
#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"

#include "platform/preferences/InMemoryPreferenceStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

using namespace vz;

namespace {

namespace Keys = RuntimeUnloadPreferenceKeys;

TEST(TindrelSpeechSettingsTest, JsonHasOnlySpeed)
{
    EXPECT_EQ(TindrelSpeechSettings(1.5).toJson().dump(), R"({"speed":1.5})");
    EXPECT_FALSE(TindrelSpeechSettings::fromJson(nlohmann::json::parse(R"({"speedMultiplier":1.5})")));
    EXPECT_EQ(TindrelSpeechSettings::fromJson(nlohmann::json::parse(R"({"speed":0.75})"))->speedMultiplier(),
              0.75);
    const EngineSpeechSpeedSettings& asInterface = TindrelSpeechSettings(1);
    EXPECT_EQ(asInterface.speedMultiplierRange().clamped(3.0), 2.0);
}

TEST(RuntimeUnloadPreferencesTest, IdleLoadAndSave)
{
    InMemoryPreferenceStore store;
    EXPECT_EQ(IdleRuntimeUnloadPreference::load(store), IdleRuntimeUnloadPreference::afterMinutes(15));
    EXPECT_EQ(MemoryPressureRuntimeUnloadPreferences::load(store),
              MemoryPressureRuntimeUnloadPreference::automatic);
    EXPECT_FALSE(IdleRuntimeUnloadPreference::loadDebugOverlayOrigin(store));

    struct Case {
        QString mode;
        std::optional<PreferenceValue> minutes;
        IdleRuntimeUnloadPreference expected;
    } cases[] = {
        {"afterMinutes", std::nullopt, IdleRuntimeUnloadPreference::afterMinutes(15)},
        {"afterMinutes", PreferenceValue(qint64(-3)), IdleRuntimeUnloadPreference::afterMinutes(0)},
        {"afterMinutes", PreferenceValue(qint64(30)), IdleRuntimeUnloadPreference::afterMinutes(30)},
        {"afterMinutes", PreferenceValue(std::numeric_limits<qint64>::max()),
         IdleRuntimeUnloadPreference::afterMinutes(IdleRuntimeUnloadPreference::maximumMinutes)},
        {"never", PreferenceValue(qint64(30)), IdleRuntimeUnloadPreference::never()},
        {"Never", std::nullopt, IdleRuntimeUnloadPreference::afterMinutes(15)},
        {"15", std::nullopt, IdleRuntimeUnloadPreference::afterMinutes(15)},
    };
    for (const auto& c : cases) {
        InMemoryPreferenceStore s;
        s.setString(Keys::idleMode, c.mode);
        if (c.minutes)
            s.setValue(Keys::idleMinutes, *c.minutes);
        EXPECT_EQ(IdleRuntimeUnloadPreference::load(s), c.expected) << c.mode.toStdString();
    }

    IdleRuntimeUnloadPreference::afterMinutes(30).save(store);
    IdleRuntimeUnloadPreference::never().save(store);
    EXPECT_FALSE(store.contains(Keys::idleMinutes));
    IdleRuntimeUnloadPreference{IdleRuntimeUnloadPreference::Kind::afterMinutes, -5}.save(store);
    EXPECT_EQ(store.integerValue(Keys::idleMinutes), 0);
    // The largest delay still fits a signed 64-bit number of seconds.
    EXPECT_GT(IdleRuntimeUnloadPreference::afterMinutes(std::numeric_limits<qint64>::max()).delaySeconds(),
              0);
}

TEST(RuntimeUnloadPreferencesTest, PressureModeAndPanelOrigin)
{
    InMemoryPreferenceStore store;
    store.setString(Keys::memoryPressureMode, "disabled");
    EXPECT_EQ(MemoryPressureRuntimeUnloadPreferences::load(store),
              MemoryPressureRuntimeUnloadPreference::automatic);
    store.setInteger(Keys::memoryPressureMinutes, 3);
    store.setInteger(Keys::memoryPressureSeconds, 4);
    MemoryPressureRuntimeUnloadPreferences::save(MemoryPressureRuntimeUnloadPreference::off, store);
    EXPECT_EQ(MemoryPressureRuntimeUnloadPreferences::load(store),
              MemoryPressureRuntimeUnloadPreference::off);
    EXPECT_FALSE(store.contains(Keys::memoryPressureMinutes));
    EXPECT_FALSE(store.contains(Keys::memoryPressureSeconds));

    store.setDouble(Keys::debugOverlayOriginX, 12.5);
    EXPECT_FALSE(IdleRuntimeUnloadPreference::loadDebugOverlayOrigin(store));
    store.setDouble(Keys::debugOverlayOriginY, 40);
    EXPECT_EQ(IdleRuntimeUnloadPreference::loadDebugOverlayOrigin(store), QPointF(12.5, 40));
    store.setDouble(Keys::debugOverlayOriginY, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(IdleRuntimeUnloadPreference::loadDebugOverlayOrigin(store));
}

} // namespace
