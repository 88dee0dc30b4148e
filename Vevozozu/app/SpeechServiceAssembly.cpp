#include "Vevozozu/app/SpeechServiceAssembly.h"

#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/speech-service/SpeechServiceStorage.h"

namespace vz {

TTSService::Dependencies liveSpeechServiceDependencies(
    Executor& mainLoop, std::shared_ptr<const EngineSpeedSettings> speeds,
    const Result<AppStoragePaths, AppStoragePaths::ResolutionError>& appStoragePaths)
{
    TTSService::Dependencies deps;
    deps.executor = &mainLoop;
    // Kokoro through its service process under the default service name; no Pocket or Chatterbox adapter.
    deps.engineAdapterResolver = TTSEngineAdapterResolver::production();
    // One epoch clock, shared by the service and the lifecycle tracker it makes over it.
    deps.epochClock = std::make_shared<InteractiveRuntimeEpochClock>();
    deps.memoryPressureProvider = InteractiveRuntimeMemoryPressureProvider::system();
    deps.speeds = std::move(speeds);
    deps.storage = SpeechServiceStorage::resolve(appStoragePaths);
    return deps;
}

std::shared_ptr<TTSService> makeLiveSpeechService(Executor& mainLoop,
                                                  std::shared_ptr<const EngineSpeedSettings> speeds)
{
    return std::make_shared<TTSService>(
        liveSpeechServiceDependencies(mainLoop, std::move(speeds), AppStoragePaths::appOwned()));
}

} // namespace vz
