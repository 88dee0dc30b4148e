#pragma once
// Installing the native engines' packages that ship with the application: each engine's package sources
// lie in a folder of its own under the resource root, one folder per package named by its identifier,
// and go into the verified store through the installer.

#include "Vevozozu/engine-assets/VerifiedAssetPackageInstaller.h"

#include <optional>
#include <vector>

namespace vz {

struct BundledNativeAssets {
    QString folderName;                          // "PocketNativeAssets", "ChatterboxNativeAssets"
    std::vector<AssetPackageManifest> manifests; // installed in this order
};

namespace NativeAssetInstallation {

// Installs the package unless the installer already reports it ready.
AssetPackageInstall<Unit> installPackageIfNeeded(const AssetPackageManifest& manifest,
                                                 const QString& sourceFolder,
                                                 VerifiedAssetPackageInstaller& installer);

// true when every package is ready or now installed; false, with nothing written, when there is no
// resource root or no engine folder under it. `force` installs a new version even of a ready package.
// The first failure ends it: later packages stay as they were.
AssetPackageInstall<bool> installFromResources(const BundledNativeAssets& assets,
                                               const AssetPackageStorage& storage,
                                               const std::optional<QString>& resourceRoot, bool force = false,
                                               VerifiedAssetPackageInstaller::Dependencies dependencies = {});

} // namespace NativeAssetInstallation

} // namespace vz
