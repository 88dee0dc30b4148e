#include "shared-identity/AppStoragePaths.h"

#include "shared-identity/ProductIdentity.h"

#include <filesystem>
#include <system_error>

namespace vz {

namespace {

QUrl appendingDirectory(const QUrl& base, const QString& component)
{
    return QUrl::fromLocalFile(base.toLocalFile() + u'/' + component);
}

QUrl buildRoot(const QUrl& base, const QString& bundleIdentifier, const QString& storageProfileName)
{
    const QUrl standardizedBase = ProductIdentity::standardizedFileURL(base);
    return ProductIdentity::standardizedFileURL(
        appendingDirectory(appendingDirectory(standardizedBase, bundleIdentifier), storageProfileName));
}

// Folder name and whether it lives under the caches root; no name for the roots themselves.
struct Placement {
    const char* name;
    bool caches;
};

Placement placement(AppStoragePaths::Directory directory)
{
    using D = AppStoragePaths::Directory;
    switch (directory) {
    case D::supportRoot:
        return {nullptr, false};
    case D::cachesRoot:
        return {nullptr, true};
    case D::history:
        return {"history", false};
    case D::playlist:
        return {"playlist", false};
    case D::playbackStatistics:
        return {"playback-statistics", false};
    case D::userVoices:
        return {"voices", false};
    case D::downloadedModels:
        return {"models", false};
    case D::workspaces:
        return {"workspaces", false};
    case D::browserArticleInbox:
        return {"browser-article-inbox", false};
    case D::developerPlaybackDiagnostics:
        return {"developer-playback-diagnostics", false};
    case D::verifiedAssetPackages:
        return {"asset-packages", false};
    case D::voicePreviews:
        return {"voice-previews", true};
    case D::generatedAudio:
        return {"generated-audio", true};
    case D::modelDownloadCaches:
        return {"model-downloads", true};
    }
    return {nullptr, false};
}

} // namespace

QString AppStoragePaths::ResolutionError::description() const
{
    return QStringLiteral("Unable to resolve the %1 directory for app-owned storage.").arg(unavailable);
}

AppStoragePaths::AppStoragePaths(const QUrl& applicationSupportURL, const QUrl& cachesURL,
                                 const QString& bundleIdentifier, const QString& storageProfileName)
    : m_applicationSupportRootURL(buildRoot(applicationSupportURL, bundleIdentifier, storageProfileName)),
      m_cachesRootURL(buildRoot(cachesURL, bundleIdentifier, storageProfileName))
{
}

Result<AppStoragePaths, AppStoragePaths::ResolutionError>
AppStoragePaths::appOwned(const AppStorageBaseFoldersProviding& baseFolders)
{
    const QList<QUrl> support = baseFolders.applicationSupportFolders();
    if (support.isEmpty())
        return fail(ResolutionError{QStringLiteral("Application Support")});
    const QList<QUrl> caches = baseFolders.cachesFolders();
    if (caches.isEmpty())
        return fail(ResolutionError{QStringLiteral("Caches")});
    return AppStoragePaths(support.first(), caches.first(), ProductIdentity::mainBundleIdentifier,
                           ProductIdentity::storageProfileName);
}

Result<AppStoragePaths, AppStoragePaths::ResolutionError> AppStoragePaths::appOwned()
{
    return appOwned(XdgAppStorageBaseFolders());
}

QUrl AppStoragePaths::url(Directory directory) const
{
    const Placement p = placement(directory);
    const QUrl& root = p.caches ? m_cachesRootURL : m_applicationSupportRootURL;
    if (!p.name)
        return root;
    return appendingDirectory(root, QString::fromLatin1(p.name));
}

QString AppStoragePaths::kokoroWeightsFolder() const
{
    return path(Directory::downloadedModels) + QStringLiteral("/Kokoro-82M");
}

QString AppStoragePaths::kokoroPayloadFolder() const
{
    return path(Directory::downloadedModels) + QStringLiteral("/Kokoro-82M.payload");
}

Result<QUrl, QString> AppStoragePaths::ensureDirectoryExists(Directory directory) const
{
    const QUrl folder = url(directory);
    std::error_code error;
    const std::filesystem::path path(folder.toLocalFile().toStdString());
    // Each folder made is its user's alone: the stores below hold what was read and heard.
    std::filesystem::path built;
    for (const std::filesystem::path& part : path) {
        built /= part;
        if (std::filesystem::create_directory(built, error))
            std::filesystem::permissions(built, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
        if (error)
            break;
    }
    if (error || !std::filesystem::is_directory(path, error))
        return fail(
            QStringLiteral("Could not create the folder %1: %2")
                .arg(folder.toLocalFile(), QString::fromStdString(error ? error.message() : "not a folder")));
    return folder;
}

} // namespace vz
