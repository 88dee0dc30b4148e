#pragma once
// The application's one speech service. Its native-engine folders come from the app-owned storage,
// resolved here on their own: a failure leaves them below "/dev/null" with the reason kept for the
// operations that need them, and the service still comes up. The only engine adapter is Kokoro's, whose
// service process starts on the first request; the audio engine starts on the first playback.

#include "Vevozozu/speech-service/TTSService.h"
#include "shared-identity/AppStoragePaths.h"

#include <memory>

namespace vz {

class EngineSpeedSettings;

// What the service is built from, with the storage resolution given (tests pass a failed one).
TTSService::Dependencies liveSpeechServiceDependencies(
    Executor& mainLoop, std::shared_ptr<const EngineSpeedSettings> speeds,
    const Result<AppStoragePaths, AppStoragePaths::ResolutionError>& appStoragePaths);

// Over the running user's folders.
std::shared_ptr<TTSService> makeLiveSpeechService(Executor& mainLoop,
                                                  std::shared_ptr<const EngineSpeedSettings> speeds);

} // namespace vz
