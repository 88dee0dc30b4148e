/*
 * Reads the current speech settings and pronunciation overrides from the state and hands them to
 * the shared builders. The snapshot is built from the settings payload plus the text, so for one
 * engine and voice both answers rest on the same inputs.
 */
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"

namespace vz {

PlaylistSynthesisSettingsPayload
playlistSynthesisSettingsPayload(const AppState& state, const QString& backendID, const QString& voiceID)
{
    return makeSynthesisSettingsPayload(backendID, voiceID, state.speech().kokoroSpeechSettings(),
                                        state.pronunciation().pronunciationOverrides());
}

PlaylistSynthesisSnapshot playlistSynthesisSnapshot(const AppState& state, const QString& backendID,
                                                    const QString& voiceID, const QString& text)
{
    return makeSynthesisSnapshot(playlistSynthesisSettingsPayload(state, backendID, voiceID), text);
}

} // namespace vz
