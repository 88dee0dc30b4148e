#include "shared-identity/AppStoragePaths.h"

#include "shared-identity/ProductIdentity.h"

#include <filesystem>
#include <system_error>

namespace vz {

namespace {

using D = AppStoragePaths::Directory;

enum class Root { config, data, state, cache };

QString joined(const QString& base, const QString& component)
{
    return base + u'/' + component;
}

QString programRoot(const QUrl& base)
{
    return ProductIdentity::standardizedFileURL(
               QUrl::fromLocalFile(joined(ProductIdentity::standardizedFileURL(base).toLocalFile(),
                                          QString(ProductIdentity::storageFolderName))))
        .toLocalFile();
}

// Folder name and root; no name for the roots themselves.
struct Placement {
    const char* name;
    Root root;
};

Placement placement(D directory)
{
    switch (directory) {
    case D::configRoot:
        return {nullptr, Root::config};
    case D::dataRoot:
        return {nullptr, Root::data};
    case D::stateRoot:
        return {nullptr, Root::state};
    case D::cacheRoot:
        return {nullptr, Root::cache};
    case D::history:
        return {"history", Root::state};
    case D::playlist:
        return {"playlist", Root::data};
    case D::playbackStatistics:
        return {"playback-statistics", Root::state};
    case D::userVoices:
        return {"voices", Root::data};
    case D::downloadedModels:
        return {"models", Root::data};
    case D::workspaces:
        return {"workspaces", Root::data};
    case D::browserArticleInbox:
        return {"browser-article-inbox", Root::data};
    case D::sharedBrowserArticleInbox:
        return {"shared-browser-article-inbox", Root::data};
    case D::shortcuts:
        return {"shortcuts", Root::data};
    case D::developerPlaybackDiagnostics:
        return {"developer-playback-diagnostics", Root::state};
    case D::verifiedAssetPackages:
        return {"asset-packages", Root::data};
    case D::replayAudio:
        return {"replay", Root::cache};
    case D::voicePreviews:
        return {"voice-previews", Root::cache};
    case D::generatedAudio:
        return {"generated-audio", Root::cache};
    case D::modelDownloadCaches:
        return {"model-downloads", Root::cache};
    }
    return {nullptr, Root::data};
}

const QUrl& base(const AppStorageBases& bases, Root root)
{
    switch (root) {
    case Root::config:
        return bases.config;
    case Root::state:
        return bases.state;
    case Root::cache:
        return bases.cache;
    case Root::data:
        break;
    }
    return bases.data;
}

// <home>/com.vevozozu.app/production: where an earlier version kept data and caches.
QString earlierProfileRoot(const QUrl& home)
{
    return joined(joined(ProductIdentity::standardizedFileURL(home).toLocalFile(),
                         QString(ProductIdentity::mainBundleIdentifier)),
                  QString(ProductIdentity::storageProfileName));
}

QString earlierBrowserArticleContainer(const QUrl& dataHome)
{
    return joined(ProductIdentity::standardizedFileURL(dataHome).toLocalFile(),
                  QString(ProductIdentity::safariBrowserArticleAppGroupIdentifier));
}

QString parentOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

} // namespace

QString AppStoragePaths::ResolutionError::description() const
{
    return QStringLiteral("Unable to resolve the %1 directory for app-owned storage.").arg(unavailable);
}

AppStoragePaths::AppStoragePaths(const AppStorageBases& bases)
    : m_bases{ProductIdentity::standardizedFileURL(bases.config),
              ProductIdentity::standardizedFileURL(bases.data),
              ProductIdentity::standardizedFileURL(bases.state),
              ProductIdentity::standardizedFileURL(bases.cache)}
{
}

Result<AppStoragePaths, AppStoragePaths::ResolutionError>
AppStoragePaths::appOwned(const AppStorageBaseFoldersProviding& baseFolders)
{
    AppStorageBases bases;
    const std::pair<QUrl*, std::pair<QList<QUrl> (AppStorageBaseFoldersProviding::*)() const, const char*>>
        kinds[] = {
            {&bases.data, {&AppStorageBaseFoldersProviding::dataFolders, "data"}},
            {&bases.state, {&AppStorageBaseFoldersProviding::stateFolders, "state"}},
            {&bases.cache, {&AppStorageBaseFoldersProviding::cachesFolders, "cache"}},
            {&bases.config, {&AppStorageBaseFoldersProviding::configFolders, "config"}},
        };
    for (const auto& [field, kind] : kinds) {
        const QList<QUrl> found = (baseFolders.*kind.first)();
        if (found.isEmpty())
            return fail(ResolutionError{QString::fromLatin1(kind.second)});
        *field = found.first();
    }
    return AppStoragePaths(bases);
}

Result<AppStoragePaths, AppStoragePaths::ResolutionError> AppStoragePaths::appOwned()
{
    return appOwned(XdgAppStorageBaseFolders());
}

QUrl AppStoragePaths::url(Directory directory) const
{
    if (const auto kept = m_kept.find(directory); kept != m_kept.end())
        return QUrl::fromLocalFile(kept->second);
    const Placement p = placement(directory);
    const QString root = programRoot(base(m_bases, p.root));
    return QUrl::fromLocalFile(p.name ? joined(root, QString::fromLatin1(p.name)) : root);
}

QString AppStoragePaths::kokoroWeightsFolder() const
{
    return path(Directory::downloadedModels) + QStringLiteral("/Kokoro-82M");
}

QString AppStoragePaths::kokoroPayloadFolder() const
{
    return path(Directory::downloadedModels) + QStringLiteral("/Kokoro-82M.payload");
}

QList<AppStoragePaths::EarlierFolder> AppStoragePaths::earlierLayout() const
{
    const QString data = earlierProfileRoot(m_bases.data);
    const QString cache = earlierProfileRoot(m_bases.cache);
    const auto at = [](const QString& root, const char* name) {
        return joined(root, QString::fromLatin1(name));
    };
    const auto moved = [this](D directory, const QString& from) {
        return EarlierFolder{directory, from, path(directory), from};
    };
    const QString playlist = at(data, "playlist");
    return {
        // The replay audio sat inside the Playlist folder and moves out of it first.
        {D::replayAudio, at(playlist, "audio"), joined(path(D::replayAudio), QStringLiteral("audio")),
         playlist},
        moved(D::playlist, playlist),
        moved(D::history, at(data, "history")),
        moved(D::playbackStatistics, at(data, "playback-statistics")),
        moved(D::userVoices, at(data, "voices")),
        moved(D::downloadedModels, at(data, "models")),
        moved(D::workspaces, at(data, "workspaces")),
        moved(D::browserArticleInbox, at(data, "browser-article-inbox")),
        moved(D::shortcuts, at(data, "shortcuts")),
        moved(D::developerPlaybackDiagnostics, at(data, "developer-playback-diagnostics")),
        moved(D::verifiedAssetPackages, at(data, "asset-packages")),
        moved(D::voicePreviews, at(cache, "voice-previews")),
        moved(D::generatedAudio, at(cache, "generated-audio")),
        moved(D::modelDownloadCaches, at(cache, "model-downloads")),
        moved(D::sharedBrowserArticleInbox,
              at(earlierBrowserArticleContainer(m_bases.data), "browser-article-inbox")),
    };
}

QStringList AppStoragePaths::earlierRoots() const
{
    const QString data = earlierProfileRoot(m_bases.data);
    const QString cache = earlierProfileRoot(m_bases.cache);
    QStringList roots{data, parentOf(data)};
    if (cache != data)
        roots << cache << parentOf(cache);
    roots << earlierBrowserArticleContainer(m_bases.data);
    return roots;
}

void AppStoragePaths::keepEarlierFolder(Directory directory, const QString& folder)
{
    m_kept[directory] = ProductIdentity::standardizedFileURL(QUrl::fromLocalFile(folder)).toLocalFile();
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
