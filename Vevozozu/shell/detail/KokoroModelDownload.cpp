#include "Vevozozu/shell/detail/KokoroModelDownload.h"

#include "Vevozozu/shell/detail/HttpsRequests.h"
#include "platform/archive-extraction/TarArchiveExtraction.h"
#include "platform/core/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/preferences/PreferenceStore.h"
#include "tindrel-native-support/KokoroError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace vz {

struct KokoroModelDownloader::Run {
    QString destination;
    Progress progress;
    Completion completion;
    QString workFolder; // beside the destination, so the final rename stays on one file system
    QString tag;
    QByteArray expectedDigest;
    std::unique_ptr<QFile> archive;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    int lastPercent = -1;
    QPointer<QNetworkReply> reply;
};

KokoroModelDownloadSettings KokoroModelDownloadSettings::fromPreferences(const PreferenceStore& preferences)
{
    return {QUrl(preferences.stringValue(QStringLiteral("kokoroModelReleaseListURL")).value_or(QString())),
            QUrl(preferences.stringValue(QStringLiteral("kokoroModelReleaseDownloadBaseURL"))
                     .value_or(QString()))};
}

QString KokoroModelDownloader::defaultModelDirectory(const AppStoragePaths& paths)
{
    return QDir(paths.path(AppStoragePaths::Directory::downloadedModels)).filePath(QStringLiteral("kokoro"));
}

bool KokoroModelDownloader::isDownloaded(const QString& directory)
{
    return kokoroModelDirectoryIsComplete(directory);
}

QString KokoroModelDownloader::releaseTag(const QByteArray& releaseList)
{
    const auto json = nlohmann::json::parse(releaseList.constData(),
                                            releaseList.constData() + releaseList.size(), nullptr, false);
    if (!json.is_array())
        return fallbackReleaseTag;
    for (const auto& release : json) {
        if (!release.is_object())
            return fallbackReleaseTag; // not an array of objects
    }
    for (const auto& release : json) {
        const auto tag = release.find("tag_name");
        if (tag != release.end() && tag->is_string()) {
            const QString text = QString::fromStdString(tag->get<std::string>());
            if (text.startsWith(QLatin1String("models-")))
                return text;
        }
    }
    return fallbackReleaseTag;
}

KokoroModelDownloader::KokoroModelDownloader(KokoroModelDownloadSettings settings,
                                             QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(network)
{
}

KokoroModelDownloader::~KokoroModelDownloader()
{
    if (m_run && m_run->reply) {
        m_run->reply->disconnect(this); // no completion while we go away
        m_run->reply->abort();
    }
    if (m_run && !m_run->workFolder.isEmpty())
        QDir(m_run->workFolder).removeRecursively();
}

bool KokoroModelDownloader::isRunning() const
{
    return bool(m_run);
}

void KokoroModelDownloader::download(const QString& destination, Progress progress, Completion completion)
{
    if (m_run)
        return completion(fail(QStringLiteral("A model download is already running.")));
    m_run = std::make_unique<Run>();
    m_run->destination = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    m_run->progress = std::move(progress);
    m_run->completion = std::move(completion);
    if (!HttpsRequests::isHttps(m_settings.releaseDownloadBaseURL))
        return finish(fail(QStringLiteral(
            "The model download address must be an https address without a user name or password.")));
    const QFileInfo target(m_run->destination);
    if (!QDir().mkpath(target.absolutePath()))
        return finish(fail(QStringLiteral("Could not create the folder %1.").arg(target.absolutePath())));
    m_run->workFolder =
        QDir(target.absolutePath())
            .filePath(QStringLiteral(".%1.download-%2")
                          .arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!QDir().mkpath(m_run->workFolder))
        return finish(fail(QStringLiteral("Could not create the folder %1.").arg(m_run->workFolder)));
    fetchReleaseList();
}

void KokoroModelDownloader::fetchReleaseList()
{
    if (!HttpsRequests::isHttps(m_settings.releaseListURL)) {
        m_run->tag = fallbackReleaseTag;
        return fetchDigest();
    }
    QNetworkReply* reply = m_network.get(HttpsRequests::request(m_settings.releaseListURL));
    m_run->reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Any failure here only means the release cannot be named: the fallback tag is tried.
        m_run->tag = HttpsRequests::failure(*reply) ? fallbackReleaseTag : releaseTag(reply->readAll());
        fetchDigest();
    });
}

namespace {
QUrl releaseFileURL(const QUrl& base, const QString& tag, const QString& file)
{
    QString text = base.toString();
    if (!text.endsWith(u'/'))
        text += u'/';
    return QUrl(text + tag + u'/' + file);
}
} // namespace

void KokoroModelDownloader::fetchDigest()
{
    const QUrl url = releaseFileURL(m_settings.releaseDownloadBaseURL, m_run->tag,
                                    archiveName + QStringLiteral(".sha256"));
    QNetworkReply* reply = m_network.get(HttpsRequests::request(url));
    m_run->reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (const auto failure = HttpsRequests::failure(*reply))
            return finish(
                fail(QStringLiteral("The SHA-256 digest of model release %1 could not be loaded: %2")
                         .arg(m_run->tag, *failure)));
        // "<64 hex digits>" or "<64 hex digits>  kokoro-models.tar.gz", as sha256sum writes it.
        static const QRegularExpression digest(QStringLiteral("^\\s*([0-9a-fA-F]{64})(\\s|$)"));
        const auto match = digest.match(QString::fromLatin1(reply->read(4096)));
        if (!match.hasMatch())
            return finish(fail(QStringLiteral("Model release %1 publishes no SHA-256 digest for its archive.")
                                   .arg(m_run->tag)));
        m_run->expectedDigest = match.captured(1).toLower().toLatin1();
        fetchArchive();
    });
}

void KokoroModelDownloader::fetchArchive()
{
    m_run->archive = std::make_unique<QFile>(QDir(m_run->workFolder).filePath(archiveName));
    if (!m_run->archive->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return finish(fail(QStringLiteral("Could not write %1: %2")
                               .arg(m_run->archive->fileName(), m_run->archive->errorString())));
    QNetworkReply* reply = m_network.get(
        HttpsRequests::request(releaseFileURL(m_settings.releaseDownloadBaseURL, m_run->tag, archiveName)));
    m_run->reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // The body of an error page is not part of the archive.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        const QByteArray chunk = reply->readAll();
        m_run->hash.addData(chunk);
        if (m_run->archive->write(chunk) != chunk.size())
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total <= 0 || !m_run->progress)
            return;
        const double fraction = double(received) / double(total);
        const int percent = int(fraction * 100);
        if (percent != m_run->lastPercent) {
            m_run->lastPercent = percent;
            m_run->progress(fraction);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (const auto failure = HttpsRequests::failure(*reply))
            return finish(
                fail(QStringLiteral("The model archive could not be downloaded: %1").arg(*failure)));
        const QByteArray rest = reply->readAll();
        m_run->hash.addData(rest);
        if (m_run->archive->write(rest) != rest.size() || !m_run->archive->flush())
            return finish(fail(QStringLiteral("Could not write %1: %2")
                                   .arg(m_run->archive->fileName(), m_run->archive->errorString())));
        m_run->archive->close();
        if (m_run->hash.result().toHex() != m_run->expectedDigest)
            return finish(
                fail(QStringLiteral("The downloaded model archive does not match the SHA-256 digest of "
                                    "release %1.")
                         .arg(m_run->tag)));
        install();
    });
}

void KokoroModelDownloader::install()
{
    const QString content = QDir(m_run->workFolder).filePath(QStringLiteral("content"));
    QDir().mkpath(content);
    if (const auto extracted = extractTarGzSafely(m_run->archive->fileName(), content); !extracted)
        return finish(fail(extracted.error()));
    QFile::remove(m_run->archive->fileName());

    // Bookkeeping of the new folder; failures here do not fail the install.
    writeFileAtomically(QDir(content).filePath(tagFileName), m_run->tag.toUtf8());
    const QDir voices(QDir(content).filePath(QStringLiteral("voices")));
    if (!voices.entryList({QStringLiteral("*.bin")}, QDir::AllEntries | QDir::Hidden).isEmpty()) {
        for (const QString& json :
             voices.entryList({QStringLiteral("*.json")}, QDir::AllEntries | QDir::Hidden))
            QFile::remove(voices.filePath(json));
    }

    // Replace the destination whole: the old folder moves aside first and comes back if the rename fails.
    const QString aside = QDir(m_run->workFolder).filePath(QStringLiteral("previous"));
    const bool hadPrevious =
        QFileInfo(m_run->destination).exists() || QFileInfo(m_run->destination).isSymLink();
    if (hadPrevious && !QDir().rename(m_run->destination, aside))
        return finish(fail(QStringLiteral("Could not replace the folder %1.").arg(m_run->destination)));
    if (!QDir().rename(content, m_run->destination)) {
        if (hadPrevious)
            QDir().rename(aside, m_run->destination);
        return finish(fail(QStringLiteral("Could not move the model into %1.").arg(m_run->destination)));
    }
    logInfo(logCategory("app-shell"), QStringLiteral("model installed"), {{"tag", m_run->tag}});
    finish(Unit{});
}

void KokoroModelDownloader::finish(Status<QString> outcome)
{
    std::unique_ptr<Run> run = std::move(m_run);
    if (!run->workFolder.isEmpty())
        QDir(run->workFolder).removeRecursively();
    if (!outcome)
        logWarning(logCategory("app-shell"), QStringLiteral("model download failed"),
                   {{"reason", outcome.error()}});
    run->completion(std::move(outcome));
}

} // namespace vz
