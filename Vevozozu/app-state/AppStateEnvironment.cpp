#include "Vevozozu/app-state/AppStateEnvironment.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "shared-identity/EngineIdentifiers.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

namespace vz {

AppStateEnvironment AppStateEnvironment::inMemory(Executor& executor)
{
    AppStateEnvironment environment;
    environment.executor = &executor;
    environment.preferences = AppStatePreferenceStores::sharing(std::make_shared<InMemoryPreferenceStore>());
    return environment;
}

QStringList AppStateEnvironment::bundledVoiceIDs(const QString& backendID)
{
    QStringList ids;
    if (backendID != EngineIdentifier::tindrel)
        return ids;
    for (const auto& voice : KokoroVoiceCatalog::bundled().builtInVoices())
        ids.append(voice.voiceID);
    return ids;
}

} // namespace vz
