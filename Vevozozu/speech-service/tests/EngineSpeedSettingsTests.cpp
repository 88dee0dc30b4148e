/*
 * Checks how EngineSpeedSettings reads, limits, stores and announces the speeds of two engines
 * whose ranges differ: 0.5 to 2.0 for Kokoro and 0.7 to 1.3 for Supertonic. Both tests are tables
 * that give one input to both engines, so a row shows where the ranges part. A new in-memory store
 * for each row keeps the rows independent.
 */
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace vz;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A stored value outside a range moves to the nearest bound: 2.5 gives 2.0 and 1.3. Text or data
// that is no number ends at the lower bound, as a 0 would, while an absent value gives 1.0. For
// NaN and infinity the engines differ: Kokoro falls back to 1.0, Supertonic goes to one of its
// bounds.
TEST(EngineSpeedSettings, StartsFromTheStoredValues)
{
    struct Case {
        const char* name;
        std::optional<PreferenceValue> stored;
        double kokoro;
        double supertonic;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 1.0, 1.0},
        {"below both ranges", PreferenceValue(0.3), 0.5, 0.7},
        {"Kokoro's lower bound", PreferenceValue(0.5), 0.5, 0.7},
        {"inside both", PreferenceValue(1.2), 1.2, 1.2},
        {"Kokoro's upper bound", PreferenceValue(2.0), 2.0, 1.3},
        {"above both", PreferenceValue(2.5), 2.0, 1.3},
        {"integer", PreferenceValue(qint64(1)), 1.0, 1.0},
        {"numeric string", PreferenceValue(QStringLiteral("1.25")), 1.25, 1.25},
        {"other string", PreferenceValue(QStringLiteral("fast")), 0.5, 0.7},
        {"boolean", PreferenceValue(true), 1.0, 1.0},
        {"data", PreferenceValue(QByteArray("x")), 0.5, 0.7},
        {"not a number", PreferenceValue(nan), 1.0, 0.7},
        {"infinite", PreferenceValue(infinity), 1.0, 1.3},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<InMemoryPreferenceStore>();
        // An absent value leaves both keys unset, which is a case of its own.
        if (c.stored) {
            store->setValue(TindrelSpeechSettings::preferenceKey, *c.stored);
            store->setValue(SupertonicSpeechSettings::preferenceKey, *c.stored);
        }
        const EngineSpeedSettings speeds(store);
        EXPECT_DOUBLE_EQ(speeds.kokoroSpeed(), c.kokoro) << c.name;
        EXPECT_DOUBLE_EQ(speeds.supertonicSpeed(), c.supertonic) << c.name;
    }
    // A null store is accepted and gives both default speeds.
    const EngineSpeedSettings withoutStore(nullptr);
    EXPECT_EQ(withoutStore.kokoroSpeed(), 1.0);
    EXPECT_EQ(withoutStore.supertonicSpeed(), 1.0);
}

TEST(EngineSpeedSettings, AWishIsClampedOnceStoredAndAnnouncedWhenItChangesTheSpeed)
{
    struct Case {
        const char* name;
        double wish;
        double kokoro;
        double supertonic;
    };
    // Each row starts from 1.0 on both engines.
    const Case cases[] = {
        {"unchanged", 1.0, 1.0, 1.0},
        {"inside both", 1.25, 1.25, 1.25},
        {"below both", 0.1, 0.5, 0.7},
        {"above both", 9.0, 2.0, 1.3},
        {"not a number", nan, 1.0, 0.7},
        {"infinite", infinity, 1.0, 1.3},
        {"negative infinity", -infinity, 1.0, 0.7},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<InMemoryPreferenceStore>();
        EngineSpeedSettings speeds(store);
        // The spies are connected before the first setter call, so no announcement is missed.
        QSignalSpy kokoroChanges(&speeds, &EngineSpeedSettings::kokoroSpeedChanged);
        QSignalSpy supertonicChanges(&speeds, &EngineSpeedSettings::supertonicSpeedChanged);

        EXPECT_DOUBLE_EQ(speeds.setKokoroSpeed(c.wish), c.kokoro) << c.name;
        EXPECT_DOUBLE_EQ(speeds.setSupertonicSpeed(c.wish), c.supertonic) << c.name;
        EXPECT_DOUBLE_EQ(speeds.kokoroSpeed(), c.kokoro) << c.name;
        EXPECT_DOUBLE_EQ(speeds.kokoroSettings().speedMultiplier(), c.kokoro) << c.name;
        EXPECT_DOUBLE_EQ(speeds.supertonicSettings().speedMultiplier(), c.supertonic) << c.name;
        // The store holds the engine's speed, never the wish, and the next start reads it back.
        EXPECT_DOUBLE_EQ(*store->doubleValue(TindrelSpeechSettings::preferenceKey), c.kokoro) << c.name;
        EXPECT_DOUBLE_EQ(*store->doubleValue(SupertonicSpeechSettings::preferenceKey), c.supertonic)
            << c.name;
        // A second object over the same store plays the part of the next start.
        const EngineSpeedSettings restarted(store);
        EXPECT_DOUBLE_EQ(restarted.kokoroSpeed(), c.kokoro) << c.name;
        EXPECT_DOUBLE_EQ(restarted.supertonicSpeed(), c.supertonic) << c.name;

        // What counts is the resulting speed, not the wish. A NaN leaves Kokoro at 1.0 and
        // announces nothing, while it takes Supertonic from 1.0 to 0.7 and announces once.
        ASSERT_EQ(kokoroChanges.size(), c.kokoro == 1.0 ? 0 : 1) << c.name;
        if (!kokoroChanges.isEmpty()) {
            // The signal carries the old speed first and the new one second.
            EXPECT_EQ(kokoroChanges[0][0].toDouble(), 1.0) << c.name;
            EXPECT_EQ(kokoroChanges[0][1].toDouble(), c.kokoro) << c.name;
        }
        ASSERT_EQ(supertonicChanges.size(), c.supertonic == 1.0 ? 0 : 1) << c.name;
        if (!supertonicChanges.isEmpty()) {
            EXPECT_EQ(supertonicChanges[0][0].toDouble(), 1.0) << c.name;
            EXPECT_EQ(supertonicChanges[0][1].toDouble(), c.supertonic) << c.name;
        }
    }
}

} // namespace
