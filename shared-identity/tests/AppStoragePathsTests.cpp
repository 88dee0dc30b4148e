#include "shared-identity/AppStoragePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using D = AppStoragePaths::Directory;

namespace {

QUrl file(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Counts how often each folder kind was asked for.
class FakeBaseFolders : public AppStorageBaseFoldersProviding {
public:
    QList<QUrl> support;
    QList<QUrl> caches;
    mutable int supportAsked = 0;
    mutable int cachesAsked = 0;

    QList<QUrl> applicationSupportFolders() const override
    {
        ++supportAsked;
        return support;
    }
    QList<QUrl> cachesFolders() const override
    {
        ++cachesAsked;
        return caches;
    }
};

QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment env;
    for (const auto& [key, value] : values)
        env.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    return env;
}

} // namespace

TEST(AppStoragePaths, FolderTree)
{
    const AppStoragePaths paths(file(QStringLiteral("/base/support/")), file(QStringLiteral("/base/caches")),
                                QStringLiteral("com.vevozozu.app"), QStringLiteral("production"));
    const QString support = QStringLiteral("/base/support/com.vevozozu.app/production");
    const QString caches = QStringLiteral("/base/caches/com.vevozozu.app/production");
    const std::pair<D, QString> expected[] = {
        {D::supportRoot, support},
        {D::cachesRoot, caches},
        {D::history, support + QStringLiteral("/history")},
        {D::playlist, support + QStringLiteral("/playlist")},
        {D::playbackStatistics, support + QStringLiteral("/playback-statistics")},
        {D::userVoices, support + QStringLiteral("/voices")},
        {D::downloadedModels, support + QStringLiteral("/models")},
        {D::workspaces, support + QStringLiteral("/workspaces")},
        {D::browserArticleInbox, support + QStringLiteral("/browser-article-inbox")},
        {D::developerPlaybackDiagnostics, support + QStringLiteral("/developer-playback-diagnostics")},
        {D::verifiedAssetPackages, support + QStringLiteral("/asset-packages")},
        {D::voicePreviews, caches + QStringLiteral("/voice-previews")},
        {D::generatedAudio, caches + QStringLiteral("/generated-audio")},
        {D::modelDownloadCaches, caches + QStringLiteral("/model-downloads")},
    };
    ASSERT_EQ(AppStoragePaths::allDirectories.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(AppStoragePaths::allDirectories[i], expected[i].first);
        EXPECT_EQ(paths.path(expected[i].first), expected[i].second);
    }
    EXPECT_EQ(paths.applicationSupportRootURL(), file(support));
    EXPECT_EQ(paths.cachesRootURL(), file(caches));
}

TEST(AppStoragePaths, BaseWithDotSegmentsIsStandardized)
{
    const AppStoragePaths paths(file(QStringLiteral("/a/b/../c/./")), file(QStringLiteral("/x//y/..")),
                                QStringLiteral("id"), QStringLiteral("p"));
    EXPECT_EQ(paths.applicationSupportRootURL(), file(QStringLiteral("/a/c/id/p")));
    EXPECT_EQ(paths.url(D::supportRoot), paths.applicationSupportRootURL());
    EXPECT_EQ(paths.cachesRootURL(), file(QStringLiteral("/x/id/p")));
}

TEST(AppStoragePaths, AppOwnedTakesTheFirstFolderOfEachKind)
{
    FakeBaseFolders bases;
    bases.support = {file(QStringLiteral("/one")), file(QStringLiteral("/two"))};
    bases.caches = {file(QStringLiteral("/c1")), file(QStringLiteral("/c2"))};
    auto paths = AppStoragePaths::appOwned(bases);
    ASSERT_TRUE(paths.ok());
    EXPECT_EQ(paths->path(D::supportRoot), QStringLiteral("/one/com.vevozozu.app/production"));
    EXPECT_EQ(paths->path(D::cachesRoot), QStringLiteral("/c1/com.vevozozu.app/production"));
}

TEST(AppStoragePaths, MissingBaseFolders)
{
    FakeBaseFolders none;
    auto noSupport = AppStoragePaths::appOwned(none);
    ASSERT_FALSE(noSupport.ok());
    EXPECT_EQ(noSupport.error().unavailable, QStringLiteral("Application Support"));
    EXPECT_EQ(noSupport.error().description(),
              QStringLiteral("Unable to resolve the Application Support directory for app-owned storage."));
    EXPECT_EQ(none.cachesAsked, 0);

    FakeBaseFolders supportOnly;
    supportOnly.support = {file(QStringLiteral("/s"))};
    auto noCaches = AppStoragePaths::appOwned(supportOnly);
    ASSERT_FALSE(noCaches.ok());
    EXPECT_EQ(noCaches.error().description(),
              QStringLiteral("Unable to resolve the Caches directory for app-owned storage."));
}

TEST(AppStoragePaths, EnsureDirectoryExists)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const AppStoragePaths paths(file(temp.path() + QStringLiteral("/data")),
                                file(temp.path() + QStringLiteral("/cache")),
                                QStringLiteral("com.vevozozu.app"), QStringLiteral("production"));
    EXPECT_FALSE(QFileInfo::exists(temp.path() + QStringLiteral("/data"))); // computing paths creates nothing
    auto first = paths.ensureDirectoryExists(D::playlist);
    auto second = paths.ensureDirectoryExists(D::playlist);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(QFileInfo(first->toLocalFile()).isDir());

    // A file where the folder should be.
    QDir().mkpath(paths.path(D::cachesRoot));
    QFile blocker(paths.path(D::voicePreviews));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto blocked = paths.ensureDirectoryExists(D::voicePreviews);
    ASSERT_FALSE(blocked.ok());
    EXPECT_TRUE(blocked.error().contains(paths.path(D::voicePreviews)));
}

TEST(XdgAppStorageBaseFolders, ResolvesFromTheEnvironment)
{
    struct Case {
        const char* name;
        QProcessEnvironment env;
        QStringList support;
        QStringList caches;
    };
    const Case cases[] = {
        {"defaults", environment({{"HOME", "/home/u"}}), {"/home/u/.local/share"}, {"/home/u/.cache"}},
        {"xdg",
         environment({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d/"}, {"XDG_CACHE_HOME", "/c"}}),
         {"/d"},
         {"/c"}},
        {"relativeXdgIgnored",
         environment({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}}),
         {"/home/u/.local/share"},
         {"/home/u/.cache"}},
        {"override",
         environment({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"VEVOZOZU_STORAGE_ROOT", "/t/root"}}),
         {"/t/root/data"},
         {"/t/root/cache"}},
        {"nothing", environment({}), {}, {}},
    };
    for (const Case& c : cases) {
        const XdgAppStorageBaseFolders bases(c.env);
        QStringList support, caches;
        for (const QUrl& u : bases.applicationSupportFolders())
            support << u.toLocalFile();
        for (const QUrl& u : bases.cachesFolders())
            caches << u.toLocalFile();
        EXPECT_EQ(support, c.support) << c.name;
        EXPECT_EQ(caches, c.caches) << c.name;
    }

    auto missing = AppStoragePaths::appOwned(XdgAppStorageBaseFolders(environment({})));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().unavailable, QStringLiteral("Application Support"));
}

TEST(XdgAppStorageBaseFolders, AppGroupContainersLiveUnderTheDataHome)
{
    const XdgAppStorageBaseFolders bases(environment({{"XDG_DATA_HOME", "/d"}}));
    EXPECT_EQ(bases.appGroupContainer(QStringLiteral("group.com.vevozozu.app.shortcuts")),
              file(QStringLiteral("/d/group.com.vevozozu.app.shortcuts")));
    EXPECT_EQ(bases.appGroupContainer(QStringLiteral("../escape")), std::nullopt);
    EXPECT_EQ(bases.appGroupContainer(QStringLiteral("..")), std::nullopt);
    EXPECT_EQ(XdgAppStorageBaseFolders(environment({})).appGroupContainer(QStringLiteral("g")), std::nullopt);
}
