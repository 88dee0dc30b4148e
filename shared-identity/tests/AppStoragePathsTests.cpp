/*
 * Pins down where the storage folders lie, where an earlier layout kept them, and how the base
 * folders are found. The AppStoragePaths tests pass in fixed bases or a fake provider, so the
 * result does not hang on the real home folder. The XdgAppStorageBaseFolders tests run against
 * process variables that Environment replaces for one scope. Expected paths are written out
 * instead of being built from ProductIdentity, so a changed constant fails here.
 * EnsureDirectoryExists works on the disk, inside a temporary folder.
 */
#include "shared-identity/AppStoragePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace vz;
using D = AppStoragePaths::Directory;

namespace {

QUrl file(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Fills the four bases in the order config, data, state, cache, each at its usual place below the
// home folder. The strings are simply joined, so a home that ends in a slash gives a doubled one,
// as in "/home/u//.config".
AppStorageBases bases(const QString& home)
{
    return {file(home + QStringLiteral("/.config")), file(home + QStringLiteral("/.local/share")),
            file(home + QStringLiteral("/.local/state")), file(home + QStringLiteral("/.cache"))};
}

// Counts how often each folder kind was asked for.
class FakeBaseFolders : public AppStorageBaseFoldersProviding {
public:
    // Config has an entry from the start, so a test that leaves other lists empty gets its failure
    // from one of those and not from config.
    QList<QUrl> config{file(QStringLiteral("/cfg"))};
    QList<QUrl> data;
    QList<QUrl> state;
    QList<QUrl> caches;
    // Mutable because cachesFolders() is const in the interface and still has to count its calls.
    mutable int cachesAsked = 0;

    QList<QUrl> configFolders() const override { return config; }
    QList<QUrl> dataFolders() const override { return data; }
    QList<QUrl> stateFolders() const override { return state; }
    QList<QUrl> cachesFolders() const override
    {
        ++cachesAsked;
        return caches;
    }
};

// Sets the process's variables for one scope and puts back what was there.
class Environment {
public:
    explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // All six variables are saved and cleared before any value is set, so a setting of the
        // machine cannot leak into a case that does not mention it. The destructor restores only
        // the names listed here; a test that sets another variable has to add it to this list, or
        // the value outlives the scope.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                 "XDG_CACHE_HOME", "VEVOZOZU_STORAGE_ROOT"}) {
            // nullopt marks a variable that was not set at all, which an empty byte array could
            // not tell from one set to the empty string.
            m_saved.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qunsetenv(name);
        }
        for (const auto& [name, value] : values)
            qputenv(name, value);
    }
    ~Environment()
    {
        for (const auto& [name, value] : m_saved)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    // The names come from string literals, which live as long as the program, so bare pointers are
    // enough; the values are copies.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

TEST(AppStoragePaths, FolderTree)
{
    // The slash after "u" gives every base a doubled slash, while the expected paths have single
    // ones, so the whole table also checks that the bases are cleaned.
    const AppStoragePaths paths(bases(QStringLiteral("/home/u/")));
    const QString config = QStringLiteral("/home/u/.config/vevozozu");
    const QString data = QStringLiteral("/home/u/.local/share/vevozozu");
    const QString state = QStringLiteral("/home/u/.local/state/vevozozu");
    const QString cache = QStringLiteral("/home/u/.cache/vevozozu");
    // The rows stand in the order of allDirectories, since the loop below compares the two by
    // index. A new directory needs its row at the same position.
    const std::pair<D, QString> expected[] = {
        {D::configRoot, config},
        {D::dataRoot, data},
        {D::stateRoot, state},
        {D::cacheRoot, cache},
        {D::history, state + QStringLiteral("/history")},
        {D::playlist, data + QStringLiteral("/playlist")},
        {D::playbackStatistics, state + QStringLiteral("/playback-statistics")},
        {D::userVoices, data + QStringLiteral("/voices")},
        {D::downloadedModels, data + QStringLiteral("/models")},
        {D::workspaces, data + QStringLiteral("/workspaces")},
        {D::browserArticleInbox, data + QStringLiteral("/browser-article-inbox")},
        {D::sharedBrowserArticleInbox, data + QStringLiteral("/shared-browser-article-inbox")},
        {D::shortcuts, data + QStringLiteral("/shortcuts")},
        {D::developerPlaybackDiagnostics, state + QStringLiteral("/developer-playback-diagnostics")},
        {D::verifiedAssetPackages, data + QStringLiteral("/asset-packages")},
        {D::replayAudio, cache + QStringLiteral("/replay")},
        {D::voicePreviews, cache + QStringLiteral("/voice-previews")},
        {D::generatedAudio, cache + QStringLiteral("/generated-audio")},
        {D::modelDownloadCaches, cache + QStringLiteral("/model-downloads")},
    };
    // An assertion that ends the test, because with fewer directories than rows the loop would
    // read past the end of allDirectories.
    ASSERT_EQ(AppStoragePaths::allDirectories.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(AppStoragePaths::allDirectories[i], expected[i].first);
        EXPECT_EQ(paths.path(expected[i].first), expected[i].second);
    }
    // The payload folder is a sibling of the weights folder, told apart by its suffix, and does
    // not lie inside it.
    EXPECT_EQ(paths.kokoroWeightsFolder(), data + QStringLiteral("/models/Kokoro-82M"));
    EXPECT_EQ(paths.kokoroPayloadFolder(), data + QStringLiteral("/models/Kokoro-82M.payload"));
}

TEST(AppStoragePaths, BaseWithDotSegmentsIsStandardized)
{
    // Each base has a different flaw to clean: "/a/b/../c/./" loses "b" and the single dot and
    // gives "/a/c", "/s//t" loses a slash, and "/x//y/.." shrinks to "/x".
    const AppStoragePaths paths({file(QStringLiteral("/c/./")), file(QStringLiteral("/a/b/../c/./")),
                                 file(QStringLiteral("/s//t")), file(QStringLiteral("/x//y/.."))});
    EXPECT_EQ(paths.path(D::configRoot), QStringLiteral("/c/vevozozu"));
    EXPECT_EQ(paths.path(D::dataRoot), QStringLiteral("/a/c/vevozozu"));
    EXPECT_EQ(paths.path(D::stateRoot), QStringLiteral("/s/t/vevozozu"));
    EXPECT_EQ(paths.path(D::cacheRoot), QStringLiteral("/x/vevozozu"));
}

TEST(AppStoragePaths, EarlierLayoutMapsEveryOldFolderOnce)
{
    AppStoragePaths paths(bases(QStringLiteral("/home/u")));
    const QString data = QStringLiteral("/home/u/.local/share/com.vevozozu.app/production/");
    const QString cache = QStringLiteral("/home/u/.cache/com.vevozozu.app/production/");
    const QString now = QStringLiteral("/home/u/.local/share/vevozozu/");
    const QString state = QStringLiteral("/home/u/.local/state/vevozozu/");
    const QString cached = QStringLiteral("/home/u/.cache/vevozozu/");
    const auto row = [](D d, QString from, QString to) {
        // For an ordinary folder the fourth field repeats the source path; only the replay audio
        // row, written out in full below, has a different one there.
        return AppStoragePaths::EarlierFolder{d, from, to, from};
    };
    // The order counts, as the lists are compared element by element. Replay audio comes before
    // the playlist because its old place, "playlist/audio", is inside the playlist folder: moving
    // the playlist first would take the audio along to the data folder instead of the cache.
    // History, playback statistics and developer diagnostics change their base from data to state.
    // The shared inbox comes from the app group's own folder, which lies beside the main bundle
    // identifier's folder and not below it.
    const QList<AppStoragePaths::EarlierFolder> expected{
        {D::replayAudio, data + "playlist/audio", cached + "replay/audio", data + "playlist"},
        row(D::playlist, data + "playlist", now + "playlist"),
        row(D::history, data + "history", state + "history"),
        row(D::playbackStatistics, data + "playback-statistics", state + "playback-statistics"),
        row(D::userVoices, data + "voices", now + "voices"),
        row(D::downloadedModels, data + "models", now + "models"),
        row(D::workspaces, data + "workspaces", now + "workspaces"),
        row(D::browserArticleInbox, data + "browser-article-inbox", now + "browser-article-inbox"),
        row(D::shortcuts, data + "shortcuts", now + "shortcuts"),
        row(D::developerPlaybackDiagnostics, data + "developer-playback-diagnostics",
            state + "developer-playback-diagnostics"),
        row(D::verifiedAssetPackages, data + "asset-packages", now + "asset-packages"),
        row(D::voicePreviews, cache + "voice-previews", cached + "voice-previews"),
        row(D::generatedAudio, cache + "generated-audio", cached + "generated-audio"),
        row(D::modelDownloadCaches, cache + "model-downloads", cached + "model-downloads"),
        row(D::sharedBrowserArticleInbox,
            QStringLiteral(
                "/home/u/.local/share/group.com.vevozozu.app.browser-articles/browser-article-inbox"),
            now + "shared-browser-article-inbox"),
    };
    EXPECT_EQ(paths.earlierLayout(), expected);
    // Each "production" folder precedes the folder that contains it, so someone going through the
    // list in order meets the inner one first.
    EXPECT_EQ(paths.earlierRoots(),
              (QStringList{QStringLiteral("/home/u/.local/share/com.vevozozu.app/production"),
                           QStringLiteral("/home/u/.local/share/com.vevozozu.app"),
                           QStringLiteral("/home/u/.cache/com.vevozozu.app/production"),
                           QStringLiteral("/home/u/.cache/com.vevozozu.app"),
                           QStringLiteral("/home/u/.local/share/group.com.vevozozu.app.browser-articles")}));

    // A folder kept where it was for this run; the others and the roots are unchanged.
    paths.keepEarlierFolder(D::playlist, data + "playlist/");
    // The kept path was given with a trailing slash and comes back without it.
    EXPECT_EQ(paths.path(D::playlist), data + "playlist");
    EXPECT_EQ(paths.path(D::userVoices), now + "voices");
    EXPECT_EQ(paths.path(D::dataRoot), QStringLiteral("/home/u/.local/share/vevozozu"));
}

TEST(AppStoragePaths, AppOwnedTakesTheFirstFolderOfEachKind)
{
    // Data and caches offer two folders each; the second entries must not turn up in any result.
    FakeBaseFolders homes;
    homes.data = {file(QStringLiteral("/one")), file(QStringLiteral("/two"))};
    homes.state = {file(QStringLiteral("/s1"))};
    homes.caches = {file(QStringLiteral("/c1")), file(QStringLiteral("/c2"))};
    auto paths = AppStoragePaths::appOwned(homes);
    ASSERT_TRUE(paths.ok());
    EXPECT_EQ(paths->path(D::dataRoot), QStringLiteral("/one/vevozozu"));
    EXPECT_EQ(paths->path(D::stateRoot), QStringLiteral("/s1/vevozozu"));
    EXPECT_EQ(paths->path(D::cacheRoot), QStringLiteral("/c1/vevozozu"));
    EXPECT_EQ(paths->path(D::configRoot), QStringLiteral("/cfg/vevozozu"));
}

TEST(AppStoragePaths, MissingBaseFolders)
{
    // Data, state and caches are all empty here, yet the error names data. The count of zero below
    // shows that the cache folders are not even asked for once data has failed.
    FakeBaseFolders none;
    auto noData = AppStoragePaths::appOwned(none);
    ASSERT_FALSE(noData.ok());
    EXPECT_EQ(noData.error().unavailable, QStringLiteral("data"));
    EXPECT_EQ(noData.error().description(),
              QStringLiteral("Unable to resolve the data directory for app-owned storage."));
    EXPECT_EQ(none.cachesAsked, 0);

    // With data and state present the search gets as far as the caches, so the message has to name
    // the cache directory.
    FakeBaseFolders noCaches;
    noCaches.data = {file(QStringLiteral("/d"))};
    noCaches.state = {file(QStringLiteral("/s"))};
    auto missing = AppStoragePaths::appOwned(noCaches);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().description(),
              QStringLiteral("Unable to resolve the cache directory for app-owned storage."));
}

TEST(AppStoragePaths, EnsureDirectoryExists)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const AppStoragePaths paths(bases(temp.path()));
    EXPECT_FALSE(
        QFileInfo::exists(temp.path() + QStringLiteral("/.local"))); // computing paths creates nothing
    // The second call finds the folder already there; that must count as success and give the same
    // URL.
    auto first = paths.ensureDirectoryExists(D::playlist);
    auto second = paths.ensureDirectoryExists(D::playlist);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(QFileInfo(first->toLocalFile()).isDir());
    // QFile permissions are hexadecimal digits, not octal ones: 0x0070 is the group and 0x0007
    // everyone else. A folder open to its owner alone reads as 0x7700, and masked with 0x0077 that
    // is 0. The data root is checked, although only the playlist folder below it was asked for.
    EXPECT_EQ(QFileInfo(paths.path(D::dataRoot)).permissions() & 0x0077, 0);

    // A file where the folder should be.
    QDir().mkpath(paths.path(D::cacheRoot));
    // Opening a file for writing creates the file but not its parent, which is why the cache root
    // is made first.
    QFile blocker(paths.path(D::voicePreviews));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto blocked = paths.ensureDirectoryExists(D::voicePreviews);
    ASSERT_FALSE(blocked.ok());
    // The error text has to contain the path, so that the user can find the file that is in the
    // way.
    EXPECT_TRUE(blocked.error().contains(paths.path(D::voicePreviews)));
}

TEST(XdgAppStorageBaseFolders, ResolvesFromTheEnvironment)
{
    // One row: the variables to set, then the folders expected for each kind. A variable the row
    // leaves out is unset while it runs.
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const char*, const char*>> env;
        QStringList config, data, state, caches;
    };
    // In the "xdg" row "/d/" comes back as "/d", without its slash. A relative value such as "rel"
    // is passed over and the default below HOME is used. In the "override" row the storage root
    // wins over XDG_DATA_HOME, so data is "/t/root/data" and not "/d".
    const Case cases[] = {
        {"defaults",
         {{"HOME", "/home/u"}},
         {"/home/u/.config"},
         {"/home/u/.local/share"},
         {"/home/u/.local/state"},
         {"/home/u/.cache"}},
        {"xdg",
         {{"HOME", "/home/u"},
          {"XDG_CONFIG_HOME", "/f"},
          {"XDG_DATA_HOME", "/d/"},
          {"XDG_STATE_HOME", "/s"},
          {"XDG_CACHE_HOME", "/c"}},
         {"/f"},
         {"/d"},
         {"/s"},
         {"/c"}},
        {"relativeXdgIgnored",
         {{"HOME", "/home/u"},
          {"XDG_DATA_HOME", "rel"},
          {"XDG_STATE_HOME", "rel"},
          {"XDG_CONFIG_HOME", "rel"}},
         {"/home/u/.config"},
         {"/home/u/.local/share"},
         {"/home/u/.local/state"},
         {"/home/u/.cache"}},
        // The stores move with the root; the preferences stay with the config home.
        {"override",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"VEVOZOZU_STORAGE_ROOT", "/t/root"}},
         {"/home/u/.config"},
         {"/t/root/data"},
         {"/t/root/state"},
         {"/t/root/cache"}},
    };
    for (const Case& c : cases) {
        // Declared before the provider, so the variables are in place whether it reads them when
        // built or when asked, and are put back before the next row starts.
        const Environment environment(c.env);
        const XdgAppStorageBaseFolders homes;
        const auto paths = [](const QList<QUrl>& urls) {
            QStringList out;
            for (const QUrl& u : urls)
                out << u.toLocalFile();
            return out;
        };
        EXPECT_EQ(paths(homes.configFolders()), c.config) << c.name;
        EXPECT_EQ(paths(homes.dataFolders()), c.data) << c.name;
        EXPECT_EQ(paths(homes.stateFolders()), c.state) << c.name;
        EXPECT_EQ(paths(homes.cachesFolders()), c.caches) << c.name;
    }
}

TEST(XdgAppStorageBaseFolders, AppGroupContainersLiveUnderTheDataHome)
{
    // HOME is unset here too, so the container path can only come from XDG_DATA_HOME.
    const Environment environment({{"XDG_DATA_HOME", "/d"}});
    const XdgAppStorageBaseFolders homes;
    EXPECT_EQ(homes.appGroupContainer(QStringLiteral("group.com.vevozozu.app.shortcuts")),
              file(QStringLiteral("/d/group.com.vevozozu.app.shortcuts")));
    // Joined to the data home, "/d/../escape" would be "/escape", outside the folder meant to hold
    // the containers. Such an identifier gives no container at all, and neither does a bare "..".
    EXPECT_EQ(homes.appGroupContainer(QStringLiteral("../escape")), std::nullopt);
    EXPECT_EQ(homes.appGroupContainer(QStringLiteral("..")), std::nullopt);
}
