#pragma once
// Everything the state is built from: the main loop's executor, the preference stores, the services, the
// engine catalogue and the Kokoro voices, and the saved records that other subsystems load for it at
// start-up (the voice registries, the Reader Helper configuration).

#include "Vevozozu/app-state/AppStatePreferenceStores.h"
#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <QStringList>
#include <functional>

namespace vz {

class Executor;
class KokoroVoiceCatalog;
class SystemWakeSource;

struct AppStateEnvironment {
    Executor* executor = nullptr;
    AppStatePreferenceStores preferences;
    AppStateServices services;
    QList<BackendDefinition> backends = BackendDefinition::builtInBackends();
    // The Kokoro voices the engine lists; none when absent (the composition root passes the bundled one).
    std::shared_ptr<const KokoroVoiceCatalog> kokoroVoices;
    VoiceRegistrySnapshot voiceRegistries;
    // Reads the saved-voice registries again before an engine's voices are listed; none: they stay as
    // loaded.
    std::function<VoiceRegistrySnapshot()> reloadVoiceRegistries;
    ReaderHelperConfiguration readerHelperConfiguration;
    SystemWakeSource* wakeSource = nullptr; // optional
    // Fills the slots the composition left empty once the preferences are final; only the headless
    // environment has it. Without it every slot the state needs must be set.
    std::function<void(AppStateServices&, const AppStatePreferenceStores&)> completeServices;

    // One in-memory preference store for every concern and the idle services, the text services made
    // over the preferences the state is finally given: a state that touches nothing outside itself (tests,
    // benchmarks).
    static AppStateEnvironment inMemory(Executor& executor);
    // The catalogue among the application's resources (loaded on first use).
    static std::shared_ptr<const KokoroVoiceCatalog> bundledKokoroVoices();
};

} // namespace vz
