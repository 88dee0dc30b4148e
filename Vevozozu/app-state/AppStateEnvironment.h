#pragma once
// Everything the state is built from: the main loop's executor, the preference stores, the services, the
// engine catalogue and the voices each engine lists, and the saved records that other subsystems load
// for it at start-up (the voice registries, the Reader Helper configuration, the quick favourites).

#include "Vevozozu/app-state/AppStatePreferenceStores.h"
#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/app-state/records/EngineRecords.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"

#include <QStringList>
#include <functional>

namespace vz {

class Executor;
class SystemWakeSource;

struct AppStateEnvironment {
    Executor* executor = nullptr;
    AppStatePreferenceStores preferences;
    AppStateServices services;
    QList<BackendDefinition> backends = BackendDefinition::builtInBackends();
    // The voice identifiers an engine lists, in its order; none when absent.
    std::function<QStringList(const QString& backendID)> voiceIDs;
    VoiceRegistrySnapshot voiceRegistries;
    ReaderHelperConfiguration readerHelperConfiguration;
    QList<LightningVoiceFavorite> lightningVoiceFavorites;
    SystemWakeSource* wakeSource = nullptr; // optional

    // One in-memory preference store for every concern and the idle services: a state that touches
    // nothing outside itself (tests, benchmarks, a build without storage).
    static AppStateEnvironment inMemory(Executor& executor);
    // The Kokoro voices of the bundled catalogue for the built-in engine, none for any other.
    static QStringList bundledVoiceIDs(const QString& backendID);
};

} // namespace vz
