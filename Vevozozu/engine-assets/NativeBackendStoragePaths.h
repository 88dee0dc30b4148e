#pragma once
// Where the native engines keep their verified packages, imported voices, tokenizer cache and
// generated audio inside the application's own storage tree. A plain value: building it touches no
// file; each folder is created by whoever first writes into it.

#include "Vevozozu/engine-assets/AssetPackageStorage.h"
#include "shared-identity/AppStoragePaths.h"

#include <QUrl>
#include <optional>

namespace vz {

struct NativeBackendStoragePaths {
    AssetPackageStorage verifiedAssetStorage; // <support>/asset-packages
    AssetPackageStorage pocketVoiceStorage;   // <support>/voices/pocket-tts-mlx
    QUrl chatterboxVoiceRootURL;              // <support>/voices/chatterbox-turbo-4bit-mlx
    QUrl chatterboxCacheRootURL;              // <caches>/model-downloads/chatterbox-s3-tokenizer
    QUrl generatedAudioRootURL;               // <caches>/generated-audio

    explicit NativeBackendStoragePaths(const AppStoragePaths& appStoragePaths);

    // The folder that holds the package sources shipped with the application: for the application's
    // own resources (`isMainBundle`), "VEVOZOZU_NATIVE_ASSET_TEST_RESOURCE_ROOT" when something exists
    // there; otherwise the given resource folder, or none.
    static std::optional<QString> resourceRoot(const std::optional<QString>& bundleResourceFolder,
                                               bool isMainBundle = true);
    // The application's own resource folder: "../share/vevozozu" beside the executable.
    static QString mainBundleResourceFolder();
    bool operator==(const NativeBackendStoragePaths&) const = default;
};

} // namespace vz
