// The saved voices of the native engines: both registries are loaded, entries whose files are gone
// or no longer verify are dropped, and at most one problem per registry is reported.

#include "Vevozozu/speech-service/detail/TTSEngineRuntime.h"
#include "platform/core/FileManager.h"

namespace vz {

SavedVoiceRegistryValidation TTSEngineRuntime::validateSavedVoiceRegistries() const
{
    const SystemFileManager files;
    SavedVoiceRegistryValidation result;
    const QString pocketRoot = storage.nativePocketVoiceStorage.rootURL.toLocalFile();
    auto pocket = PocketCustomVoice::loadRegistry(pocketRoot, files);
    // Without the engine's assets no prepared voice can be verified, so none is offered.
    for (const auto& voice : pocket.values)
        if (nativeAssets && nativeAssets->pocketVoiceArtifactVerifies(voice))
            result.pocketVoices.push_back(voice);
    if (pocket.issue)
        result.issues[SavedVoiceRegistryKind::pocketCustom] = *pocket.issue;
    else if (result.pocketVoices.size() < pocket.values.size())
        result.issues[SavedVoiceRegistryKind::pocketCustom] = RegistryLoadIssue{
            QStringLiteral("Pocket voice artifacts"), PocketCustomVoice::registryPath(pocketRoot),
            QStringLiteral("One or more saved voices are missing, damaged, or incompatible; "
                           "reimport the affected voices")};
    auto chatterbox = ChatterboxClonedVoice::loadRegistry(storage.nativeChatterboxVoiceRoot, files);
    result.chatterboxVoices = std::move(chatterbox.values);
    if (chatterbox.issue)
        result.issues[SavedVoiceRegistryKind::chatterbox] = *chatterbox.issue;
    return result;
}

std::vector<ChatterboxClonedVoice> TTSEngineRuntime::loadChatterboxClonedVoiceRegistry() const
{
    return ChatterboxClonedVoice::loadRegistry(storage.nativeChatterboxVoiceRoot, SystemFileManager()).values;
}

} // namespace vz
