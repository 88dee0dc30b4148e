#include "browser-bridge/BrowserArticleInboxStore.h"

#include "browser-bridge/BrowserArticleCoding.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"
#include "platform/core/Identifiers.h"
#include "platform/core/OwnerOnlyFiles.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace vz {

namespace fs = std::filesystem;

namespace {

const QLoggingCategory& inboxLog()
{
    return logCategory("browser-bridge.inbox");
}

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString reason(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

bool entryExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool isRealFolder(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

bool isLink(const fs::path& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// The inbox holds what users read; only its owner may list or open it. A link in its place is no inbox:
// following it would put articles, or take them, wherever it points.
Status<QString> ensurePrivateFolder(const QString& path, const QString& what)
{
    const fs::path native = nativePath(path);
    if (isRealFolder(native))
        return Unit{};
    if (isLink(native))
        return fail(QStringLiteral("The %1 is a link, which is not used.").arg(what));
    std::error_code error;
    if (!createOwnerOnlyFolder(QFileInfo(path).absolutePath())) {
        // Its reason names the folder; asking again through the standard library gives one that does not.
        fs::create_directories(native.parent_path(), error);
        return fail(QStringLiteral("Could not create the %1: %2")
                        .arg(what, error ? reason(error) : QStringLiteral("something else has its name")));
    }
    if (QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || isRealFolder(native))
        return Unit{};
    // mkdir reports no reason; asking again through the standard library does.
    fs::create_directory(native, error);
    return fail(QStringLiteral("Could not create the %1: %2")
                    .arg(what, error ? reason(error) : QStringLiteral("something else has its name")));
}

struct ListedEntry {
    fs::path path;
    QString name;
    fs::file_time_type modified;
};

// A free name in the rejected folder: the file's own, or the same with a number added.
QString rejectedTarget(const QString& folder, const QString& name)
{
    QString candidate = folder + u'/' + name;
    for (int n = 2; entryExists(nativePath(candidate)); ++n)
        candidate = folder + u'/' + QFileInfo(name).completeBaseName() + u'-' + QString::number(n) + u'.' +
                    QFileInfo(name).suffix();
    return candidate;
}

// The rejected folder, made when missing. Whatever else has its name (a file, a link) is moved into
// it, so nothing left there can keep unreadable files in the inbox.
Status<QString> ensureRejectedFolder(const QString& inbox)
{
    const QString folder = inbox + u'/' + BrowserArticleInboxStore::rejectedFolderName;
    const fs::path native = nativePath(folder);
    if (isRealFolder(native))
        return Unit{};
    std::optional<fs::path> blocker;
    std::error_code error;
    if (entryExists(native)) {
        blocker = nativePath(inbox + QStringLiteral("/.rejected-") + uuidString(newUuid()));
        fs::rename(native, *blocker, error);
        if (error)
            return fail(QStringLiteral("Could not move aside what has the name of the rejected folder: ") +
                        reason(error));
    }
    if (auto made = ensurePrivateFolder(folder, QStringLiteral("rejected folder")); !made)
        return made;
    if (blocker) {
        fs::rename(*blocker,
                   nativePath(rejectedTarget(folder, QString(BrowserArticleInboxStore::rejectedFolderName))),
                   error);
        if (error)
            return fail(QStringLiteral("Could not move what had the name of the rejected folder into it: ") +
                        reason(error));
    }
    return Unit{};
}

Status<QString> reject(const QString& inbox, const fs::path& path, const QString& why)
{
    const QString name = qtPath(path.filename());
    Status<QString> outcome = ensureRejectedFolder(inbox);
    if (outcome) {
        std::error_code error;
        fs::rename(
            path,
            nativePath(rejectedTarget(inbox + u'/' + BrowserArticleInboxStore::rejectedFolderName, name)),
            error);
        if (error)
            outcome = fail(reason(error));
    }
    logWarning(inboxLog(), u"inbox file rejected",
               {{"file", redacted(name)},
                {"reason", why},
                {"outcome", outcome ? QStringLiteral("moved") : outcome.error()}});
    return outcome;
}

} // namespace

BrowserArticleInboxStore::BrowserArticleInboxStore(const QUrl& inboxDirectoryURL)
    : m_inboxDirectoryURL(ProductIdentity::standardizedFileURL(inboxDirectoryURL))
{
}

BrowserArticleInboxStore::BrowserArticleInboxStore(const AppStoragePaths& paths)
    : BrowserArticleInboxStore(paths.url(AppStoragePaths::Directory::browserArticleInbox))
{
}

Result<BrowserArticleInboxStore, AppStoragePaths::ResolutionError>
BrowserArticleInboxStore::appOwned(const AppStorageBaseFoldersProviding& baseFolders)
{
    auto paths = AppStoragePaths::appOwned(baseFolders);
    if (!paths)
        return fail(paths.error());
    return BrowserArticleInboxStore(*paths);
}

Result<BrowserArticleInboxStore, AppStoragePaths::ResolutionError> BrowserArticleInboxStore::appOwned()
{
    return appOwned(XdgAppStorageBaseFolders());
}

BrowserArticleInboxStore
BrowserArticleInboxStore::defaultAppOwned(const AppStorageBaseFoldersProviding& baseFolders)
{
    auto store = appOwned(baseFolders);
    return store ? *store : BrowserArticleInboxStore(QUrl::fromLocalFile(QStringLiteral("/dev/null")));
}

BrowserArticleInboxStore BrowserArticleInboxStore::defaultAppOwned()
{
    return defaultAppOwned(XdgAppStorageBaseFolders());
}

QString BrowserArticleInboxStore::fileName(const BrowserArticleInboxEnvelope& envelope)
{
    const double seconds = double(envelope.receivedAt.toMSecsSinceEpoch()) / 1000.0;
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(digits, end - digits);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text + u'-' + uuidString(envelope.id) + QStringLiteral(".json");
}

namespace {

std::string envelopeText(const BrowserArticleInboxEnvelope& envelope)
{
    // nlohmann's object keeps its keys sorted at every level.
    return toJson(envelope).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

QByteArray BrowserArticleInboxStore::encodedEnvelope(const BrowserArticleInboxEnvelope& envelope)
{
    return QByteArray::fromStdString(envelopeText(envelope));
}

Result<QUrl, QString> BrowserArticleInboxStore::write(const BrowserArticleInboxEnvelope& envelope) const
{
    const QString folder = inboxDirectoryPath();
    // Written from the encoder's own buffer: an article can be megabytes.
    const std::string text = envelopeText(envelope);
    if (qint64(text.size()) > maximumEnvelopeBytes)
        return fail(QStringLiteral("The article is too large for the inbox: %1 bytes, at most %2.")
                        .arg(qint64(text.size()))
                        .arg(maximumEnvelopeBytes));
    if (const auto made = ensurePrivateFolder(folder, QStringLiteral("inbox folder")); !made)
        return fail(made.error());
    const QString path = folder + u'/' + fileName(envelope);
    QString error;
    if (!writeFileEntryAtomically(path, QByteArray::fromRawData(text.data(), qsizetype(text.size())), false,
                                  &error))
        return fail(QStringLiteral("Could not write the article into the inbox: ") + error);
    return QUrl::fromLocalFile(path);
}

Result<QList<QUrl>, QString> BrowserArticleInboxStore::pendingFiles() const
{
    const QString folder = inboxDirectoryPath();
    const fs::path root = nativePath(folder);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(root, error);
    // A path under a file ("/dev/null/…") reports an error here; it does not exist either way.
    if (!fs::exists(status))
        return QList<QUrl>{};
    if (fs::is_symlink(status))
        return fail(
            QStringLiteral("Could not list %1: it is a link, which is not used as an inbox.").arg(folder));

    std::vector<ListedEntry> entries;
    std::vector<fs::path> strays;
    fs::directory_iterator it(root, error);
    if (error)
        return fail(QStringLiteral("Could not list %1: %2").arg(folder, reason(error)));
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const QString name = qtPath(entry.path().filename());
        if (name.startsWith(u'.') || QFileInfo(name).suffix().toLower() != u"json")
            continue;
        std::error_code entryError;
        // The link itself: a link to a file is not a regular file of the inbox.
        if (entry.symlink_status(entryError).type() != fs::file_type::regular) {
            if (!entryError)
                strays.push_back(entry.path());
            continue;
        }
        fs::file_time_type modified = entry.last_write_time(entryError);
        if (entryError)
            modified = fs::file_time_type::min();
        entries.push_back({entry.path(), name, modified});
    }
    if (error)
        return fail(QStringLiteral("Could not list %1: %2").arg(folder, reason(error)));
    // A link, pipe or folder under an article's name can never be read: it goes aside with one log line
    // rather than staying in the inbox, unmentioned, for ever.
    for (const fs::path& stray : strays)
        (void)reject(folder, stray, QStringLiteral("It is not a regular file."));

    std::stable_sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
        if (a.modified != b.modified)
            return a.modified < b.modified;
        return a.name < b.name;
    });
    QList<QUrl> files;
    files.reserve(qsizetype(entries.size()));
    for (const ListedEntry& entry : entries)
        files.append(QUrl::fromLocalFile(qtPath(entry.path)));
    return files;
}

BrowserArticleInboxStore::Read BrowserArticleInboxStore::readItem(const QUrl& fileURL) const
{
    const QString folder = inboxDirectoryPath();
    const QString path = fileURL.toLocalFile();
    Read read;
    if (isLink(nativePath(folder)))
        return read; // listed as nothing: the inbox is refused as a whole
    auto bytes = readExternalFile(path, maximumEnvelopeBytes, folder);
    if (!bytes && bytes.error().kind == ExternalFileError::Kind::missing)
        return read; // taken by another reader since the listing
    std::optional<QString> why;
    if (!bytes) {
        why = QStringLiteral("The file could not be read: ") + bytes.error().reason + u'.';
    } else if (auto envelope = decodeBrowserArticleInboxEnvelope(*bytes)) {
        read.item = BrowserArticleInboxItem{QUrl::fromLocalFile(path), std::move(envelope).value()};
        return read;
    } else {
        why = envelope.error();
    }
    // A file below the inbox that is not directly in it was never listed from it: it stays where it is.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return read;
    (void)reject(folder, nativePath(path), *why);
    read.rejection = why;
    return read;
}

Result<QList<BrowserArticleInboxItem>, QString> BrowserArticleInboxStore::loadPendingItems() const
{
    const auto files = pendingFiles();
    if (!files)
        return fail(files.error());
    QList<BrowserArticleInboxItem> items;
    for (const QUrl& file : *files) {
        auto read = readItem(file);
        if (read.item)
            items.push_back(std::move(*read.item));
    }
    return items;
}

Status<QString> BrowserArticleInboxStore::deleteItem(const BrowserArticleInboxItem& item) const
{
    const QString path = item.fileURL.toLocalFile();
    std::error_code error;
    if (fs::remove(nativePath(path), error))
        return Unit{};
    return fail(QStringLiteral("Could not delete %1: %2")
                    .arg(path, error ? reason(error) : QStringLiteral("the file does not exist")));
}

Status<QString> BrowserArticleInboxStore::rejectItem(const BrowserArticleInboxItem& item,
                                                     const QString& why) const
{
    return reject(inboxDirectoryPath(), nativePath(item.fileURL.toLocalFile()), why);
}

} // namespace vz
