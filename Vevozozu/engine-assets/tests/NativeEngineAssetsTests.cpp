// The native engines' packages from the application's resources and the Chatterbox tokenizer alias, on
// a real temporary folder: the resource root and its redirection, install-if-needed and forced
// installs, a failing first package leaving the next untouched, and every way the alias can be wrong.

#include "Vevozozu/engine-assets/NativeBackendStoragePaths.h"
#include "Vevozozu/engine-assets/detail/ChatterboxS3TokenizerCacheAlias.h"
#include "Vevozozu/engine-assets/detail/NativeAssetInstallation.h"
#include "platform/core/FileManager.h"
#include "platform/crypto/Sha256.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

// ASSERT_TRUE returns only from this helper, so after a failed open the calling test is marked
// failed but carries on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A package source folder and the manifest of its files.
AssetPackageManifest package(const QString& folder, const QString& id, const QMap<QString, QByteArray>& files)
{
    // QMap iterates in key order, so the descriptors are sorted by path. Size and digest come from
    // the bytes just written, so source and manifest agree until a test alters a file.
    QList<AssetPackageFileDescriptor> list;
    qint64 total = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        write(folder + u'/' + id + u'/' + it.key(), it.value());
        list.append(AssetPackageFileDescriptor::make(it.key(), it.value().size(), Sha256::hexHash(it.value()))
                        .value());
        total += it.value().size();
    }
    return AssetPackageManifest::make(1, AssetPackageID::make(id).value(), AssetPackageKind::model,
                                      AssetPackageVersion::make("1.0.0").value(),
                                      AssetPackageSource::make("r1").value(), {}, total, list)
        .value();
}

// Folder names serve as version identities. A package that was never installed has no such folder
// and gives an empty list, not an error.
QStringList versionsOf(const QString& store, const QString& id)
{
    return QDir(store + "/packages/" + id + "/versions").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

TEST(NativeAssetResourceRoot, TheRedirectionCountsOnlyForTheApplicationAndOnlyWhenSomethingIsThere)
{
    QTemporaryDir dir;
    const char* variable = "VEVOZOZU_NATIVE_ASSET_TEST_RESOURCE_ROOT";
    // This folder is never created, yet three rows expect it back: the fallback is returned
    // without a check that it exists, unlike the redirected path.
    const QString bundle = dir.filePath("share");
    struct Row {
        QByteArray value;
        bool mainBundle;
        std::optional<QString> bundleFolder;
        std::optional<QString> expected;
    };
    // In order: the redirection wins, is ignored outside the main bundle, is blank, names nothing
    // on disk, and is blank with no bundle folder to fall back on.
    for (const Row& row :
         {Row{dir.path().toUtf8(), true, bundle, dir.path()}, Row{dir.path().toUtf8(), false, bundle, bundle},
          Row{"", true, bundle, bundle}, Row{dir.filePath("nothing").toUtf8(), true, bundle, bundle},
          Row{"", true, std::nullopt, std::nullopt}}) {
        qputenv(variable, row.value);
        EXPECT_EQ(NativeBackendStoragePaths::resourceRoot(row.bundleFolder, row.mainBundle), row.expected)
            << row.value.constData();
    }
    // The environment is shared by the whole process, so a leftover value would reach later tests.
    // EXPECT_EQ does not leave the function, so this line runs even after a mismatch.
    qunsetenv(variable);
}

// Members are initialised in declaration order, and package() writes the source files while
// chatterbox is being built, so dir, resources and engine must stay above it, and store above
// storage. Each test gets a new fixture and so an empty store.
class NativeAssetResources : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString resources = dir.filePath("resources");
    QString engine = resources + "/ChatterboxNativeAssets";
    QString store = dir.filePath("store");
    AssetPackageStorage storage{QUrl::fromLocalFile(store)};
    // The order matters: the model comes first and the tokenizer second, which modelID(),
    // tokenizerID() and the failing-package test rely on. The manifests total 2 + 7 = 9 and 7 + 9
    // = 16 bytes.
    BundledNativeAssets chatterbox{
        "ChatterboxNativeAssets",
        {package(engine, "model.chatterbox-turbo-4bit",
                 {{"config.json", "{}"}, {"model.safetensors", "weights"}}),
         package(engine, "resource.chatterbox-s3-tokenizer-v2",
                 {{"config.json", "{\"t\":1}"}, {"model.safetensors", "tokenizer"}})}};
    const QString& modelID() const { return chatterbox.manifests[0].packageID().rawValue(); }
    const QString& tokenizerID() const { return chatterbox.manifests[1].packageID().rawValue(); }
};

TEST_F(NativeAssetResources, WithoutARootOrTheEngineFolderNothingIsWritten)
{
    // Having nothing to install from is a successful result holding false, not an error; the same
    // goes for a root that does not exist.
    EXPECT_FALSE(NativeAssetInstallation::installFromResources(chatterbox, storage, std::nullopt).value());
    EXPECT_FALSE(
        NativeAssetInstallation::installFromResources(chatterbox, storage, dir.filePath("none")).value());
    // The manifests are the same but the folder name was never written below resources, so a valid
    // root alone is not enough.
    BundledNativeAssets elsewhere{"PocketNativeAssets", chatterbox.manifests};
    EXPECT_FALSE(NativeAssetInstallation::installFromResources(elsewhere, storage, resources).value());
    // filePath() only composes a path, so the store folder would exist only if one of the calls
    // above had created it.
    EXPECT_FALSE(QFileInfo::exists(store));
}

TEST_F(NativeAssetResources, ReadyPackagesAreLeftAloneAForcedOneIsReplacedAndAMissingOneInstalled)
{
    ASSERT_TRUE(NativeAssetInstallation::installFromResources(chatterbox, storage, resources).value());
    const QStringList model = versionsOf(store, modelID());
    const QStringList tokenizer = versionsOf(store, tokenizerID());
    ASSERT_EQ(model.size(), 1);
    ASSERT_EQ(tokenizer.size(), 1);

    // The result is true again although nothing is installed: it tells that the resources were
    // found, not that packages were written. The unchanged version names below show that the store
    // was left alone.
    ASSERT_TRUE(NativeAssetInstallation::installFromResources(chatterbox, storage, resources).value());
    EXPECT_EQ(versionsOf(store, modelID()), model);
    EXPECT_EQ(versionsOf(store, tokenizerID()), tokenizer);

    // Only the tokenizer is gone: only it is installed again.
    QDir(store + "/packages/" + tokenizerID()).removeRecursively();
    ASSERT_TRUE(NativeAssetInstallation::installFromResources(chatterbox, storage, resources).value());
    EXPECT_EQ(versionsOf(store, modelID()), model);
    EXPECT_EQ(versionsOf(store, tokenizerID()).size(), 1);

    // Forced: a new version of each, the one it replaced removed.
    BundledNativeAssets modelOnly{"ChatterboxNativeAssets", {chatterbox.manifests[0]}};
    // The last argument forces the install even though the model package is ready. Exactly one
    // folder with a different name then proves both the new version and the removal of the old
    // one.
    ASSERT_TRUE(NativeAssetInstallation::installFromResources(modelOnly, storage, resources, true).value());
    const QStringList forced = versionsOf(store, modelID());
    ASSERT_EQ(forced.size(), 1);
    EXPECT_NE(forced, model);
}

TEST_F(NativeAssetResources, AFailingModelPackageLeavesTheTokenizerAsItWas)
{
    // The manifest was made while the file existed, so it still lists it. The error names the path
    // relative to the package, as the descriptor holds it.
    QFile::remove(engine + "/model.chatterbox-turbo-4bit/model.safetensors");
    const auto failed = NativeAssetInstallation::installFromResources(chatterbox, storage, resources);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, AssetPackageInstallerError::Kind::sourceFileMissing);
    EXPECT_EQ(failed.error().path, "model.safetensors");
    // Packages are installed in manifest order and the first failure ends the run, so the
    // tokenizer, second in the list, never gets a version folder.
    EXPECT_TRUE(versionsOf(store, tokenizerID()).isEmpty());
}

// Lays out a version payload by hand where the store would keep it, so the alias is tested without
// the installer. SetUp() writes only the payload; the cache folder does not exist until
// ensureAlias makes it.
class TokenizerAlias : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SystemFileManager files;
    QString store = dir.filePath("store");
    QString payload = store + "/packages/resource.chatterbox-s3-tokenizer-v2/versions/v1/payload";
    QString cache = dir.filePath("cache");
    QString alias = ChatterboxS3TokenizerCacheAlias::aliasPath(cache);
    void SetUp() override
    {
        write(payload + "/config.json", "{}");
        write(payload + "/model.safetensors", "tokenizer");
    }
    // Judged against the current value of payload, so a test that reassigns payload also changes
    // which link targets count as right.
    bool valid() const
    {
        return ChatterboxS3TokenizerCacheAlias::validatedAliasPath(payload, cache, files).ok();
    }
    // The store root is a parameter so that tests can vary its spelling. Without replace, a wrong
    // alias is reported and not rebuilt.
    Status<ChatterboxTokenizerAliasError> ensure(const QString& from, const QString& root,
                                                 bool replace = false)
    {
        return ChatterboxS3TokenizerCacheAlias::ensureAlias(from, root, cache, replace, files);
    }
    // Hidden is needed to see names such as .DS_Store, and System to list links whose target is
    // gone, as after the payload moves to another version.
    QStringList aliasEntries() const
    {
        return QDir(alias).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(TokenizerAlias, AFreshCacheGetsTwoLinksIntoThePayloadWhateverTheStoreRootsSpelling)
{
    EXPECT_FALSE(valid());
    // The trailing slash must not upset the check that the payload lies inside the store.
    ASSERT_TRUE(ensure(payload, store + "/").ok());
    EXPECT_EQ(alias, cache + "/mlx-audio/mlx-community_S3TokenizerV2");
    EXPECT_EQ(ChatterboxS3TokenizerCacheAlias::validatedAliasPath(payload, cache, files).value(), alias);
    for (const char* name : {"config.json", "model.safetensors"}) {
        const QFileInfo link(alias + "/" + name);
        EXPECT_TRUE(link.isSymLink());
        // Compared in canonical form because the temporary folder may itself be reached through a
        // link.
        EXPECT_EQ(link.symLinkTarget(), QFileInfo(payload + "/" + name).canonicalFilePath());
    }
    EXPECT_TRUE(ensure(payload, store).ok()); // valid: nothing changes

    // A relative link that resolves to the right file is as good.
    QFile::remove(alias + "/config.json");
    // From the alias folder this target climbs three levels, ../../../store/packages and so on, so
    // validation has to resolve it against the link's own folder.
    ASSERT_TRUE(QFile::link(QDir(alias).relativeFilePath(payload + "/config.json"), alias + "/config.json"));
    EXPECT_TRUE(valid());
}

TEST_F(TokenizerAlias, EveryWrongAliasIsRepairRequiredAndIsLeftAsItWasWithoutReplacement)
{
    struct Row {
        const char* what;
        std::function<void()> spoil;
    };
    // Each spoil step starts from a good alias. The lambdas work on the fixture itself, so one of
    // them can also redirect payload.
    const Row rows[] = {
        {"an extra hidden file", [&] { write(alias + "/.DS_Store", "x"); }},
        {"copies instead of links",
         [&] {
             // The copies hold the same bytes as the payload, so only a check for links can tell
             // them apart.
             for (const char* name : {"config.json", "model.safetensors"}) {
                 QFile::remove(alias + "/" + name);
                 QFile::copy(payload + "/" + name, alias + "/" + name);
             }
         }},
        {"links into a superseded version",
         [&] {
             // Only the parent v2 is created, because the rename needs its destination to be free.
             // The links still point into v1, while payload now asks for v2.
             const QString next = store + "/packages/resource.chatterbox-s3-tokenizer-v2/versions/v2/payload";
             QDir().mkpath(QFileInfo(next).path());
             QDir().rename(payload, next);
             payload = next;
         }},
        {"a missing entry", [&] { QFile::remove(alias + "/model.safetensors"); }},
        {"a plain file",
         [&] {
             QDir(alias).removeRecursively();
             write(alias, "x");
         }},
    };
    for (const Row& row : rows) {
        const QString original = payload;
        // Starting each row without a cache keeps one kind of damage from leaking into the next.
        QDir(cache).removeRecursively();
        ASSERT_TRUE(ensure(payload, store).ok()) << row.what;
        row.spoil();
        EXPECT_FALSE(valid()) << row.what;
        // Taken after the damage, so the comparison below shows that the refused call neither
        // repaired nor removed an entry.
        const QStringList before = aliasEntries();
        const auto refused = ensure(payload, store);
        ASSERT_FALSE(refused.ok()) << row.what;
        EXPECT_EQ(refused.error(), ChatterboxTokenizerAliasError::repairRequired()) << row.what;
        EXPECT_EQ(aliasEntries(), before) << row.what;
        // Allowed to replace, it builds a good alias.
        EXPECT_TRUE(ensure(payload, store, true).ok()) << row.what;
        EXPECT_TRUE(valid()) << row.what;
        // Only the superseded-version row gets here; moving the payload back to v1 gives the next
        // row the layout SetUp() made.
        if (payload != original) {
            QDir().rename(payload, original);
            payload = original;
        }
    }
    EXPECT_TRUE(ChatterboxTokenizerAliasError::repairRequired().description().startsWith(
        "Native Chatterbox's verified local tokenizer cache projection is not ready."));
}

TEST_F(TokenizerAlias, APayloadOutsideTheStoreIsRefusedBeforeAnythingIsWritten)
{
    // The name begins with the same characters as store, so a bare string prefix test would accept
    // it. Both files are present, leaving the location as the reason for refusal.
    const QString sibling = dir.filePath("store-evil/payload");
    write(sibling + "/config.json", "{}");
    write(sibling + "/model.safetensors", "other");
    // The second folder does not exist, and the third is the store root itself, which is not a
    // payload inside it.
    for (const QString& from : {sibling, dir.filePath("elsewhere"), store}) {
        const auto refused = ensure(from, store);
        ASSERT_FALSE(refused.ok()) << from.toStdString();
        EXPECT_EQ(refused.error(), ChatterboxTokenizerAliasError::repairRequired());
    }
    EXPECT_FALSE(QFileInfo::exists(cache));

    // A link to a folder in place of the alias folder is not an alias either.
    ASSERT_TRUE(ensure(payload, store).ok());
    // The links inside remain correct and reachable through the new link, so the alias folder
    // being a link is the only thing wrong.
    QDir().rename(alias, cache + "/real");
    ASSERT_TRUE(QFile::link(cache + "/real", alias));
    EXPECT_FALSE(valid());
}
