#include "Vevozozu/engine-assets/VerifiedAssetPackageInstaller.h"

#include "platform/core/ExternalJson.h"
#include "platform/core/VolumeCapacity.h"
#include "platform/crypto/Sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace vz {

namespace {

using InstallKind = AssetPackageInstallerError::Kind;

// Far beyond a receipt of a few thousand files.
constexpr qint64 recordReadLimit = 16 * 1024 * 1024;
constexpr qint64 hashBlockBytes = 1024 * 1024;

const QString unreadableActiveRecord = QStringLiteral("The active asset package record is unreadable.");
const QString foreignActiveRecord =
    QStringLiteral("The active asset package record belongs to a different package.");
const QString untrustedManifest =
    QStringLiteral("The active asset package does not match the trusted manifest.");
const QString missingPayload = QStringLiteral("The active asset package payload is missing.");
const QString incompletePayload =
    QStringLiteral("The active asset package payload is incomplete or has an unexpected file size.");

Failure<AssetPackageInstallerError> fileSystem(const QString& why)
{
    return fail(AssetPackageInstallerError::fileSystem(why));
}

QString joined(const QString& folder, const QString& relative)
{
    return folder + u'/' + relative;
}

struct FileDigest {
    qint64 bytes = 0;
    QString sha256;
};

AssetPackageInstall<FileDigest> digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileSystem(QStringLiteral("The file could not be opened: ") + file.errorString());
    Sha256 hash;
    QByteArray block(hashBlockBytes, Qt::Uninitialized);
    FileDigest digest;
    for (;;) {
        const qint64 read = file.read(block.data(), hashBlockBytes);
        if (read < 0)
            return fileSystem(QStringLiteral("The file could not be read: ") + file.errorString());
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), read));
        digest.bytes += read;
    }
    digest.sha256 = hash.hexResult();
    return digest;
}

} // namespace

std::optional<qint64>
SystemAssetPackageDiskSpaceProvider::availableCapacity(const AssetPackageStorage& storage) const
{
    return volumeAvailableCapacity(storage.rootURL.toLocalFile());
}

VerifiedAssetPackageInstaller::VerifiedAssetPackageInstaller(AssetPackageStorage storage)
    : VerifiedAssetPackageInstaller(std::move(storage), Dependencies{})
{
}

VerifiedAssetPackageInstaller::VerifiedAssetPackageInstaller(AssetPackageStorage storage,
                                                             Dependencies dependencies)
    : m_storage(std::move(storage)), m_root(QDir::cleanPath(m_storage.rootURL.toLocalFile())),
      m_deps(std::move(dependencies))
{
    if (!m_deps.versionCleanup)
        m_deps.versionCleanup = [](const QString& folder) { return SystemFileManager().removeItem(folder); };
}

QString VerifiedAssetPackageInstaller::versionFolderName(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

QString VerifiedAssetPackageInstaller::packageFolder(const AssetPackageID& id) const
{
    return m_root + QStringLiteral("/packages/") + id.rawValue();
}

QString VerifiedAssetPackageInstaller::versionDirectory(const AssetPackageID& id,
                                                        const QUuid& storageVersionID) const
{
    return packageFolder(id) + QStringLiteral("/versions/") + versionFolderName(storageVersionID);
}

QString VerifiedAssetPackageInstaller::stagingFolder(const AssetPackageID& id) const
{
    return m_root + QStringLiteral("/staging/") + id.rawValue();
}

AssetPackageReceipt VerifiedAssetPackageInstaller::receiptFor(const AssetPackageManifest& manifest,
                                                              const QUuid& storageVersionID,
                                                              const QDateTime& installedAt)
{
    return AssetPackageReceipt{1,
                               manifest.packageID(),
                               manifest.version(),
                               manifest.canonicalSHA256(),
                               storageVersionID,
                               installedAt,
                               manifest.files(),
                               manifest.expectedInstalledBytes()};
}

Status<FileError> VerifiedAssetPackageInstaller::writeRecord(const QString& path,
                                                             const nlohmann::json& json) const
{
    return m_deps.fileManager->writeAtomically(path, storeFileBytes(json));
}

AssetPackageInstall<AssetPackageActiveVersion>
VerifiedAssetPackageInstaller::readActiveVersion(const AssetPackageManifest& manifest) const
{
    const QString path = packageFolder(manifest.packageID()) + QStringLiteral("/active.json");
    auto bytes = m_deps.fileManager->contents(path, recordReadLimit, m_root);
    if (!bytes)
        return fileSystem(bytes.error());
    auto json = parseExternalJson(*bytes);
    if (!json)
        return fileSystem(QStringLiteral("The active asset package record is not valid JSON: ") +
                          json.error().reason);
    auto active = decodeAssetPackageActiveVersion(*json);
    if (!active)
        return fileSystem(active.error().description());
    if (active->packageID != manifest.packageID())
        return fail(AssetPackageInstallerError{InstallKind::activeVersionCorrupt, {}, foreignActiveRecord});
    return std::move(active).value();
}

bool VerifiedAssetPackageInstaller::receiptMatches(const AssetPackageReceipt& receipt,
                                                   const AssetPackageManifest& manifest,
                                                   const AssetPackageActiveVersion& active) const
{
    return receipt.schemaVersion == 1 && receipt.packageID == manifest.packageID() &&
           receipt.packageVersion == manifest.version() && receipt.manifestSHA256 == active.manifestSHA256 &&
           receipt.storageVersionID == active.storageVersionID && receipt.verifiedFiles == manifest.files() &&
           receipt.installedBytes == manifest.expectedInstalledBytes();
}

AssetPackageInstall<Unit> VerifiedAssetPackageInstaller::verifyPayload(const AssetPackageManifest& manifest,
                                                                       const QString& payloadFolder) const
{
    for (const AssetPackageFileDescriptor& file : manifest.files()) {
        const QString path = joined(payloadFolder, file.relativePath());
        if (!m_deps.fileManager->fileExists(path))
            return fail(
                AssetPackageInstallerError::about(InstallKind::sourceFileMissing, file.relativePath()));
        auto digest = digestOf(path);
        if (!digest)
            return fail(digest.error());
        if (digest->bytes != file.expectedBytes())
            return fail(AssetPackageInstallerError{InstallKind::fileSizeMismatch,
                                                   file.relativePath(),
                                                   {},
                                                   {},
                                                   file.expectedBytes(),
                                                   digest->bytes});
        if (digest->sha256 != file.sha256())
            return fail(AssetPackageInstallerError{InstallKind::fileSHA256Mismatch, file.relativePath(),
                                                   file.sha256(), digest->sha256});
    }
    return Unit{};
}

AssetPackageReadiness VerifiedAssetPackageInstaller::verifyAndRewriteReceipt(
    const AssetPackageManifest& manifest, const AssetPackageActiveVersion& active, const QDateTime& now) const
{
    const QString version = versionDirectory(manifest.packageID(), active.storageVersionID);
    if (auto verified = verifyPayload(manifest, version + QStringLiteral("/payload")); !verified)
        return AssetPackageReadiness::needsRepair(verified.error().description());
    AssetPackageReceipt receipt = receiptFor(manifest, active.storageVersionID, now);
    if (auto written = writeRecord(version + QStringLiteral("/receipt.json"), encode(receipt)); !written)
        return AssetPackageReadiness::needsRepair(written.error().message);
    return AssetPackageReadiness::ready(std::move(receipt));
}

AssetPackageReadiness VerifiedAssetPackageInstaller::readiness(const AssetPackageManifest& manifest,
                                                               const QDateTime& now) const
{
    FileManaging& files = *m_deps.fileManager;
    if (!files.fileExists(packageFolder(manifest.packageID()) + QStringLiteral("/active.json"))) {
        const auto staged = files.directoryContents(stagingFolder(manifest.packageID()));
        return {staged && !staged->isEmpty() ? AssetPackageReadiness::State::staging
                                             : AssetPackageReadiness::State::notInstalled};
    }
    auto active = readActiveVersion(manifest);
    if (!active)
        return AssetPackageReadiness::needsRepair(unreadableActiveRecord);
    if (active->manifestSHA256 != manifest.canonicalSHA256())
        return AssetPackageReadiness::needsRepair(untrustedManifest);
    const QString version = versionDirectory(manifest.packageID(), active->storageVersionID);
    const QString payload = version + QStringLiteral("/payload");
    if (!files.attributes(payload))
        return AssetPackageReadiness::needsRepair(missingPayload);

    const auto receiptBytes =
        files.contents(version + QStringLiteral("/receipt.json"), recordReadLimit, m_root);
    const auto receiptJson = receiptBytes
                                 ? parseExternalJson(*receiptBytes)
                                 : Result<nlohmann::json, ExternalJsonError>(fail(ExternalJsonError{}));
    const auto receipt =
        receiptJson ? decodeAssetPackageReceipt(*receiptJson)
                    : AssetPackageDecoded<AssetPackageReceipt>(fail(AssetPackageDecodingError(QString())));
    if (!receipt || !receiptMatches(*receipt, manifest, *active))
        return verifyAndRewriteReceipt(manifest, *active, now);
    // A matching receipt stands for a full verification: sizes only.
    for (const AssetPackageFileDescriptor& file : manifest.files()) {
        const auto item = files.attributes(joined(payload, file.relativePath()));
        if (!item || !item->isRegularFile || item->size != file.expectedBytes())
            return AssetPackageReadiness::needsRepair(incompletePayload);
    }
    return AssetPackageReadiness::ready(*receipt);
}

AssetPackageInstall<Unit> VerifiedAssetPackageInstaller::prepareStaging(const AssetPackageManifest& manifest,
                                                                        const QString& stagingRoot)
{
    FileManaging& files = *m_deps.fileManager;
    // Leftovers of earlier attempts, of any package.
    if (files.directoryExists(stagingRoot)) {
        auto leftovers = files.directoryContents(stagingRoot);
        if (!leftovers)
            return fileSystem(leftovers.error());
        for (const FileItem& item : *leftovers)
            if (auto removed = files.removeItem(item.path); !removed)
                return fileSystem(removed.error().message);
    }
    for (const QString& folder : {m_root + QStringLiteral("/packages"), stagingRoot})
        if (auto made = files.createDirectory(folder); !made)
            return fileSystem(made.error().message);

    if (const auto available = m_deps.diskSpaceProvider->availableCapacity(m_storage)) {
        const qint64 total = manifest.expectedInstalledBytes();
        const qint64 required = total > std::numeric_limits<qint64>::max() - safetyReserveBytes
                                    ? std::numeric_limits<qint64>::max()
                                    : total + safetyReserveBytes;
        if (*available < required)
            return fail(AssetPackageInstallerError{
                InstallKind::insufficientDiskSpace, {}, {}, {}, required, *available});
    }
    return Unit{};
}

AssetPackageInstall<Unit> VerifiedAssetPackageInstaller::stageFiles(const AssetPackageManifest& manifest,
                                                                    const QString& source,
                                                                    const QString& resolvedSource,
                                                                    const QString& stagedPayload)
{
    FileManaging& files = *m_deps.fileManager;
    for (const AssetPackageFileDescriptor& file : manifest.files()) {
        const QString from = joined(source, file.relativePath());
        if (!files.fileExists(from))
            return fail(
                AssetPackageInstallerError::about(InstallKind::sourceFileMissing, file.relativePath()));
        const auto item = files.attributes(from);
        if (!item)
            return fileSystem(QStringLiteral("The source file could not be examined."));
        // A link anywhere on the way out of the source folder counts as the file being one.
        if (item->isSymbolicLink ||
            files.resolvingSymbolicLinks(from) != joined(resolvedSource, file.relativePath()))
            return fail(AssetPackageInstallerError::about(InstallKind::sourceFileIsSymbolicLink,
                                                          file.relativePath()));
        if (!item->isRegularFile)
            return fail(
                AssetPackageInstallerError::about(InstallKind::sourceFileIsNotRegular, file.relativePath()));
        const QString to = joined(stagedPayload, file.relativePath());
        if (auto made = files.createDirectory(QFileInfo(to).path()); !made)
            return fileSystem(made.error().message);
        QFile original(from);
        if (!original.copy(to))
            return fileSystem(QStringLiteral("The file could not be copied: ") + original.errorString());
    }
    return Unit{};
}

AssetPackageInstall<AssetPackageInstallationResult>
VerifiedAssetPackageInstaller::install(const AssetPackageManifest& manifest, const QString& sourceFolder,
                                       const QDateTime& installedAt)
{
    FileManaging& files = *m_deps.fileManager;
    const QString stagingRoot = m_root + QStringLiteral("/staging");

    if (auto prepared = prepareStaging(manifest, stagingRoot); !prepared)
        return fail(prepared.error());

    const QString source = QDir::cleanPath(QDir(sourceFolder).absolutePath());
    const QString resolvedSource = files.resolvingSymbolicLinks(source);
    const QString staging =
        stagingFolder(manifest.packageID()) + u'/' + versionFolderName(QUuid::createUuid());
    const QString stagedPayload = staging + QStringLiteral("/payload");
    if (auto made = files.createDirectory(stagedPayload); !made)
        return fileSystem(made.error().message);

    const QUuid storageVersionID = QUuid::createUuid();
    const QString version = versionDirectory(manifest.packageID(), storageVersionID);
    auto stageVerifyAndMove = [&]() -> AssetPackageInstall<AssetPackageReceipt> {
        if (auto staged = stageFiles(manifest, source, resolvedSource, stagedPayload); !staged)
            return fail(staged.error());
        if (auto verified = verifyPayload(manifest, stagedPayload); !verified)
            return fail(verified.error());
        AssetPackageReceipt receipt = receiptFor(manifest, storageVersionID, installedAt);
        if (auto written = writeRecord(staging + QStringLiteral("/receipt.json"), encode(receipt)); !written)
            return fileSystem(written.error().message);
        if (auto made =
                files.createDirectory(packageFolder(manifest.packageID()) + QStringLiteral("/versions"));
            !made)
            return fileSystem(made.error().message);
        if (!QDir().rename(staging, version))
            return fileSystem(QStringLiteral("The verified package could not be moved into place."));
        return receipt;
    };
    auto receipt = stageVerifyAndMove();
    if (!receipt) {
        (void)files.removeItem(staging);
        return fail(receipt.error());
    }

    auto previous = readActiveVersion(manifest);
    AssetPackageActiveVersion next{manifest.packageID(), storageVersionID, manifest.canonicalSHA256()};
    // The moment of activation.
    if (auto written =
            writeRecord(packageFolder(manifest.packageID()) + QStringLiteral("/active.json"), encode(next));
        !written)
        return fileSystem(written.error().message);

    AssetPackageInstallationResult result{std::move(receipt).value(), std::nullopt};
    if (previous && previous->storageVersionID != storageVersionID)
        if (auto removed =
                m_deps.versionCleanup(versionDirectory(manifest.packageID(), previous->storageVersionID));
            !removed)
            result.cleanupWarning =
                QStringLiteral(
                    "Activated the new asset package, but could not remove the superseded version: ") +
                removed.error().message;
    if (files.fileExists(staging))
        (void)files.removeItem(staging);
    return result;
}

AssetPackageInstall<std::optional<QString>>
VerifiedAssetPackageInstaller::activePayloadPath(const AssetPackageManifest& manifest) const
{
    if (!readiness(manifest, QDateTime::currentDateTimeUtc()).isReady())
        return std::optional<QString>();
    auto active = readActiveVersion(manifest);
    if (!active)
        return fail(active.error());
    return std::optional<QString>(versionDirectory(manifest.packageID(), active->storageVersionID) +
                                  QStringLiteral("/payload"));
}

AssetPackageInstall<AssetPackageReadiness>
VerifiedAssetPackageInstaller::reverifyActiveVersion(const AssetPackageManifest& manifest,
                                                     const QDateTime& now) const
{
    auto active = readActiveVersion(manifest);
    if (!active)
        return fail(active.error());
    if (active->manifestSHA256 != manifest.canonicalSHA256())
        return AssetPackageReadiness::needsRepair(untrustedManifest);
    return verifyAndRewriteReceipt(manifest, *active, now);
}

} // namespace vz
