#include "browser-bridge/BrowserArticleInboxStore.h"

#include "browser-bridge/BrowserArticleCoding.h"
#include "platform/core/AtomicFile.h"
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

// The inbox holds what users read; only its owner may list or open it.
Status<QString> ensurePrivateFolder(const QString& path)
{
    std::error_code error;
    if (fs::is_directory(nativePath(path), error))
        return Unit{};
    const QString parent = QFileInfo(path).absolutePath();
    fs::create_directories(nativePath(parent), error);
    if (error)
        return fail(QStringLiteral("Could not create the folder %1: %2").arg(parent, reason(error)));
    if (QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(path).isDir())
        return Unit{};
    // mkdir reports no reason; asking again through the standard library does.
    fs::create_directory(nativePath(path), error);
    return fail(QStringLiteral("Could not create the folder %1: %2")
                    .arg(path, error ? reason(error) : QStringLiteral("it could not be made")));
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
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = folder + u'/' + QFileInfo(name).completeBaseName() + u'-' + QString::number(n) + u'.' +
                    QFileInfo(name).suffix();
    return candidate;
}

void reject(const QString& inbox, const ListedEntry& entry, const QString& why)
{
    const QString folder = inbox + u'/' + BrowserArticleInboxStore::rejectedFolderName;
    QString outcome = QStringLiteral("moved");
    if (const auto made = ensurePrivateFolder(folder); !made) {
        outcome = made.error();
    } else {
        std::error_code error;
        fs::rename(entry.path, nativePath(rejectedTarget(folder, entry.name)), error);
        if (error)
            outcome = reason(error);
    }
    logWarning(inboxLog(), u"inbox file rejected",
               {{"file", redacted(entry.name)}, {"reason", why}, {"outcome", outcome}});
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
    if (const auto made = ensurePrivateFolder(folder); !made)
        return fail(made.error());
    const QString path = folder + u'/' + fileName(envelope);
    QString error;
    // Written from the encoder's own buffer: an article can be megabytes.
    const std::string text = envelopeText(envelope);
    if (!writeFileAtomically(path, QByteArray::fromRawData(text.data(), qsizetype(text.size())), &error))
        return fail(QStringLiteral("Could not write %1: %2").arg(path, error));
    return QUrl::fromLocalFile(path);
}

Result<QList<BrowserArticleInboxItem>, QString> BrowserArticleInboxStore::loadPendingItems() const
{
    const QString folder = inboxDirectoryPath();
    const fs::path root = nativePath(folder);
    std::error_code error;
    // A path under a file ("/dev/null/…") reports an error here; it does not exist either way.
    if (!fs::exists(fs::symlink_status(root, error)))
        return QList<BrowserArticleInboxItem>{};

    std::vector<ListedEntry> entries;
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
        if (entry.symlink_status(entryError).type() != fs::file_type::regular)
            continue;
        fs::file_time_type modified = entry.last_write_time(entryError);
        if (entryError)
            modified = fs::file_time_type::min();
        entries.push_back({entry.path(), name, modified});
    }
    if (error)
        return fail(QStringLiteral("Could not list %1: %2").arg(folder, reason(error)));

    std::stable_sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
        if (a.modified != b.modified)
            return a.modified < b.modified;
        return a.name < b.name;
    });

    QList<BrowserArticleInboxItem> items;
    for (const ListedEntry& entry : entries) {
        const QString path = qtPath(entry.path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Taken by another reader since the listing.
            if (!QFileInfo::exists(path))
                continue;
            reject(folder, entry, file.errorString());
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            reject(folder, entry, file.errorString());
            continue;
        }
        auto envelope = decodeBrowserArticleInboxEnvelope(bytes);
        if (!envelope) {
            reject(folder, entry, envelope.error());
            continue;
        }
        items.push_back({QUrl::fromLocalFile(path), std::move(*envelope)});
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

} // namespace vz
