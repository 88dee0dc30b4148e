#pragma once
// The folders the speech service's engine operations write to and read from, resolved once when
// the service is built.

#include "Vevozozu/engine-assets/AssetPackageStorage.h"
#include "shared-identity/AppStoragePaths.h"
#include "shared-identity/Result.h"

#include <QString>
#include <optional>

namespace vz {

struct SpeechServiceStorage {
    AssetPackageStorage nativeAssetStorage;
    AssetPackageStorage nativePocketVoiceStorage;
    QString nativeChatterboxVoiceRoot;
    QString nativeChatterboxCacheRoot;
    QString nativeGeneratedAudioRoot; // chunk files without an output path
    QString voicePreviewRoot;
    std::optional<QString> nativeStorageResolutionError; // set when the folders could not be resolved

    // The native engines' folders over the app-owned storage paths and the voice-preview folder.
    // When the paths did not resolve, the same tree over "/dev/null", where nothing can be written,
    // with the error the native engine operations then answer with.
    static SpeechServiceStorage
    resolve(const Result<AppStoragePaths, AppStoragePaths::ResolutionError>& appStoragePaths);
    // resolve() over the running user's folders.
    static SpeechServiceStorage appOwned();

    bool operator==(const SpeechServiceStorage&) const = default;
};

} // namespace vz
