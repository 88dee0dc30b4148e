#pragma once
// The verified package store: installs a package from a source folder (stage, verify every file's size
// and SHA-256, write the receipt, move into place, switch the active version with one atomic write,
// remove the version it replaced) and says, without hashing in the normal case, whether a package is
// ready and where its active files lie.
//
// Layout under the root: packages/<id>/active.json, packages/<id>/versions/<uuid>/{receipt.json,payload/},
// staging/<id>/<uuid>/ for an install under way. An install interrupted at any step leaves the previous
// active version in force and intact: nothing a reader trusts is written before the one atomic
// active.json write. Synchronous, on the caller's thread; two installs on one root must not overlap.

#include "Vevozozu/engine-assets/AssetPackageCoding.h"
#include "Vevozozu/engine-assets/AssetPackageReadiness.h"
#include "Vevozozu/engine-assets/AssetPackageStorage.h"
#include "Vevozozu/engine-assets/detail/AssetPackageInstallerError.h"
#include "platform/core/FileManager.h"

#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AssetPackageDiskSpaceProviding {
public:
    virtual ~AssetPackageDiskSpaceProviding() = default;
    // Free bytes of the volume that holds the store; none when the system does not say.
    virtual std::optional<qint64> availableCapacity(const AssetPackageStorage& storage) const = 0;
};

class SystemAssetPackageDiskSpaceProvider final : public AssetPackageDiskSpaceProviding {
public:
    std::optional<qint64> availableCapacity(const AssetPackageStorage& storage) const override;
};

struct AssetPackageInstallationResult {
    AssetPackageReceipt receipt;
    std::optional<QString> cleanupWarning;
    bool operator==(const AssetPackageInstallationResult&) const = default;
};

template <typename T> using AssetPackageInstall = Result<T, AssetPackageInstallerError>;

class VerifiedAssetPackageInstaller {
public:
    static constexpr qint64 safetyReserveBytes = 8 * 1024 * 1024;

    struct Dependencies {
        std::shared_ptr<FileManaging> fileManager = std::make_shared<SystemFileManager>();
        std::shared_ptr<const AssetPackageDiskSpaceProviding> diskSpaceProvider =
            std::make_shared<SystemAssetPackageDiskSpaceProvider>();
        // Removes a superseded version folder; the default removes it from the disk.
        std::function<Status<FileError>(const QString& folder)> versionCleanup;
    };

    explicit VerifiedAssetPackageInstaller(AssetPackageStorage storage);
    VerifiedAssetPackageInstaller(AssetPackageStorage storage, Dependencies dependencies);

    AssetPackageReadiness readiness(const AssetPackageManifest& manifest, const QDateTime& now) const;
    AssetPackageInstall<AssetPackageInstallationResult>
    install(const AssetPackageManifest& manifest, const QString& sourceFolder, const QDateTime& installedAt);
    AssetPackageInstall<std::optional<QString>> activePayloadPath(const AssetPackageManifest& manifest) const;
    AssetPackageInstall<AssetPackageReadiness> reverifyActiveVersion(const AssetPackageManifest& manifest,
                                                                     const QDateTime& now) const;

    // Every listed file of `payloadFolder`, size then SHA-256, streamed in 1 MiB blocks.
    AssetPackageInstall<Unit> verifyPayload(const AssetPackageManifest& manifest,
                                            const QString& payloadFolder) const;

    QString packageFolder(const AssetPackageID& id) const;
    QString versionDirectory(const AssetPackageID& id, const QUuid& storageVersionID) const;
    QString stagingFolder(const AssetPackageID& id) const;
    const AssetPackageStorage& storage() const { return m_storage; }

    static QString versionFolderName(const QUuid& uuid);
    // The receipt a verified version of this manifest gets.
    static AssetPackageReceipt receiptFor(const AssetPackageManifest& manifest, const QUuid& storageVersionID,
                                          const QDateTime& installedAt);

private:
    // The staging folder emptied of earlier attempts and the room the package needs checked.
    AssetPackageInstall<Unit> prepareStaging(const AssetPackageManifest& manifest,
                                             const QString& stagingRoot);
    // Every file of the manifest copied from `source` (whose links resolve to `resolvedSource`) into
    // `stagedPayload`; a missing, linked or irregular source file refuses the package.
    AssetPackageInstall<Unit> stageFiles(const AssetPackageManifest& manifest, const QString& source,
                                         const QString& resolvedSource, const QString& stagedPayload);
    AssetPackageInstall<AssetPackageActiveVersion>
    readActiveVersion(const AssetPackageManifest& manifest) const;
    Status<FileError> writeRecord(const QString& path, const nlohmann::json& json) const;
    bool receiptMatches(const AssetPackageReceipt& receipt, const AssetPackageManifest& manifest,
                        const AssetPackageActiveVersion& active) const;
    AssetPackageReadiness verifyAndRewriteReceipt(const AssetPackageManifest& manifest,
                                                  const AssetPackageActiveVersion& active,
                                                  const QDateTime& now) const;

    AssetPackageStorage m_storage;
    QString m_root;
    Dependencies m_deps;
};

} // namespace vz
