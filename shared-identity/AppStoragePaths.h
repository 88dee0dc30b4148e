#pragma once
// The folders where the system keeps its own files: one root in each of the user's config, data, state and
// cache homes, each <home>/vevozozu, with one named folder per concern. Preferences are in the config root;
// what the user made or chose (Playlist, voices, models, drafts) in data; what the program learned or
// recorded (History, statistics, learned timing, diagnostics) in state; what can be made again (replay
// audio, previews, downloads) in cache. Computes locations only; it creates a folder only when asked
// through ensureDirectoryExists().

#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <array>
#include <map>

namespace vz {

// The four homes the roots are made in (no program folder appended yet).
struct AppStorageBases {
    QUrl config;
    QUrl data;
    QUrl state;
    QUrl cache;
    bool operator==(const AppStorageBases&) const = default;
};

class AppStoragePaths {
public:
    enum class Directory {
        configRoot,
        dataRoot,
        stateRoot,
        cacheRoot,
        history,
        playlist,
        playbackStatistics,
        userVoices,
        downloadedModels,
        workspaces,
        browserArticleInbox,
        sharedBrowserArticleInbox,
        shortcuts,
        developerPlaybackDiagnostics,
        verifiedAssetPackages,
        replayAudio,
        voicePreviews,
        generatedAudio,
        modelDownloadCaches,
    };
    static constexpr std::array<Directory, 19> allDirectories{
        Directory::configRoot,
        Directory::dataRoot,
        Directory::stateRoot,
        Directory::cacheRoot,
        Directory::history,
        Directory::playlist,
        Directory::playbackStatistics,
        Directory::userVoices,
        Directory::downloadedModels,
        Directory::workspaces,
        Directory::browserArticleInbox,
        Directory::sharedBrowserArticleInbox,
        Directory::shortcuts,
        Directory::developerPlaybackDiagnostics,
        Directory::verifiedAssetPackages,
        Directory::replayAudio,
        Directory::voicePreviews,
        Directory::generatedAudio,
        Directory::modelDownloadCaches,
    };

    // A base folder that was not found ("config", "data", "state" or "cache").
    struct ResolutionError {
        QString unavailable;
        QString description() const;
        bool operator==(const ResolutionError&) const = default;
    };

    // One tree of the earlier layout (<data home>/com.vevozozu.app/production/…,
    // <cache home>/com.vevozozu.app/production/…, a group.* container) and where it goes now; earlier is
    // the directory's own folder in that layout (the replay audio's was the Playlist folder, whose "audio"
    // tree moves).
    struct EarlierFolder {
        Directory directory;
        QString from;
        QString to;
        QString earlier;
        bool operator==(const EarlierFolder&) const = default;
    };

    explicit AppStoragePaths(const AppStorageBases& bases);

    // The running user's folders.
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

    // The earlier layout's folders over the same homes, in the order they are to be moved: a folder that
    // lies inside another comes before it.
    QList<EarlierFolder> earlierLayout() const;
    // The folders of the earlier layout above the moved ones, removed once they are empty, innermost first.
    QStringList earlierRoots() const;
    // For this run the directory stays where the earlier layout had it (its move failed).
    void keepEarlierFolder(Directory directory, const QString& folder);

    const AppStorageBases& bases() const { return m_bases; }

    bool operator==(const AppStoragePaths&) const = default;

private:
    AppStorageBases m_bases;
    std::map<Directory, QString> m_kept;
};

} // namespace vz
