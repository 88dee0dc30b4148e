// The verified package store on a real temporary folder: installs and their receipts, the readiness
// table row by row, refused sources (links, folders, missing files), the free-space check with its
// reserve, a failed clean-up as a warning, and installs killed between their steps, after which the
// previous version is still the active one and intact.

#include "Vevozozu/engine-assets/VerifiedAssetPackageInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace vz {
namespace {

using State = AssetPackageReadiness::State;
using ErrorKind = AssetPackageInstallerError::Kind;

struct FixedSpace final : AssetPackageDiskSpaceProviding {
    std::optional<qint64> bytes;
    std::optional<qint64> availableCapacity(const AssetPackageStorage&) const override { return bytes; }
};

// Ends the process at one step of an install, as a crash or a power loss would.
struct DyingFileManager final : ForwardingFileManager {
    QString dieOnWriteOf;      // a file name
    QString dieOnFolderEnding; // a created folder's ending
    Status<FileError> writeAtomically(const QString& path, const QByteArray& data) override
    {
        if (!dieOnWriteOf.isEmpty() && path.endsWith(dieOnWriteOf))
            std::_Exit(9);
        return ForwardingFileManager::writeAtomically(path, data);
    }
    Status<FileError> createDirectory(const QString& path) override
    {
        if (!dieOnFolderEnding.isEmpty() && path.endsWith(dieOnFolderEnding))
            std::_Exit(9);
        return ForwardingFileManager::createDirectory(path);
    }
};

QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct AssetPackageStore : ::testing::Test {
    QTemporaryDir dir;
    QString root() const { return dir.filePath("store"); }
    QString source() const { return dir.filePath("source"); }
    std::shared_ptr<FixedSpace> space = std::make_shared<FixedSpace>();
    std::shared_ptr<DyingFileManager> files = std::make_shared<DyingFileManager>();
    std::function<Status<FileError>(const QString&)> cleanup;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);

    QMap<QString, QByteArray> contents{{"config.json", "{\"a\":1}"},
                                       {"weights/model.bin", QByteArray(3000, 'w')}};

    VerifiedAssetPackageInstaller installer()
    {
        VerifiedAssetPackageInstaller::Dependencies deps;
        deps.fileManager = files;
        deps.diskSpaceProvider = space;
        deps.versionCleanup = cleanup;
        return VerifiedAssetPackageInstaller(AssetPackageStorage{QUrl::fromLocalFile(root())}, deps);
    }
    void writeSource(const QString& relative, const QByteArray& bytes)
    {
        const QString path = source() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    AssetPackageManifest manifest(const QString& revision = QStringLiteral("r1"))
    {
        QList<AssetPackageFileDescriptor> list;
        qint64 total = 0;
        for (auto it = contents.begin(); it != contents.end(); ++it) {
            list.append(
                AssetPackageFileDescriptor::make(it.key(), it.value().size(), sha(it.value())).value());
            total += it.value().size();
        }
        return AssetPackageManifest::make(1, AssetPackageID::make("model.test").value(),
                                          AssetPackageKind::model, AssetPackageVersion::make("1.0.0").value(),
                                          AssetPackageSource::make(revision).value(), {}, total, list)
            .value();
    }
    void SetUp() override
    {
        for (auto it = contents.begin(); it != contents.end(); ++it)
            writeSource(it.key(), it.value());
    }
    AssetPackageInstallationResult installed()
    {
        auto result = installer().install(manifest(), source(), at);
        if (!result)
            ADD_FAILURE() << result.error().description().toStdString();
        return std::move(result).value();
    }
    QString payloadFile(const AssetPackageReceipt& receipt, const char* relative)
    {
        return installer().versionDirectory(receipt.packageID, receipt.storageVersionID) + "/payload/" +
               relative;
    }
    QStringList versions()
    {
        return QDir(root() + "/packages/model.test/versions").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QStringList stagedEntries()
    {
        return QDir(root() + "/staging/model.test")
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(AssetPackageStore, AnInstallIsReadyWithItsReceiptAndASecondOneReplacesTheFirst)
{
    EXPECT_EQ(installer().readiness(manifest(), at).state, State::notInstalled);
    const auto first = installed();
    EXPECT_EQ(first.receipt,
              VerifiedAssetPackageInstaller::receiptFor(manifest(), first.receipt.storageVersionID, at));
    EXPECT_FALSE(first.cleanupWarning);
    const auto ready = installer().readiness(manifest(), at);
    ASSERT_EQ(ready.state, State::ready);
    // Read back from disk the time has lost its fraction of a second.
    EXPECT_EQ(ready.receipt->installedAt, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_NE(ready.receipt, first.receipt);
    EXPECT_EQ(installer().activePayloadPath(manifest()).value(),
              installer().versionDirectory(first.receipt.packageID, first.receipt.storageVersionID) +
                  "/payload");

    const auto second = installed();
    EXPECT_NE(second.receipt.storageVersionID, first.receipt.storageVersionID);
    EXPECT_EQ(versions(),
              QStringList{VerifiedAssetPackageInstaller::versionFolderName(second.receipt.storageVersionID)});
    EXPECT_TRUE(stagedEntries().isEmpty());
    QFile active(root() + "/packages/model.test/active.json");
    ASSERT_TRUE(active.open(QIODevice::ReadOnly));
    EXPECT_TRUE(active.readAll().contains(uuidRecordText(second.receipt.storageVersionID).toLatin1()));
}

TEST_F(AssetPackageStore, ReadinessReportsEachDamageWithItsSentence)
{
    const auto receipt = installed().receipt;
    const QString version = installer().versionDirectory(receipt.packageID, receipt.storageVersionID);
    const QString weights = payloadFile(receipt, "weights/model.bin");
    auto readiness = [&] { return installer().readiness(manifest(), at); };

    // One byte changed, same size: trusted while the receipt matches, found once it is gone.
    {
        QFile f(weights);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("X");
    }
    EXPECT_EQ(readiness().state, State::ready);
    ASSERT_TRUE(QFile::remove(version + "/receipt.json"));
    EXPECT_EQ(readiness().message, "Asset package file `weights/model.bin` has SHA-256 " +
                                       sha("X" + QByteArray(2999, 'w')) + ", expected " +
                                       sha(contents["weights/model.bin"]) + ".");
    // Intact again and without a receipt: verified and a new one written, with the time of the check.
    writeSource("weights/model.bin", contents["weights/model.bin"]);
    ASSERT_TRUE(QFile::remove(weights));
    ASSERT_TRUE(QFile::copy(source() + "/weights/model.bin", weights));
    const QDateTime later = at.addDays(1);
    const auto rebuilt = installer().readiness(manifest(), later);
    ASSERT_EQ(rebuilt.state, State::ready);
    EXPECT_EQ(rebuilt.receipt->installedAt, later);
    EXPECT_TRUE(QFile::exists(version + "/receipt.json"));

    ASSERT_TRUE(QFile::resize(weights, 10));
    EXPECT_EQ(readiness().message,
              "The active asset package payload is incomplete or has an unexpected file size.");
    EXPECT_EQ(installer().reverifyActiveVersion(manifest(), at).value().message,
              "Asset package file `weights/model.bin` is 10 bytes, expected 3000.");

    EXPECT_EQ(installer().readiness(manifest("r2"), at).message,
              "The active asset package does not match the trusted manifest.");
    ASSERT_TRUE(QDir(version + "/payload").removeRecursively());
    EXPECT_EQ(readiness().message, "The active asset package payload is missing.");

    // A record of another package: unreadable for readiness, a failure for the lookups.
    QFile active(root() + "/packages/model.test/active.json");
    ASSERT_TRUE(active.open(QIODevice::ReadOnly));
    QByteArray text = active.readAll();
    active.close();
    ASSERT_TRUE(active.open(QIODevice::WriteOnly | QIODevice::Truncate));
    active.write(text.replace("model.test", "model.other"));
    active.close();
    EXPECT_EQ(readiness().message, "The active asset package record is unreadable.");
    EXPECT_EQ(installer().reverifyActiveVersion(manifest(), at).error().description(),
              "The active asset package record belongs to a different package.");
    ASSERT_TRUE(active.open(QIODevice::WriteOnly | QIODevice::Truncate));
    active.write("[[[[");
    active.close();
    EXPECT_EQ(readiness().message, "The active asset package record is unreadable.");
}

TEST_F(AssetPackageStore, SourcesThatAreLinksFoldersOrMissingAreRefusedAndTheirStagingRemoved)
{
    QTemporaryDir outside;
    QFile secret(outside.filePath("model.bin"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(contents["weights/model.bin"]);
    secret.close();
    struct Row {
        const char* name;
        std::function<void()> damage;
        ErrorKind kind;
    };
    const QString weights = source() + "/weights/model.bin";
    const std::vector<Row> rows{
        {"a link to a valid file",
         [&] {
             QFile::remove(weights);
             QFile::link(secret.fileName(), weights);
         },
         ErrorKind::sourceFileIsSymbolicLink},
        {"a folder on the way is a link",
         [&] {
             QDir(source() + "/weights").removeRecursively();
             QFile::link(outside.path(), source() + "/weights");
         },
         ErrorKind::sourceFileIsSymbolicLink},
        {"a folder",
         [&] {
             QFile::remove(weights);
             QDir().mkpath(weights);
         },
         ErrorKind::sourceFileIsNotRegular},
        {"missing", [&] { QFile::remove(weights); }, ErrorKind::sourceFileMissing},
        {"a dangling link",
         [&] {
             QFile::remove(weights);
             QFile::link(dir.filePath("nowhere"), weights);
         },
         ErrorKind::sourceFileMissing},
        {"damaged", [&] { writeSource("weights/model.bin", QByteArray(3000, 'z')); },
         ErrorKind::fileSHA256Mismatch},
    };
    for (const Row& row : rows) {
        QDir(source()).removeRecursively();
        SetUp();
        row.damage();
        const auto result = installer().install(manifest(), source(), at);
        ASSERT_FALSE(result) << row.name;
        EXPECT_EQ(result.error().kind, row.kind) << row.name;
        EXPECT_TRUE(stagedEntries().isEmpty()) << row.name;
        EXPECT_EQ(installer().readiness(manifest(), at).state, State::notInstalled) << row.name;
    }
    QDir(source()).removeRecursively();
    SetUp();
    QFile::remove(source() + "/config.json");
    QFile::link(secret.fileName(), source() + "/config.json");
    EXPECT_EQ(installer().install(manifest(), source(), at).error().description(),
              "Asset package source `config.json` must not be a symbolic link.");
}

TEST_F(AssetPackageStore, FreeSpaceMustHoldThePackageAndTheReserve)
{
    const qint64 needed =
        manifest().expectedInstalledBytes() + VerifiedAssetPackageInstaller::safetyReserveBytes;
    space->bytes = needed - 1;
    const auto refused = installer().install(manifest(), source(), at);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(),
              QStringLiteral(
                  "Asset package installation needs %1 bytes of free space, but only %2 bytes are available.")
                  .arg(needed)
                  .arg(needed - 1));
    EXPECT_FALSE(QDir(root() + "/staging/model.test").exists());
    space->bytes = needed;
    EXPECT_TRUE(installer().install(manifest(), source(), at));

    // A total near the largest size needs exactly the largest size.
    const qint64 max = std::numeric_limits<qint64>::max();
    const auto huge = AssetPackageManifest::make(
                          1, AssetPackageID::make("model.huge").value(), AssetPackageKind::model,
                          AssetPackageVersion::make("1.0.0").value(), AssetPackageSource::make("r").value(),
                          {}, max - 5, {AssetPackageFileDescriptor::make("a", max - 5, sha("")).value()})
                          .value();
    space->bytes = max - 1;
    EXPECT_EQ(installer().install(huge, source(), at).error().expected, max);
}

TEST_F(AssetPackageStore, AFailedCleanUpIsAWarningAndTheNewVersionIsActive)
{
    installed();
    cleanup = [](const QString&) -> Status<FileError> { return fail(QStringLiteral("the folder is busy")); };
    const auto second = installed();
    EXPECT_EQ(
        second.cleanupWarning,
        "Activated the new asset package, but could not remove the superseded version: the folder is busy");
    EXPECT_EQ(installer().readiness(manifest(), at).receipt->storageVersionID,
              second.receipt.storageVersionID);
    EXPECT_EQ(versions().size(), 2);
}

TEST_F(AssetPackageStore, AnInstallKilledBetweenItsStepsLeavesThePreviousVersionActiveAndIntact)
{
    const auto first = installed().receipt;
    contents["weights/model.bin"] = QByteArray(4000, 'n');
    writeSource("weights/model.bin", contents["weights/model.bin"]);
    struct Row {
        const char* step;
        const char* write;
        const char* folder;
    };
    for (const Row& row : std::initializer_list<Row>{{"writing the receipt", "receipt.json", ""},
                                                     {"moving into place", "", "/versions"},
                                                     {"switching the active version", "active.json", ""}}) {
        files->dieOnWriteOf = QString::fromLatin1(row.write);
        files->dieOnFolderEnding = QString::fromLatin1(row.folder);
        EXPECT_EXIT((void)installer().install(manifest("r2"), source(), at), ::testing::ExitedWithCode(9), "")
            << row.step;
        files->dieOnWriteOf.clear();
        files->dieOnFolderEnding.clear();
        contents["weights/model.bin"] = QByteArray(3000, 'w');
        const auto still = installer().readiness(manifest(), at);
        ASSERT_EQ(still.state, State::ready) << row.step << ": " << still.message.toStdString();
        EXPECT_EQ(still.receipt->storageVersionID, first.storageVersionID) << row.step;
        EXPECT_TRUE(installer().reverifyActiveVersion(manifest(), at).value().isReady()) << row.step;
        contents["weights/model.bin"] = QByteArray(4000, 'n');
    }
    // The next install clears what the killed ones left in staging and activates.
    const auto next = installer().install(manifest("r2"), source(), at);
    ASSERT_TRUE(next);
    EXPECT_TRUE(stagedEntries().isEmpty());
    EXPECT_TRUE(installer().readiness(manifest("r2"), at).isReady());
}

} // namespace
} // namespace vz
