#include "Vevozozu/app-state/AppStateEnvironment.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/text-preparation/PronunciationOverride.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

namespace vz {

AppStateEnvironment AppStateEnvironment::inMemory(Executor& executor)
{
    AppStateEnvironment environment;
    environment.executor = &executor;
    environment.preferences = AppStatePreferenceStores::sharing(std::make_shared<InMemoryPreferenceStore>());
    environment.completeServices = [](AppStateServices& services,
                                      const AppStatePreferenceStores& preferences) {
        if (!services.speechSpeeds)
            services.speechSpeeds =
                std::make_shared<EngineSpeedSettings>(preferences.kokoroSpeechSettingsDefaults);
        if (!services.pronunciationOverrideApplier)
            services.pronunciationOverrideApplier = std::make_shared<PronunciationOverrideApplier>(
                PronunciationOverride::loadAll(*preferences.standard));
        if (!services.predictiveProfileStore)
            services.predictiveProfileStore =
                std::make_shared<AdaptivePlaybackProfileStore>(preferences.standard);
        if (!services.speechTextNormalizer)
            services.speechTextNormalizer = std::make_shared<SpeechTextNormalizer>();
        if (!services.interactiveRuntimeMemoryPressureProvider.currentLevel)
            services.interactiveRuntimeMemoryPressureProvider =
                InteractiveRuntimeMemoryPressureProvider::system();
    };
    return environment;
}

std::shared_ptr<const KokoroVoiceCatalog> AppStateEnvironment::bundledKokoroVoices()
{
    // The bundled catalogue lives for the whole process.
    return std::shared_ptr<const KokoroVoiceCatalog>(&KokoroVoiceCatalog::bundled(),
                                                     [](const KokoroVoiceCatalog*) {});
}

} // namespace vz
