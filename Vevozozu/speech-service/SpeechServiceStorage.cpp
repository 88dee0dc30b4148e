#include "Vevozozu/speech-service/SpeechServiceStorage.h"

#include "Vevozozu/engine-assets/NativeBackendStoragePaths.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

SpeechServiceStorage SpeechServiceStorage::resolve(
    const Result<AppStoragePaths, AppStoragePaths::ResolutionError>& appStoragePaths)
{
    const QUrl nowhere = QUrl::fromLocalFile(QStringLiteral("/dev/null"));
    const AppStoragePaths paths = appStoragePaths
                                      ? *appStoragePaths
                                      : AppStoragePaths(AppStorageBases{nowhere, nowhere, nowhere, nowhere});
    const NativeBackendStoragePaths native(paths);
    SpeechServiceStorage storage;
    storage.nativeAssetStorage = native.verifiedAssetStorage;
    storage.nativePocketVoiceStorage = native.pocketVoiceStorage;
    storage.nativeChatterboxVoiceRoot = native.chatterboxVoiceRootURL.toLocalFile();
    storage.nativeChatterboxCacheRoot = native.chatterboxCacheRootURL.toLocalFile();
    storage.nativeGeneratedAudioRoot = native.generatedAudioRootURL.toLocalFile();
    storage.voicePreviewRoot =
        ProductIdentity::standardizedFileURL(paths.url(AppStoragePaths::Directory::voicePreviews))
            .toLocalFile();
    if (!appStoragePaths)
        storage.nativeStorageResolutionError =
            QStringLiteral("Unable to resolve app-owned local storage for native engines: ") +
            appStoragePaths.error().description();
    return storage;
}

SpeechServiceStorage SpeechServiceStorage::appOwned()
{
    return resolve(AppStoragePaths::appOwned());
}

} // namespace vz
