#pragma once
// Finding, checking and installing a Kokoro model folder from a model release: the release tag comes
// from the project's release list (the first tag beginning with "models-", else "models-v1"), the
// archive "kokoro-models.tar.gz" from the release downloads with its SHA-256 beside it
// ("kokoro-models.tar.gz.sha256"). The archive is checked against that digest before it is opened, is
// unpacked by the safe extractor into a temporary folder next to the destination, and that folder is
// renamed into place: a failed install leaves the destination as it was.
//
// Both addresses are settings (preferences "kokoroModelReleaseListURL" and
// "kokoroModelReleaseDownloadBaseURL", https only). The service loads its models from its own payload;
// nothing in the application calls the download yet.

#include "shared-identity/AppStoragePaths.h"
#include "shared-identity/Result.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace vz {

class PreferenceStore;

struct KokoroModelDownloadSettings {
    QUrl releaseListURL;
    QUrl releaseDownloadBaseURL; // the tag and "/kokoro-models.tar.gz" follow it
    static KokoroModelDownloadSettings fromPreferences(const PreferenceStore& preferences);
};

class KokoroModelDownloader : public QObject {
    Q_OBJECT
public:
    static inline const QString fallbackReleaseTag = QStringLiteral("models-v1");
    static inline const QString archiveName = QStringLiteral("kokoro-models.tar.gz");
    static inline const QString tagFileName = QStringLiteral(".model-tag");

    // <support root>/models/kokoro
    static QString defaultModelDirectory(const AppStoragePaths& paths);
    // The two model folders and "voices" exist (of any kind).
    static bool isDownloaded(const QString& directory);
    // The tag of the first release whose tag begins with "models-"; the fallback for anything else.
    static QString releaseTag(const QByteArray& releaseList);

    KokoroModelDownloader(KokoroModelDownloadSettings settings, QNetworkAccessManager& network,
                          QObject* parent = nullptr);
    ~KokoroModelDownloader() override;

    using Progress = std::function<void(double fraction)>;
    using Completion = std::function<void(Status<QString>)>;
    // One install at a time; progress is called when the whole percentage changes.
    void download(const QString& destination, Progress progress, Completion completion);
    bool isRunning() const;

private:
    struct Run;
    void fetchReleaseList();
    void fetchDigest();
    void fetchArchive();
    void install();
    void finish(Status<QString> outcome);

    KokoroModelDownloadSettings m_settings;
    QNetworkAccessManager& m_network;
    std::unique_ptr<Run> m_run;
};

} // namespace vz
