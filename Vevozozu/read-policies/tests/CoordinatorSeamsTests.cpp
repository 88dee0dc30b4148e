/*
 * Checks the adapters through which the coordinator sees the state: saved settings give back the
 * values of their payload, and the output gate follows the write gate it was made from, also after
 * a later switch.
 */
#include "Vevozozu/read-policies/CoordinatorSeams.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(CoordinatorSeams, SavedSettingsReachTheCoordinatorAsSaved)
{
    PlaylistSynthesisSettingsPayload payload;
    payload.backendID = QString(EngineIdentifier::tindrel);
    payload.voiceID = QStringLiteral("af_heart");
    payload.kokoroSpeechSettings = TindrelSpeechSettings(1.4);
    payload.pronunciationOverrides = {
        {QString(EngineIdentifier::tindrel), QStringLiteral("GIF"), QStringLiteral("jif"), true}};
    const auto saved = SavedSynthesisSettings::make(payload);
    EXPECT_EQ(saved->voiceID(), QStringLiteral("af_heart"));
    EXPECT_EQ(saved->synthesisSettingsSnapshot().kokoroSpeedMultiplier, 1.4);
    const auto live = saved->livePronunciationOverrides();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].spokenSubstitution, QStringLiteral("jif"));
    // The payload names no id for its override, so one must be made on the way to the live list.
    EXPECT_FALSE(live[0].id.isNull());

    payload.kokoroSpeechSettings.reset();
    EXPECT_FALSE(SavedSynthesisSettings::make(payload)->synthesisSettingsSnapshot().kokoroSpeedMultiplier);
}

TEST(CoordinatorSeams, TheCoordinatorSeesTheCacheGateAsTheStateSwitchesIt)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/cache/0.wav"));
    auto gate = std::make_shared<PlaylistAudioCacheWriteGate>(QHash<qint64, QUrl>{{0, file}}, true);
    const auto seen = PlaylistAudioCacheOutputGate::make(gate);
    EXPECT_EQ(seen->outputURL(0), file);
    EXPECT_FALSE(seen->outputURL(1));
    // `seen` was made before this switch, so a flag copied at that time would still let file 0
    // through below.
    gate->setPersistentCachingAllowed(false);
    EXPECT_FALSE(seen->outputURL(0));
    EXPECT_FALSE(PlaylistAudioCacheOutputGate::make(nullptr));
}

} // namespace
} // namespace vz
