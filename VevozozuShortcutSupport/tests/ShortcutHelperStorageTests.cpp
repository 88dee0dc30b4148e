/*
 * Covers what the helper and the main application share on disk: the hand-off folder, the
 * preferences suite, the recorded version and the lock that keeps a second helper out. Each test
 * works in its own temporary folder, reached through an environment variable or a path passed in.
 * Creating the shortcuts folder also moves files over from the earlier location, so the migration
 * tests first lay out both places and then make that one call. The preference tests write through
 * one object and read through another to show that the stored data is what connects them.
 */
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "VevozozuShortcutSupport/ShortcutHelperProcessLock.h"
#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/preferences/JsonFilePreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <system_error>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;

// Points the app-owned folders at a test's own for as long as it lives.
class StorageRoot {
public:
    // The old value is saved in the initialiser, before the body overwrites the variable. The
    // environment belongs to the whole process, so two of these must end in the reverse order of
    // their creation.
    explicit StorageRoot(const QString& root) : m_saved(qgetenv("VEVOZOZU_STORAGE_ROOT"))
    {
        qputenv("VEVOZOZU_STORAGE_ROOT", root.toLocal8Bit());
    }
    ~StorageRoot()
    {
        // qgetenv gives an empty array for a variable that was not set, so that case is restored
        // by unsetting it and not by leaving an empty value behind.
        if (m_saved.isEmpty())
            qunsetenv("VEVOZOZU_STORAGE_ROOT");
        else
            qputenv("VEVOZOZU_STORAGE_ROOT", m_saved);
    }

private:
    QByteArray m_saved;
};

TEST(ShortcutHelperSharedStorage, bothProcessesDeriveTheSameFoldersFromTheApplicationsDataFolder)
{
    QTemporaryDir dir;
    // Must be alive while resolve() runs, because the folders are derived from the variable at
    // that point.
    const StorageRoot root(dir.path());
    const auto resolved = ShortcutHelperSharedStorage::resolve();
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(resolved->shortcutsDirectoryURL().toLocalFile(),
              dir.path() + QStringLiteral("/data/vevozozu/shortcuts"));
    EXPECT_EQ(resolved->pendingRequestURL().fileName(), u"pending-shortcut-request.json");
    ASSERT_TRUE(resolved->earlierShortcutsDirectoryURL);
    EXPECT_EQ(
        resolved->earlierShortcutsDirectoryURL->toLocalFile(),
        dir.path() +
            QStringLiteral(
                "/data/group.com.vevozozu.app.shortcuts/Library/Application Support/production/shortcuts"));

    // The path contains a dot step, a detour through a folder x that does not exist, and a
    // trailing slash. It still has to compare equal to the resolved one, since both processes must
    // arrive at the same place.
    const ShortcutHelperSharedStorage redundant(
        QUrl::fromLocalFile(dir.path() + QStringLiteral("/data/./x/../vevozozu/")), QString());
    EXPECT_EQ(redundant.groupContainerURL, resolved->groupContainerURL);
    EXPECT_EQ(redundant.shortcutsDirectoryURL(), resolved->shortcutsDirectoryURL());
    ASSERT_TRUE(redundant.createShortcutsDirectory().ok());
    ASSERT_TRUE(redundant.createShortcutsDirectory().ok()) << "an existing folder is success";
}

// The folder's failure says what stands in its way, not a fixed sentence.
TEST(ShortcutHelperSharedStorage, aShortcutsFolderThatCannotBeCreatedSaysWhy)
{
    QTemporaryDir dir;
    const ShortcutHelperSharedStorage storage(QUrl::fromLocalFile(dir.path() + QStringLiteral("/data")),
                                              QStringLiteral("production"));
    const QString blocked = dir.path() + QStringLiteral("/data/production");
    // The parent is created so that the file made next is the one obstacle in the way.
    QDir().mkpath(dir.path() + QStringLiteral("/data"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file where a folder must go
    file.close();
    const auto created = storage.createShortcutsDirectory();
    ASSERT_FALSE(created.ok());
    const QString message = created.error().message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The shortcuts folder ") +
                                   storage.shortcutsDirectoryURL().toLocalFile()))
        << message.toStdString();
    // Either reason is accepted: the system may complain that the file is not a folder or that the
    // name is already taken. The wording is fetched from the system, so the check does not depend
    // on the language or the library.
    EXPECT_TRUE(
        message.contains(
            QString::fromLocal8Bit(std::make_error_code(std::errc::not_a_directory).message())) ||
        message.contains(QString::fromLocal8Bit(std::make_error_code(std::errc::file_exists).message())))
        << message.toStdString();
    EXPECT_TRUE(QFileInfo(blocked).isFile()) << "the file in the way is left alone";
}

// What an earlier version wrote under <data home>/group.com.vevozozu.app.shortcuts/Library/Application
// Support.
struct EarlierShortcutsFolder {
    // The environment is redirected just for the length of this constructor. The resolved storage
    // keeps its paths afterwards, so the tests need no StorageRoot of their own.
    EarlierShortcutsFolder()
    {
        const StorageRoot root(dir.path());
        storage = *ShortcutHelperSharedStorage::resolve();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. Missing parent
    // folders are created first.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from an empty one, and it shows up
        // in the failure message.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString earlier(const QString& name) const
    {
        return storage.earlierShortcutsDirectoryURL->toLocalFile() + u'/' + name;
    }
    QString current(const QString& name) const
    {
        return storage.shortcutsDirectoryURL().toLocalFile() + u'/' + name;
    }
    // The topmost folder of the earlier tree; if it no longer exists, the levels below it are gone
    // as well.
    QString earlierContainer() const
    {
        return dir.path() + QStringLiteral("/data/group.com.vevozozu.app.shortcuts");
    }

    // Declared before the storage and filled by the time the constructor body runs, which needs
    // its path. The folder is deleted together with the fixture.
    QTemporaryDir dir;
    // A placeholder until the constructor body assigns the resolved storage.
    ShortcutHelperSharedStorage storage{QUrl(), QString()};
};

TEST(ShortcutHelperSharedStorage, theEarlierFolderIsMovedIntoTheCurrentOneOnceAndItsEmptyFoldersGo)
{
    EarlierShortcutsFolder f;
    const QString pending = QStringLiteral("pending-shortcut-request.json");
    const QString acknowledged = QStringLiteral(".acknowledged-1.json");
    f.write(f.earlier(pending), "request");
    f.write(f.earlier(acknowledged), "ack");
    // This call does the move. The hidden acknowledgement file has to come along with the request,
    // so a listing that leaves out dot files would fail here.
    ASSERT_TRUE(f.storage.createShortcutsDirectory().ok());
    EXPECT_EQ(f.read(f.current(pending)), "request");
    EXPECT_EQ(f.read(f.current(acknowledged)), "ack");
    EXPECT_FALSE(QFileInfo::exists(f.earlierContainer())) << "nothing is left of the earlier folder";
    EXPECT_EQ(f.storage.pendingRequestURL().toLocalFile(), f.current(pending));

    // The second call meets a current folder with files in it and no earlier folder, and must
    // change nothing.
    ASSERT_TRUE(f.storage.createShortcutsDirectory().ok()) << "once moved, a start finds nothing to move";
    EXPECT_EQ(f.read(f.current(pending)), "request");
}

TEST(ShortcutHelperSharedStorage, aFileTheCurrentFolderAlreadyHasIsNeitherOverwrittenNorDeleted)
{
    EarlierShortcutsFolder f;
    const QString pending = QStringLiteral("pending-shortcut-request.json");
    const QString acknowledged = QStringLiteral(".acknowledged-1.json");
    f.write(f.earlier(pending), "earlier request");
    f.write(f.earlier(acknowledged), "ack");
    // Lies one level above the earlier shortcuts folder, where the clean-up of empty folders
    // passes on its way up. A folder that still holds something has to stay.
    f.write(f.earlier(QStringLiteral("../notes.txt")), "the user's own file");
    f.write(f.current(pending), "current request");
    ASSERT_TRUE(f.storage.createShortcutsDirectory().ok());
    EXPECT_EQ(f.read(f.current(pending)), "current request");
    EXPECT_EQ(f.read(f.current(acknowledged)), "ack");
    EXPECT_EQ(f.read(f.earlier(pending)), "earlier request") << "kept where it was";
    // Files are moved one by one: the clash over the pending request does not hold back the
    // acknowledgement.
    EXPECT_FALSE(QFileInfo::exists(f.earlier(acknowledged)));
    EXPECT_EQ(f.read(f.earlier(QStringLiteral("../notes.txt"))), "the user's own file");
}

// Links are not folders of ours: one in the earlier place, in it, or in the current place (as an earlier
// migration left it) leaves a real hand-off folder and the places they point to untouched.
TEST(ShortcutHelperSharedStorage, aLinkIsNeverMigratedAsTheHandOffFolder)
{
    const QString pending = QStringLiteral("pending-shortcut-request.json");
    for (const char* linked : {"the earlier folder", "a file in it", "the current folder"}) {
        SCOPED_TRACE(linked);
        // A new fixture in each pass, so a link made for one case cannot affect the next.
        EarlierShortcutsFolder f;
        const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere"));
        f.write(elsewhere + u'/' + pending, "someone else's");
        const QString earlierFolder = f.storage.earlierShortcutsDirectoryURL->toLocalFile();
        const QString currentFolder = f.storage.shortcutsDirectoryURL().toLocalFile();
        const QString what = QString::fromLatin1(linked);
        if (what == u"the earlier folder") {
            // Creates just the parent, because the link itself has to take the folder's name. The
            // third case does the same for the current folder.
            QDir().mkpath(QFileInfo(earlierFolder).path());
            ASSERT_TRUE(QFile::link(elsewhere, earlierFolder));
        } else if (what == u"a file in it") {
            // Here the earlier folder is real and the link is the file inside it, so checking the
            // folder alone would not be enough.
            QDir().mkpath(earlierFolder);
            ASSERT_TRUE(QFile::link(elsewhere + u'/' + pending, f.earlier(pending)));
        } else {
            QDir().mkpath(QFileInfo(currentFolder).path());
            ASSERT_TRUE(QFile::link(elsewhere, currentFolder));
        }
        // A link is no reason to fail. In the third case the call has to put a real folder where
        // the link was.
        ASSERT_TRUE(f.storage.createShortcutsDirectory().ok());
        EXPECT_TRUE(QFileInfo(currentFolder).isDir());
        EXPECT_FALSE(QFileInfo(currentFolder).isSymLink());
        // exists() follows links and reports false for one whose target is missing, so the second
        // test is needed to show that no link was brought over either.
        EXPECT_FALSE(QFileInfo(f.current(pending)).exists() || QFileInfo(f.current(pending)).isSymLink());
        EXPECT_EQ(f.read(elsewhere + u'/' + pending), "someone else's");
    }
}

TEST(ShortcutHelperSharedStorage, theSuiteErrorReadsAsOneSentence)
{
    EXPECT_EQ(
        ShortcutHelperSharedStorage::StorageError{
            QStringLiteral("The App Group preferences suite could not be opened.")}
            .description(),
        u"Closed-app shortcut storage is unavailable: The App Group preferences suite could not be opened.");
    QTemporaryDir dir;
    // A plain file takes the place of the parent folder, so the preferences folder below it cannot
    // be created.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    blocker.open(QIODevice::WriteOnly);
    const auto refused =
        ShortcutHelperSharedStorage::sharedDefaults(dir.filePath(QStringLiteral("file/prefs")));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u"The App Group preferences suite could not be opened.");
    // The same impossible path now has to give a usable store, since this variant has no way to
    // report an error.
    const auto fallback = KeyboardShortcutStore::sharedDefaults(dir.filePath(QStringLiteral("file/prefs")));
    EXPECT_TRUE(fallback) << "the non-failing variant falls back";
}

TEST(ShortcutHelperSharedStorage, theSuiteIsOneFileThatBothProcessesRead)
{
    QTemporaryDir dir;
    // Two separate store objects on one folder stand for the two processes. Both are opened before
    // the write below, so the helper's store cannot have picked up the new value when it was
    // opened.
    auto app = ShortcutHelperSharedStorage::sharedDefaults(dir.path());
    auto helper = ShortcutHelperSharedStorage::sharedDefaults(dir.path());
    ASSERT_TRUE(app.ok() && helper.ok());
    // The cast is not checked at run time; it relies on sharedDefaults returning a file-backed
    // store.
    EXPECT_EQ(static_cast<JsonFilePreferenceStore&>(**app).filePath(),
              dir.filePath(QStringLiteral("group.com.vevozozu.app.shortcuts.json")));
    ClosedAppShortcutPreferenceStore::setEnabled(true, **app);
    UserDefaultsShortcutSettingsProvider provider(*helper);
    EXPECT_TRUE(provider.closedAppShortcutsEnabled()) << "seen at the next read, without a notification";
}

TEST(ShortcutHelperPreferences, anEmptySuiteReadsAsOffWithTheDefaultShortcutsAndNoVersion)
{
    auto suite = std::make_shared<InMemoryPreferenceStore>();
    UserDefaultsShortcutSettingsProvider provider(suite);
    EXPECT_FALSE(provider.closedAppShortcutsEnabled());
    EXPECT_EQ(provider.shortcut(AppShortcutKind::readSelection),
              (KeyboardShortcut{15, Set::control | Set::shift, {}}));
    EXPECT_EQ(provider.shortcut(AppShortcutKind::ocrCapture),
              (KeyboardShortcut{31, Set::control | Set::shift, {}}));
    EXPECT_EQ(ShortcutHelperRunningVersionStore::runningVersion(*suite), std::nullopt);

    KeyboardShortcutConfiguration configuration = KeyboardShortcutConfiguration::defaultConfiguration();
    // Unassigned is a stored choice, so reading it back must not bring the default shortcut in
    // again. The provider was created before the save and still sees it.
    configuration.setShortcut(KeyboardShortcut::unassigned, AppShortcutKind::ocrCapture);
    KeyboardShortcutStore::save(configuration, *suite);
    EXPECT_EQ(provider.shortcut(AppShortcutKind::ocrCapture), KeyboardShortcut::unassigned);
}

// The information itself is optional, which separates having no dictionary at all from having an
// empty one. Both yield no version.
struct VersionCase {
    const char* name;
    std::optional<BundleInfo> info;
    std::optional<QString> version;
};

TEST(ShortcutHelperPreferences, theRunningVersionIsShortVersionBarBuild)
{
    // The bar stays when one part is missing, so a build without a short version gives "|37" and
    // cannot be confused with "37|". The number 37 is not text and counts as absent.
    const VersionCase cases[] = {
        {"both",
         BundleInfo{{"CFBundleShortVersionString", QStringLiteral("2.0")},
                    {"CFBundleVersion", QStringLiteral("37")}},
         QStringLiteral("2.0|37")},
        {"build only", BundleInfo{{"CFBundleVersion", QStringLiteral("37")}}, QStringLiteral("|37")},
        {"short only", BundleInfo{{"CFBundleShortVersionString", QStringLiteral("1.4")}},
         QStringLiteral("1.4|")},
        {"not text", BundleInfo{{"CFBundleVersion", 37}}, std::nullopt},
        {"neither", BundleInfo{}, std::nullopt},
        {"no dictionary", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortcutHelperRunningVersionStore::versionString(c.info), c.version);
        InMemoryPreferenceStore suite;
        // Stored beforehand to show what recording does when no version can be formed: the earlier
        // value remains instead of being erased.
        suite.setString(ShortcutHelperRunningVersionStore::runningVersionKey(), QStringLiteral("earlier"));
        ShortcutHelperRunningVersionStore::recordRunningVersion(c.info, suite);
        EXPECT_EQ(ShortcutHelperRunningVersionStore::runningVersion(suite),
                  c.version.value_or(QStringLiteral("earlier")));
    }
}

TEST(ShortcutHelperProcessLock, theLockFileIsPerUserInThePrivateRuntimeFolder)
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run"));
    // The folder has to exist, with private access, before the variable names it as the runtime
    // folder.
    ASSERT_TRUE(ensurePrivateDirectory(runtime));
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const auto path = ShortcutHelperProcessLock::defaultLockFilePath();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, runtime + QStringLiteral("/com.vevozozu.app.ShortcutHelper.") +
                         QString::number(realUserID()) + QStringLiteral(".lock"));
    // The result is kept in a variable because the lock lasts as long as this object. The second
    // attempt below is refused even though it comes from the same process.
    auto lock = ShortcutHelperProcessLock::acquire(*path);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(ShortcutHelperProcessLock::acquire(*path));

    // With no runtime folder given, the lock file goes to the application's cache folder, which
    // the storage root places inside the temporary directory.
    qunsetenv("XDG_RUNTIME_DIR");
    const StorageRoot root(dir.path());
    const auto fallback = ShortcutHelperProcessLock::defaultLockFilePath();
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->startsWith(dir.filePath(QStringLiteral("cache/vevozozu/"))))
        << fallback->toStdString();
    // The test's own folder may itself lie under /tmp, so the check names the full prefix of a
    // lock file placed directly there.
    EXPECT_FALSE(fallback->startsWith(QStringLiteral("/tmp/com.vevozozu")));
}

} // namespace
} // namespace vz
