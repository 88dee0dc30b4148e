#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(SpeechNormalizationSettingTest, OnUnlessStoredOffAndEachChangeToldOnce)
{
    auto store = std::make_shared<InMemoryPreferenceStore>();
    EXPECT_TRUE(SpeechNormalizationSetting(store).isEnabled());
    store->setString(SpeechNormalizationSetting::preferenceKey, QStringLiteral("false")); // not a switch
    EXPECT_TRUE(SpeechNormalizationSetting(store).isEnabled());
    store->setBool(SpeechNormalizationSetting::preferenceKey, false);
    SpeechNormalizationSetting setting(store);
    EXPECT_FALSE(setting.isEnabled());

    QList<bool> changes;
    QObject::connect(&setting, &SpeechNormalizationSetting::enabledChanged,
                     [&](bool enabled) { changes.append(enabled); });
    for (const bool enabled : {true, true, false}) {
        setting.setEnabled(enabled);
        EXPECT_EQ(setting.isEnabled(), enabled);
        EXPECT_EQ(store->boolValue(SpeechNormalizationSetting::preferenceKey), enabled);
    }
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

} // namespace
} // namespace vz
