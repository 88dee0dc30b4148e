/*
 * Installs an engine's packages from a resource folder into the store, one after another through a
 * single installer, since installs on one root must not overlap. Unless forced, a package that is
 * already ready is skipped.
 */
#include "Vevozozu/engine-assets/detail/NativeAssetInstallation.h"

#include <QFileInfo>

namespace vz::NativeAssetInstallation {

AssetPackageInstall<Unit> installPackageIfNeeded(const AssetPackageManifest& manifest,
                                                 const QString& sourceFolder,
                                                 VerifiedAssetPackageInstaller& installer)
{
    // One instant serves both the readiness check and the install.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (installer.readiness(manifest, now).isReady())
        return Unit{};
    if (auto installed = installer.install(manifest, sourceFolder, now); !installed)
        return fail(installed.error());
    return Unit{};
}

AssetPackageInstall<bool> installFromResources(const BundledNativeAssets& assets,
                                               const AssetPackageStorage& storage,
                                               const std::optional<QString>& resourceRoot, bool force,
                                               VerifiedAssetPackageInstaller::Dependencies dependencies)
{
    // False means there was nothing to install from, which is not an error; a failed install comes
    // back as one.
    if (!resourceRoot)
        return false;
    const QString engineFolder = *resourceRoot + u'/' + assets.folderName;
    if (!QFileInfo::exists(engineFolder))
        return false;
    VerifiedAssetPackageInstaller installer(storage, std::move(dependencies));
    for (const auto& manifest : assets.manifests) {
        const QString source = engineFolder + u'/' + manifest.packageID().rawValue();
        if (force) {
            // Forcing skips the readiness check, so even a ready package is installed anew.
            if (auto installed = installer.install(manifest, source, QDateTime::currentDateTimeUtc());
                !installed)
                return fail(installed.error());
        } else if (auto done = installPackageIfNeeded(manifest, source, installer); !done) {
            // The first failure ends the loop; packages installed before it stay installed.
            return fail(done.error());
        }
    }
    // True also when each package was ready and nothing was copied.
    return true;
}

} // namespace vz::NativeAssetInstallation
