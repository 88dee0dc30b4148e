#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"

#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/AppStoragePaths.h"
#include "shared-identity/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace vz {

namespace {

namespace fs = std::filesystem;

QUrl folderURL(const QString& path)
{
    return ProductIdentity::standardizedFileURL(QUrl::fromLocalFile(path));
}

fs::path localPath(const QUrl& url)
{
    return fs::path(url.toLocalFile().toStdString());
}

// A rename is atomic: the file is whole in one place or the other. Another filesystem gets a copy under a
// temporary name that is then renamed into place, and the original goes only after that.
void moveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error != std::errc::cross_device_link || !fs::is_regular_file(from, error))
        return;
    fs::path partial = to;
    partial += ".moving";
    if (!fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error) || error)
        return (void)fs::remove(partial, error);
    if (fs::rename(partial, to, error); error)
        return (void)fs::remove(partial, error);
    fs::remove(from, error);
}

void moveEarlierFolder(const fs::path& earlier, const fs::path& current,
                       const std::optional<QUrl>& earlierContainer)
{
    std::error_code error;
    // Only a real folder is ours to move, and of it only its files: a link (to a folder or in it) is
    // neither followed nor carried over, or the hand-off folder would lead wherever it points.
    if (fs::symlink_status(earlier, error).type() != fs::file_type::directory)
        return;
    fs::create_directories(current, error);
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(earlier, error)) {
        std::error_code entryError;
        if (entry.symlink_status(entryError).type() == fs::file_type::regular)
            entries.push_back(entry.path());
    }
    for (const fs::path& entry : entries)
        if (!fs::exists(fs::symlink_status(current / entry.filename(), error)))
            moveEntry(entry, current / entry.filename());
    // The emptied folders go, up to the earlier container; remove() leaves a folder that still holds
    // anything.
    if (!earlierContainer)
        return;
    const fs::path top = localPath(*earlierContainer);
    const fs::path inside = earlier.lexically_relative(top);
    if (inside.empty() || *inside.begin() == "..")
        return;
    for (fs::path folder = earlier;; folder = folder.parent_path()) {
        if (fs::exists(folder, error) && !fs::remove(folder, error))
            break;
        if (folder == top || error)
            break;
    }
}

} // namespace

QString ShortcutHelperSharedStorage::StorageError::description() const
{
    return QStringLiteral("Closed-app shortcut storage is unavailable: ") + message;
}

ShortcutHelperSharedStorage::ShortcutHelperSharedStorage(const QUrl& container, const QString& profile)
    : groupContainerURL(ProductIdentity::standardizedFileURL(container)), profileName(profile)
{
}

Result<ShortcutHelperSharedStorage, ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::resolve(const XdgAppStorageBaseFolders& baseFolders)
{
    const auto paths = AppStoragePaths::appOwned(baseFolders);
    if (!paths)
        return fail(StorageError{QStringLiteral("The data folder could not be resolved.")});
    // The shortcuts folder is the app-owned one, with no profile level.
    ShortcutHelperSharedStorage storage(paths->url(AppStoragePaths::Directory::dataRoot), QString());
    const QString profile = ProductIdentity::storageProfileName;
    if (const auto earlier =
            baseFolders.appGroupContainer(ProductIdentity::shortcutHelperAppGroupIdentifier)) {
        storage.earlierContainerURL = ProductIdentity::standardizedFileURL(*earlier);
        storage.earlierShortcutsDirectoryURL =
            folderURL(earlier->toLocalFile() + QStringLiteral("/Library/Application Support/") + profile +
                      QStringLiteral("/shortcuts"));
    }
    return storage;
}

QUrl ShortcutHelperSharedStorage::shortcutsDirectoryURL() const
{
    const QString container = groupContainerURL.toLocalFile();
    return folderURL((profileName.isEmpty() ? container : container + u'/' + profileName) +
                     QStringLiteral("/shortcuts"));
}

QUrl ShortcutHelperSharedStorage::pendingRequestURL() const
{
    return QUrl::fromLocalFile(shortcutsDirectoryURL().toLocalFile() +
                               QStringLiteral("/pending-shortcut-request.json"));
}

Status<ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::createShortcutsDirectory() const
{
    const QString path = shortcutsDirectoryURL().toLocalFile();
    // A link in its place (what an earlier migration made of a linked folder) is replaced by a folder of
    // our own; what it points to is left alone.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(localPath(shortcutsDirectoryURL()), error)))
        fs::remove(localPath(shortcutsDirectoryURL()), error);
    if (earlierShortcutsDirectoryURL && *earlierShortcutsDirectoryURL != shortcutsDirectoryURL())
        moveEarlierFolder(localPath(*earlierShortcutsDirectoryURL), localPath(shortcutsDirectoryURL()),
                          earlierContainerURL);
    // The system's own reason, so that the message says what is in the way (a file, the permissions…).
    error.clear();
    fs::create_directories(localPath(shortcutsDirectoryURL()), error);
    if (!error && !fs::is_directory(localPath(shortcutsDirectoryURL()), error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        return fail(StorageError{QStringLiteral("The shortcuts folder %1 could not be created: %2.")
                                     .arg(path, QString::fromLocal8Bit(error.message()))});
    return Unit{};
}

Result<std::shared_ptr<PreferenceStore>, ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::sharedDefaults(const QString& preferencesDirectory)
{
    const QString domain = ProductIdentity::shortcutHelperAppGroupIdentifier;
    if (!JsonFilePreferenceStore::isValidDomain(domain) || !QDir().mkpath(preferencesDirectory))
        return fail(StorageError{QStringLiteral("The App Group preferences suite could not be opened.")});
    return std::shared_ptr<PreferenceStore>(
        std::make_shared<JsonFilePreferenceStore>(domain, preferencesDirectory));
}

Result<std::shared_ptr<PreferenceStore>, ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::sharedDefaults()
{
    return sharedDefaults(JsonFilePreferenceStore::defaultDirectory());
}

} // namespace vz
