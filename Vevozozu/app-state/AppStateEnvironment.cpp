#include "Vevozozu/app-state/AppStateEnvironment.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

namespace vz {

AppStateEnvironment AppStateEnvironment::inMemory(Executor& executor)
{
    AppStateEnvironment environment;
    environment.executor = &executor;
    environment.preferences = AppStatePreferenceStores::sharing(std::make_shared<InMemoryPreferenceStore>());
    return environment;
}

std::shared_ptr<const KokoroVoiceCatalog> AppStateEnvironment::bundledKokoroVoices()
{
    // The bundled catalogue lives for the whole process.
    return std::shared_ptr<const KokoroVoiceCatalog>(&KokoroVoiceCatalog::bundled(),
                                                     [](const KokoroVoiceCatalog*) {});
}

} // namespace vz
