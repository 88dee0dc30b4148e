/*
 * Drives one fade-out duration setting over an in-memory store and compares the returned value,
 * the stored value, the nanosecond figure and the change signals for each wish.
 */
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "Vevozozu/chunking/PauseResumeFadeSettings.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

// Each wish is bounded once, stored as given to the service and told once when it changes.
TEST(PauseResumeFadeSettingsTest, BoundsStoresAndTellsTheChange)
{
    auto store = std::make_shared<InMemoryPreferenceStore>();
    // 40 lies below the lower bound, so the first read gives 150, which is also the previous value
    // in the first recorded change.
    store->setDouble(pauseResumeFadeOutDurationMillisecondsKey, 40.0);
    PauseResumeFadeSettings fade(store);
    EXPECT_EQ(fade.milliseconds(), 150);
    QList<std::pair<double, double>> changes;
    QObject::connect(&fade, &PauseResumeFadeSettings::millisecondsChanged,
                     [&](double previous, double current) {
                         changes.append({previous, current});
                     });
    struct Case {
        double wish;
        double given;
    };
    // The repeated 600 adds no entry to changes, 5000 is cut to 1000, and NaN ends at 350, the
    // value an empty store gives.
    for (const Case c : {Case{600, 600}, Case{600, 600}, Case{5000, 1000}, Case{double(NAN), 350}}) {
        EXPECT_EQ(fade.setMilliseconds(c.wish), c.given);
        EXPECT_EQ(store->doubleValue(pauseResumeFadeOutDurationMillisecondsKey), c.given);
        EXPECT_EQ(fade.nanoseconds(), std::uint64_t(c.given * 1000000));
    }
    EXPECT_EQ(changes, (QList<std::pair<double, double>>{{150, 600}, {600, 1000}, {1000, 350}}));
    EXPECT_EQ(PauseResumeFadeSettings(std::make_shared<InMemoryPreferenceStore>()).milliseconds(), 350);
}

} // namespace
} // namespace vz
