#pragma once
// What the construction adds to the state's own reading of the preferences: the obsolete keys it drops
// before anything is read, the saved voice registries the speech service validates, and the user's
// pause/resume fade handed to the speech service in place of the 350 ms it was built with.

#include "Vevozozu/app-state/records/VoiceRecords.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"

#include <QStringList>

namespace vz {

class AppState;
class PreferenceStore;
class TTSService;

const QStringList& obsoletePreferenceKeys(); // "backendDisplayTierOverrides", "engineUpdateStatuses"
void removeObsoletePreferenceKeys(PreferenceStore& standard);

// The Pocket issue is kept; a Chatterbox issue is not.
VoiceRegistrySnapshot voiceRegistrySnapshot(const SavedVoiceRegistryValidation& validation);

// The state's fade setting in nanoseconds, at least 1 ns.
std::uint64_t speechServiceFadeNanoseconds(const AppState& state);
void applyPauseResumeFade(const AppState& state, TTSService& service);

} // namespace vz
