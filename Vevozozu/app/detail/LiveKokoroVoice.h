#pragma once
// The Kokoro voice installer joined to the state and the speech service: its state is what the popover
// shows, and a new payload restarts the service, so the next read speaks with it.

#include "Vevozozu/shell/KokoroVoiceInstaller.h"

#include <memory>

namespace vz {

class AppState;
class AppStoragePaths;
class TTSService;

// Over the user's folders, the shipped record of the weights' sources and the installation's payload
// program.
std::unique_ptr<KokoroVoiceInstaller> makeLiveKokoroVoiceInstaller(const AppStoragePaths& paths,
                                                                   QNetworkAccessManager& network);

// Builds the payload at once when the weights in place are newer than it.
void connectKokoroVoiceInstaller(KokoroVoiceInstaller& installer, AppState& state,
                                 std::shared_ptr<TTSService> speechService);

} // namespace vz
