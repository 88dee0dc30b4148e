#pragma once
// Whether a voice can be previewed now; the previews themselves are VoicePreviews.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"

namespace vz {

class AppState;

namespace VoiceSelection {

// The engine is catalogued and still lists the voice.
bool canPreviewVoice(const AppState& state, const BackendVoiceOption& voice);

} // namespace VoiceSelection
} // namespace vz
