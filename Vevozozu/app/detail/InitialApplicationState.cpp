/*
 * Small steps between the saved preferences, the state and the speech service: dropping old keys,
 * repacking validated voices as a snapshot, and handing over the fade length. Nothing is kept
 * between calls but the constant key list.
 */
#include "Vevozozu/app/detail/InitialApplicationState.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "Vevozozu/chunking/PauseResumeFadeSettings.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "platform/preferences/PreferenceStore.h"

#include <algorithm>

namespace vz {

const QStringList& obsoletePreferenceKeys()
{
    static const QStringList keys{QStringLiteral("backendDisplayTierOverrides"),
                                  QStringLiteral("engineUpdateStatuses")};
    return keys;
}

void removeObsoletePreferenceKeys(PreferenceStore& standard)
{
    // Only keys that hold a value are removed, so a repeated run changes nothing.
    for (const QString& key : obsoletePreferenceKeys())
        if (standard.value(key))
            standard.remove(key);
}

VoiceRegistrySnapshot voiceRegistrySnapshot(const SavedVoiceRegistryValidation& validation)
{
    VoiceRegistrySnapshot snapshot;
    // The voices are copied, so the snapshot does not depend on the validation's lists.
    snapshot.pocketCustomVoices =
        QList<PocketCustomVoice>(validation.pocketVoices.begin(), validation.pocketVoices.end());
    snapshot.chatterboxClonedVoices =
        QList<ChatterboxClonedVoice>(validation.chatterboxVoices.begin(), validation.chatterboxVoices.end());
    // With no Pocket issue the snapshot's field keeps its default.
    if (auto issue = validation.issues.find(SavedVoiceRegistryKind::pocketCustom);
        issue != validation.issues.end())
        snapshot.pocketVoiceLoadIssue = issue->second;
    return snapshot;
}

std::uint64_t speechServiceFadeNanoseconds(const AppState& state)
{
    return state.services().pauseResumeFade->nanoseconds();
}

void applyPauseResumeFade(const AppState& state, TTSService& service)
{
    // The setting is read at this moment, so a later change needs another call. A fade of 350 ms
    // is passed as 350,000,000.
    service.setPauseResumeFadeOutDurationNanoseconds(speechServiceFadeNanoseconds(state));
}

} // namespace vz
