#pragma once
// The folders where the system keeps its own files: a support root and a caches root, each
// <base>/<bundle identifier>/<storage profile>, with one named folder per concern. Computes
// locations only; it creates a folder only when asked through ensureDirectoryExists().

#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/Result.h"

#include <QString>
#include <QUrl>
#include <array>

namespace vz {

class AppStoragePaths {
public:
    enum class Directory {
        supportRoot,
        cachesRoot,
        history,
        playlist,
        playbackStatistics,
        userVoices,
        downloadedModels,
        workspaces,
        browserArticleInbox,
        developerPlaybackDiagnostics,
        verifiedAssetPackages,
        voicePreviews,
        generatedAudio,
        modelDownloadCaches,
    };
    static constexpr std::array<Directory, 14> allDirectories{
        Directory::supportRoot,
        Directory::cachesRoot,
        Directory::history,
        Directory::playlist,
        Directory::playbackStatistics,
        Directory::userVoices,
        Directory::downloadedModels,
        Directory::workspaces,
        Directory::browserArticleInbox,
        Directory::developerPlaybackDiagnostics,
        Directory::verifiedAssetPackages,
        Directory::voicePreviews,
        Directory::generatedAudio,
        Directory::modelDownloadCaches,
    };

    // A system base folder that was not found ("Application Support" or "Caches").
    struct ResolutionError {
        QString unavailable;
        QString description() const;
        bool operator==(const ResolutionError&) const = default;
    };

    AppStoragePaths(const QUrl& applicationSupportURL, const QUrl& cachesURL, const QString& bundleIdentifier,
                    const QString& storageProfileName);

    // The running user's folders, with the main bundle identifier and the "production" profile.
    static Result<AppStoragePaths, ResolutionError>
    appOwned(const AppStorageBaseFoldersProviding& baseFolders);
    static Result<AppStoragePaths, ResolutionError> appOwned();

    QUrl url(Directory directory) const;
    QString path(Directory directory) const { return url(directory).toLocalFile(); }
    // Creates the folder and its missing parents, each 0700; an existing folder is no error and keeps its
    // mode.
    Result<QUrl, QString> ensureDirectoryExists(Directory directory) const;

    // The downloaded Kokoro-82M weights, as the download puts them (the published checkpoint's files or
    // the ONNX export's), and the speech service's payload laid out from them.
    QString kokoroWeightsFolder() const;
    QString kokoroPayloadFolder() const;

    const QUrl& applicationSupportRootURL() const { return m_applicationSupportRootURL; }
    const QUrl& cachesRootURL() const { return m_cachesRootURL; }

    bool operator==(const AppStoragePaths&) const = default;

private:
    QUrl m_applicationSupportRootURL;
    QUrl m_cachesRootURL;
};

} // namespace vz
