#pragma once
// The synthesis settings and snapshot of a read under the state's current speed and pronunciation
// overrides: what saved audio of the read is checked against.

#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"

namespace vz {

class AppState;

PlaylistSynthesisSettingsPayload
playlistSynthesisSettingsPayload(const AppState& state, const QString& backendID, const QString& voiceID);
PlaylistSynthesisSnapshot playlistSynthesisSnapshot(const AppState& state, const QString& backendID,
                                                    const QString& voiceID, const QString& text);

} // namespace vz
