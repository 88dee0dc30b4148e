#include "Vevozozu/shell/detail/KokoroModelDownload.h"

#include "Vevozozu/engine-assets/AssetPackageRecords.h"
#include "Vevozozu/shell/detail/HttpsRequests.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TreeMove.h"
#include "platform/log/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QStorageInfo>

#include <nlohmann/json.hpp>

#include <cerrno>

namespace vz {
namespace {

using json = nlohmann::json;

const QString defaultEndpoint = QStringLiteral("https://huggingface.co");

Result<KokoroWeightsFile, QString> parseFile(const json& entry)
{
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() ||
        !entry.contains("size") || !entry["size"].is_number_integer() || !entry.contains("sha256") ||
        !entry["sha256"].is_string())
        return fail(QStringLiteral("a file entry lacks its path, size or sha256"));
    KokoroWeightsFile file{QString::fromStdString(entry["path"].get<std::string>()),
                           entry["size"].get<qint64>(),
                           QByteArray::fromStdString(entry["sha256"].get<std::string>())};
    if (!AssetPackageFileDescriptor::isSafeRelativePath(file.path) || file.size < 0 ||
        !AssetPackageFileDescriptor::isValidSHA256(QString::fromLatin1(file.sha256)))
        return fail(QStringLiteral("the entry for %1 is not valid").arg(file.path));
    return file;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + 999'999) / 1'000'000);
}

// A regular file of the recorded size and digest.
bool matches(const QString& path, const KokoroWeightsFile& file)
{
    const QFileInfo info(path);
    QFile existing(path);
    if (info.isSymLink() || !info.isFile() || info.size() != file.size || !existing.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&existing) && hash.result().toHex() == file.sha256;
}

int httpStatus(QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The hub answers these for a model or file it does not serve here.
bool isNotServed(int status)
{
    return status == 401 || status == 403 || status == 404;
}

} // namespace

Result<std::vector<KokoroWeightsSource>, QString> parseKokoroWeightsSources(const QByteArray& record)
{
    const json document = json::parse(record.constData(), record.constData() + record.size(), nullptr, false);
    if (!document.is_object() || !document.contains("sources") || !document["sources"].is_array())
        return fail(QStringLiteral("The record of the Kokoro weights is malformed."));
    std::vector<KokoroWeightsSource> sources;
    for (const json& entry : document["sources"]) {
        if (!entry.is_object() || !entry.value("repository", json()).is_string() ||
            !entry.value("revision", json()).is_string() || !entry.value("files", json()).is_array())
            return fail(QStringLiteral("The record of the Kokoro weights is malformed."));
        KokoroWeightsSource source;
        source.repository = QString::fromStdString(entry["repository"].get<std::string>());
        source.revision = QString::fromStdString(entry["revision"].get<std::string>());
        source.layout = QString::fromStdString(entry.value("layout", std::string("checkpoint")));
        source.otherVoicesFromHubListing = entry.value("otherVoicesFromHubListing", false);
        if (!AssetPackageFileDescriptor::isSafeRelativePath(source.repository) ||
            source.repository.count(u'/') != 1 ||
            !AssetPackageFileDescriptor::isSafeRelativePath(source.revision))
            return fail(QStringLiteral("The record of the Kokoro weights names an unsafe source."));
        for (const char* list : {"files", "voices"}) {
            if (!entry.contains(list))
                continue;
            if (!entry[list].is_array())
                return fail(QStringLiteral("The record of the Kokoro weights is malformed."));
            for (const json& item : entry[list]) {
                auto file = parseFile(item);
                if (!file)
                    return fail(QStringLiteral("The record of the Kokoro weights is malformed: ") +
                                file.error() + u'.');
                (QLatin1String(list) == QLatin1String("files") ? source.files : source.voices)
                    .push_back(std::move(*file));
            }
        }
        sources.push_back(std::move(source));
    }
    if (sources.empty())
        return fail(QStringLiteral("The record of the Kokoro weights names no source."));
    return sources;
}

std::optional<qint64> SystemDiskSpace::availableBytes(const QString& folder) const
{
    // The nearest existing folder: the destination itself may not exist yet.
    QDir dir(folder);
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QFileInfo(dir.path()).absolutePath());
    const QStorageInfo storage(dir.path());
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

Result<KokoroModelDownloadSettings, QString>
KokoroModelDownloadSettings::fromRecord(const QString& recordPath)
{
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The record of the Kokoro weights is missing from this installation (%1).")
                        .arg(recordPath));
    auto sources = parseKokoroWeightsSources(file.readAll());
    if (!sources)
        return fail(sources.error());
    QString endpoint = qEnvironmentVariable("HF_ENDPOINT", defaultEndpoint);
    while (endpoint.endsWith(u'/'))
        endpoint.chop(1);
    return KokoroModelDownloadSettings{QUrl(endpoint), std::move(*sources)};
}

struct KokoroModelDownloader::Run {
    QString destination;
    QString work;
    Progress progress;
    Completion completion;
    std::size_t sourceIndex = 0;
    QStringList notServed; // why each earlier source gave way
    std::vector<KokoroWeightsFile> plan;
    std::size_t next = 0; // the plan's next file
    QSet<QString> voicePaths;
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    int lastPercent = -1;
    std::unique_ptr<QFile> part; // the file being written
    QString partPath;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 written = 0;
    QString writeFailure;
    QPointer<QNetworkReply> reply;

    const KokoroWeightsSource* source(const KokoroModelDownloadSettings& settings) const
    {
        return sourceIndex < settings.sources.size() ? &settings.sources[sourceIndex] : nullptr;
    }
    void closePart() { part.reset(); }
    void report(qint64 extra)
    {
        if (!progress || totalBytes <= 0)
            return;
        const double fraction = std::min(1.0, double(doneBytes + extra) / double(totalBytes));
        const int percent = int(fraction * 100);
        if (percent != lastPercent) {
            lastPercent = percent;
            progress(fraction);
        }
    }
};

KokoroModelDownloader::KokoroModelDownloader(KokoroModelDownloadSettings settings,
                                             QNetworkAccessManager& network,
                                             const DiskSpaceProviding& diskSpace, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(network), m_diskSpace(diskSpace)
{
}

KokoroModelDownloader::~KokoroModelDownloader()
{
    if (m_run && m_run->reply) {
        m_run->reply->disconnect(this); // no completion while we go away
        m_run->reply->abort();
    }
    if (m_run) {
        m_run->closePart();
        if (!m_run->partPath.isEmpty())
            QFile::remove(m_run->partPath);
    }
}

QString KokoroModelDownloader::workFolder(const QString& destination)
{
    const QFileInfo target(QDir::cleanPath(QFileInfo(destination).absoluteFilePath()));
    return QDir(target.absolutePath()).filePath(QStringLiteral(".%1.download").arg(target.fileName()));
}

bool KokoroModelDownloader::isRunning() const
{
    return bool(m_run);
}

void KokoroModelDownloader::download(const QString& destination, Progress progress, Completion completion)
{
    if (m_run)
        return completion(fail(QStringLiteral("The voice is already being downloaded.")));
    m_run = std::make_unique<Run>();
    m_run->destination = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    m_run->work = workFolder(destination);
    m_run->progress = std::move(progress);
    m_run->completion = std::move(completion);
    if (!HttpsRequests::isHttps(m_settings.endpoint))
        return finish(
            fail(QStringLiteral("The model hub's address (HF_ENDPOINT) must be an https address without "
                                "a user name or password.")));
    if (!QDir().mkpath(m_run->work))
        return finish(fail(QStringLiteral("Could not create the folder %1.").arg(m_run->work)));
    trySource();
}

QString KokoroModelDownloader::unreachable(const QString& error) const
{
    return QStringLiteral(
               "The voice could not be downloaded: the model hub (%1) cannot be reached. Check the "
               "network connection and try again. (%2)")
        .arg(m_settings.endpoint.host(), error);
}

void KokoroModelDownloader::trySource()
{
    const KokoroWeightsSource* source = m_run->source(m_settings);
    if (!source)
        return finish(fail(QStringLiteral("The model hub does not serve the Kokoro voice here (%1).")
                               .arg(m_run->notServed.join(QStringLiteral("; ")))));
    if (source->otherVoicesFromHubListing)
        return fetchVoiceListing();
    planSource({});
}

void KokoroModelDownloader::nextSource(const QString& why)
{
    m_run->notServed << why;
    ++m_run->sourceIndex;
    trySource();
}

void KokoroModelDownloader::fetchVoiceListing()
{
    const KokoroWeightsSource& source = *m_run->source(m_settings);
    QUrl url = m_settings.endpoint;
    url.setPath(url.path() +
                QStringLiteral("/api/models/%1/tree/%2/voices").arg(source.repository, source.revision));
    QNetworkReply* reply = m_network.get(HttpsRequests::request(url));
    m_run->reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const KokoroWeightsSource& source = *m_run->source(m_settings);
        const int status = httpStatus(*reply);
        if (isNotServed(status))
            return nextSource(QStringLiteral("%1: status %2").arg(source.repository).arg(status));
        if (const auto failure = HttpsRequests::failure(*reply))
            return finish(fail(status == 0
                                   ? unreachable(*failure)
                                   : QStringLiteral("The model hub could not list the voices of %1: %2")
                                         .arg(source.repository, *failure)));
        const QByteArray body = reply->readAll();
        const json listing = json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        std::vector<KokoroWeightsFile> voices;
        if (listing.is_array()) {
            for (const json& entry : listing) {
                if (!entry.is_object() || entry.value("type", std::string()) != "file" ||
                    !entry.value("path", json()).is_string() || !entry.value("lfs", json()).is_object())
                    continue;
                const json& lfs = entry["lfs"];
                const QString path = QString::fromStdString(entry["path"].get<std::string>());
                QByteArray oid = QByteArray::fromStdString(lfs.value("oid", std::string()));
                if (oid.startsWith("sha256:"))
                    oid = oid.mid(7);
                const json size = lfs.contains("size") ? lfs["size"] : entry.value("size", json());
                // Only voice packs straight under voices/, with a digest the check can use.
                if (!AssetPackageFileDescriptor::isSafeRelativePath(path) ||
                    !path.startsWith(QLatin1String("voices/")) || path.count(u'/') != 1 ||
                    !(path.endsWith(QLatin1String(".pt")) || path.endsWith(QLatin1String(".bin"))) ||
                    !AssetPackageFileDescriptor::isValidSHA256(QString::fromLatin1(oid)) ||
                    !size.is_number_integer())
                    continue;
                voices.push_back({path, size.get<qint64>(), oid});
            }
        }
        planSource(std::move(voices));
    });
}

void KokoroModelDownloader::planSource(std::vector<KokoroWeightsFile> listedVoices)
{
    const KokoroWeightsSource& source = *m_run->source(m_settings);
    std::vector<KokoroWeightsFile> voices = source.voices;
    // The record's own digests stand; the listing only adds the voices it does not record.
    for (KokoroWeightsFile& listed : listedVoices) {
        const bool recorded =
            std::any_of(voices.begin(), voices.end(), [&](const auto& v) { return v.path == listed.path; });
        if (!recorded)
            voices.push_back(std::move(listed));
    }
    // Small files first, the largest network last: a source that does not serve its voices here is
    // found out before hundreds of megabytes are fetched.
    std::vector<KokoroWeightsFile> plan = source.files;
    std::stable_sort(plan.begin(), plan.end(), [](const auto& a, const auto& b) { return a.size < b.size; });
    plan.insert(plan.empty() ? plan.end() : plan.end() - 1, voices.begin(), voices.end());
    m_run->voicePaths.clear();
    for (const KokoroWeightsFile& voice : voices)
        m_run->voicePaths.insert(voice.path);

    // What an earlier run left: a file already complete with its digest is kept, anything else goes.
    QStringList keep;
    qint64 total = 0, done = 0;
    for (const KokoroWeightsFile& file : plan) {
        total += file.size;
        if (matches(QDir(m_run->work).filePath(file.path), file)) {
            keep << file.path;
            done += file.size;
        }
    }
    QDirIterator leftovers(m_run->work, QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
    while (leftovers.hasNext()) {
        const QString path = leftovers.next();
        if (!keep.contains(QDir(m_run->work).relativeFilePath(path)))
            QFile::remove(path);
    }

    // Room for what is still to come and for the payload laid out from it, about the weights' size.
    const qint64 needed = (total - done) + total + safetyReserveBytes;
    if (const auto available = m_diskSpace.availableBytes(m_run->work); available && *available < needed)
        return finish(
            fail(QStringLiteral("There is not enough free disk space for the voice: it needs %1 MB in "
                                "%2, and %3 MB are free. Free some space and try again.")
                     .arg(megabytes(needed), QFileInfo(m_run->destination).absolutePath(),
                          megabytes(*available))));

    // The files of the weights in place that match are copied rather than fetched again (a retry after
    // the payload could not be built, a repair).
    for (const KokoroWeightsFile& file : plan) {
        const QString target = QDir(m_run->work).filePath(file.path);
        const QString installed = QDir(m_run->destination).filePath(file.path);
        if (keep.contains(file.path) || !matches(installed, file))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(installed, target) && matches(target, file))
            done += file.size;
        else
            QFile::remove(target);
    }

    m_run->plan = std::move(plan);
    m_run->totalBytes = total;
    m_run->doneBytes = done;
    m_run->next = 0;
    m_run->report(0);
    fetchNext();
}

void KokoroModelDownloader::fetchNext()
{
    Run& run = *m_run;
    while (run.next < run.plan.size() && QFileInfo::exists(QDir(run.work).filePath(run.plan[run.next].path)))
        ++run.next;
    if (run.next == run.plan.size())
        return install();
    const KokoroWeightsSource& source = *run.source(m_settings);
    const KokoroWeightsFile& file = run.plan[run.next];
    const QString target = QDir(run.work).filePath(file.path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    run.partPath = target + QStringLiteral(".part");
    run.part = std::make_unique<QFile>(run.partPath);
    errno = 0;
    if (!run.part->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return finish(
            fail(QStringLiteral("The voice could not be saved: ") +
                 writeFailureReason(QFileInfo(target).absolutePath(), errno, run.part->errorString())));
    run.hash.reset();
    run.written = 0;
    run.writeFailure.clear();

    QUrl url = m_settings.endpoint;
    url.setPath(url.path() +
                QStringLiteral("/%1/resolve/%2/%3").arg(source.repository, source.revision, file.path));
    QNetworkReply* reply = m_network.get(HttpsRequests::request(url));
    run.reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { receivePart(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishFile(reply); });
}

void KokoroModelDownloader::receivePart(QNetworkReply* reply)
{
    Run& run = *m_run;
    // The body of an error page is not part of the file.
    if (httpStatus(*reply) != 200 || !run.writeFailure.isEmpty())
        return;
    const QByteArray chunk = reply->readAll();
    run.hash.addData(chunk);
    run.written += chunk.size();
    if (!writeAllToFile(run.part->handle(), chunk)) {
        run.writeFailure = writeFailureReason(QFileInfo(run.partPath).absolutePath(), errno);
        reply->abort();
        return;
    }
    run.report(run.written);
}

void KokoroModelDownloader::finishFile(QNetworkReply* reply)
{
    reply->deleteLater();
    Run& run = *m_run;
    const KokoroWeightsSource& source = *run.source(m_settings);
    const KokoroWeightsFile file = run.plan[run.next];
    if (run.part && run.writeFailure.isEmpty() && !syncToDisk(run.part->handle()))
        run.writeFailure = writeFailureReason(QFileInfo(run.partPath).absolutePath(), errno);
    run.closePart();
    const auto discardPart = [&run] {
        QFile::remove(run.partPath);
        run.partPath.clear();
    };
    if (!run.writeFailure.isEmpty()) {
        discardPart();
        return finish(fail(QStringLiteral("The voice could not be saved: ") + run.writeFailure));
    }
    const int status = httpStatus(*reply);
    if (isNotServed(status)) {
        discardPart();
        if (run.voicePaths.contains(file.path)) {
            const QString why = QStringLiteral("the model hub serves %1 but not its voices (%2: status %3)")
                                    .arg(source.repository, file.path)
                                    .arg(status);
            if (run.sourceIndex + 1 == m_settings.sources.size())
                return finish(fail(QStringLiteral("The voice cannot be installed from the model hub here: ") +
                                   why + u'.'));
            return nextSource(why);
        }
        return nextSource(QStringLiteral("%1: status %2").arg(source.repository).arg(status));
    }
    if (const auto failure = HttpsRequests::failure(*reply)) {
        discardPart();
        return finish(fail(status == 0
                               ? unreachable(*failure)
                               : QStringLiteral("%1 could not be downloaded: %2").arg(file.path, *failure)));
    }
    const QByteArray digest = run.hash.result().toHex();
    if (run.written != file.size || digest != file.sha256) {
        discardPart();
        return finish(fail(
            run.written != file.size
                ? QStringLiteral("The downloaded file %1 has %2 bytes, not the %3 it is published with; it "
                                 "was discarded. Try again later.")
                      .arg(file.path)
                      .arg(run.written)
                      .arg(file.size)
                : QStringLiteral("The downloaded file %1 does not match its published SHA-256 digest "
                                 "(expected %2, received %3); it was discarded. Try again later.")
                      .arg(file.path, QString::fromLatin1(file.sha256), QString::fromLatin1(digest))));
    }
    if (!QFile::rename(run.partPath, QDir(run.work).filePath(file.path))) {
        discardPart();
        return finish(
            fail(QStringLiteral("The voice could not be saved: %1 could not be renamed.").arg(file.path)));
    }
    run.partPath.clear();
    run.doneBytes += file.size;
    ++run.next;
    fetchNext();
}

void KokoroModelDownloader::install()
{
    Run& run = *m_run;
    // The destination is replaced whole, in one step: a reader finds the old weights or the new ones.
    if (auto replaced = replaceTree(run.work, run.destination); !replaced)
        return finish(fail(
            QStringLiteral("Could not move the voice into %1: %2").arg(run.destination, replaced.error())));
    logInfo(logCategory("app-shell"), QStringLiteral("voice weights installed"),
            {{"repository", run.source(m_settings)->repository}, {"folder", run.destination}});
    finish(Unit{});
}

void KokoroModelDownloader::finish(Status<QString> outcome)
{
    std::unique_ptr<Run> run = std::move(m_run);
    run->closePart();
    if (!run->partPath.isEmpty())
        QFile::remove(run->partPath);
    if (!outcome)
        logWarning(logCategory("app-shell"), QStringLiteral("voice download failed"),
                   {{"reason", outcome.error()}});
    run->completion(std::move(outcome));
}

} // namespace vz
