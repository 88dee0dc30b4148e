#include "platform/preferences/JsonFilePreferenceStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"
#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"
#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/ProductIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace vz {

namespace {

using Json = nlohmann::json;

// How long a write waits for another process's lock, and when a lock counts as abandoned.
constexpr int lockWaitMilliseconds = 2000;
constexpr int staleLockMilliseconds = 10000;

const QLoggingCategory& category()
{
    return logCategory("preferences");
}

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QString fromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Identity of the file on disk. An atomic replace always makes a new inode, so a change by another
// process is seen even within the same millisecond.
struct FileSignature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 mtimeSeconds = 0;
    qint64 mtimeNanoseconds = 0;
    bool operator==(const FileSignature&) const = default;
};

// Of the entry itself: a link is a thing of its own, whatever it points to.
FileSignature signatureOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true,
            st.st_dev,
            st.st_ino,
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec),
            qint64(st.st_mtim.tv_nsec)};
}

std::optional<PreferenceValue> decode(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::boolean:
        return PreferenceValue(j.get<bool>());
    case Json::value_t::number_integer:
        return PreferenceValue(qint64(j.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        const auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return PreferenceValue(qint64(u));
    }
    case Json::value_t::number_float:
        return PreferenceValue(j.get<double>());
    case Json::value_t::string:
        return PreferenceValue(fromUtf8(j.get_ref<const std::string&>()));
    case Json::value_t::array: {
        QStringList list;
        for (const Json& item : j) {
            if (!item.is_string())
                return std::nullopt;
            list.append(fromUtf8(item.get_ref<const std::string&>()));
        }
        return PreferenceValue(list);
    }
    case Json::value_t::object: {
        if (j.size() != 1)
            return std::nullopt;
        const auto first = j.begin();
        const std::string& tag = first.key();
        const Json& inner = first.value();
        if (tag == "$data" && inner.is_string()) {
            const auto& text = inner.get_ref<const std::string&>();
            auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return PreferenceValue(*decoded);
        }
        if (tag == "$date" && inner.is_number()) {
            const QDateTime date = dateFromReferenceSeconds(inner.get<double>());
            if (!date.isValid())
                return std::nullopt;
            return PreferenceValue(date);
        }
        if (tag == "$double" && inner.is_string()) {
            const auto& text = inner.get_ref<const std::string&>();
            if (text == "nan")
                return PreferenceValue(std::nan(""));
            if (text == "inf")
                return PreferenceValue(std::numeric_limits<double>::infinity());
            if (text == "-inf")
                return PreferenceValue(-std::numeric_limits<double>::infinity());
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

Json encode(const PreferenceValue& value)
{
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v;
            } else if constexpr (std::is_same_v<T, qint64>) {
                return std::int64_t(v);
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isnan(v))
                    return Json{{"$double", "nan"}};
                if (std::isinf(v))
                    return Json{{"$double", v > 0 ? "inf" : "-inf"}};
                return v;
            } else if constexpr (std::is_same_v<T, QString>) {
                return utf8(v);
            } else if constexpr (std::is_same_v<T, QStringList>) {
                Json list = Json::array();
                for (const QString& s : v)
                    list.push_back(utf8(s));
                return list;
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                return Json{{"$data", v.toBase64().toStdString()}};
            } else {
                return Json{{"$date", secondsSinceReferenceDate(v)}};
            }
        },
        value);
}

// JSON equality treats 1 and 1.0 as equal; a preference that changes type has changed.
bool identical(const Json& a, const Json& b)
{
    return a.type() == b.type() && a == b;
}

QStringList changedKeys(const Json& before, const Json& after)
{
    QSet<QString> keys;
    for (const auto& [key, value] : before.items()) {
        auto it = after.find(key);
        if (it == after.end() || !identical(*it, value))
            keys.insert(fromUtf8(key));
    }
    for (const auto& [key, value] : after.items()) {
        if (!before.contains(key))
            keys.insert(fromUtf8(key));
    }
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    return sorted;
}

} // namespace

struct JsonFilePreferenceStore::State {
    QString domain;
    QString directory;
    QString path;
    mutable std::mutex mutex;
    Json document = Json::object();
    FileSignature signature;
    // Why the file on disk cannot be used, while it could not yet be set aside (another process held the
    // lock, or the rename failed); a write sets it aside first and never replaces it.
    QString damage;
    QString lastError;
    // Keys whose stored value had no preference type, in the order met; they read as unset.
    QStringList unusableKeys;
    QFileSystemWatcher* watcher = nullptr;
    // Changes of this session that are not in the file yet (a write failed or the lock stayed busy):
    // a value, or nothing for a removal. They stay on top of whatever the file says until a write
    // persists them.
    std::map<std::string, std::optional<Json>> unsaved;

    void applyUnsaved(Json& target) const
    {
        for (const auto& [key, value] : unsaved) {
            if (value)
                target[key] = *value;
            else
                target.erase(key);
        }
    }

    // Temporary files of writes that never finished, and a lock nobody holds any more, are left
    // behind by a process that died in the middle of a write.
    void removeLeftovers() const
    {
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(staleLockMilliseconds);
        if (!lock.tryLock(0))
            return; // someone is writing: what is there may be theirs
        const QString prefix = QFileInfo(path).fileName() + u'.';
        const QDir folder(directory);
        for (const QString& name :
             folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden)) {
            const QStringView suffix = QStringView(name).mid(prefix.size());
            if (std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
                })) {
                QFile::remove(folder.filePath(name));
                logInfo(category(), u"preferences leftover removed",
                        {{"domain", domain}, {"file", redacted(name)}});
            }
        }
    }

    // What the file holds, or why it cannot be used: a file beyond the caps, not a regular file, not a
    // JSON object, or with a value the store cannot hold at some key.
    Result<Json, QString> readFile()
    {
        auto bytes = readExternalFile(path, maximumFileBytes, directory);
        if (!bytes) {
            if (bytes.error().kind == ExternalFileError::Kind::missing)
                return Json::object();
            return fail(bytes.error().reason);
        }
        auto parsed = parseExternalJson(*bytes, depthLimit);
        if (!parsed)
            return fail(parsed.error().reason);
        Json document = std::move(parsed).value();
        if (!document.is_object())
            return fail(QStringLiteral("it is not a JSON object"));
        // One value of no preference type costs that key alone: the others are kept.
        QStringList dropped;
        for (auto it = document.begin(); it != document.end();) {
            if (decode(*it)) {
                ++it;
                continue;
            }
            dropped.append(fromUtf8(it.key()));
            it = document.erase(it);
        }
        if (!dropped.isEmpty()) {
            logWarning(category(), u"preferences of no preference type dropped, their defaults used",
                       {{"domain", domain}, {"keys", dropped.join(u',')}});
            for (const QString& key : std::as_const(dropped))
                if (!unusableKeys.contains(key))
                    unusableKeys.append(key);
        }
        return document;
    }

    // With the mutex held. Renames the damaged file `seen` to "<name>.damaged-<time>" beside it, unless
    // another process holds the lock (the next write does it) or the file was replaced since it was read.
    void setAside(const FileSignature& seen, bool fileLockHeld)
    {
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(staleLockMilliseconds);
        if (!fileLockHeld && !lock.tryLock(0))
            return;
        if (signatureOf(path) != seen)
            return;
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        QString aside = path + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; signatureOf(aside).exists; ++n)
            aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
        const QString reason = damage;
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
            logError(category(), u"preferences damaged and kept in place",
                     {{"domain", domain},
                      {"file", QFileInfo(path).fileName()},
                      {"reason", reason},
                      {"error", QString::fromLocal8Bit(std::strerror(errno))}});
            return;
        }
        damage.clear();
        signature = signatureOf(path);
        logWarning(category(), u"preferences set aside, defaults used",
                   {{"domain", domain},
                    {"file", QFileInfo(path).fileName()},
                    {"asideAs", QFileInfo(aside).fileName()},
                    {"reason", reason}});
    }

    // With the mutex held. Returns the keys whose stored JSON changed.
    QStringList refreshLocked(bool fileLockHeld = false)
    {
        if (path.isEmpty())
            return {};
        const FileSignature now = signatureOf(path);
        if (now == signature) {
            if (!damage.isEmpty() && fileLockHeld)
                setAside(now, true);
            return {};
        }
        signature = now;
        damage.clear();
        Json next = Json::object();
        if (now.exists) {
            auto read = readFile();
            if (read) {
                next = std::move(read).value();
            } else {
                damage = read.error();
                setAside(now, fileLockHeld);
            }
        }
        applyUnsaved(next);
        QStringList changed = changedKeys(document, next);
        document = std::move(next);
        return changed;
    }
};

QString JsonFilePreferenceStore::defaultDirectory()
{
    const QList<QUrl> config = XdgAppStorageBaseFolders().configFolders();
    const QString base =
        config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config.first().toLocalFile();
    return base + u'/' + QString(ProductIdentity::storageFolderName);
}

bool JsonFilePreferenceStore::isValidDomain(const QString& domain)
{
    if (domain.isEmpty() || domain.startsWith(u'.'))
        return false;
    for (QChar c : domain) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'-' || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

JsonFilePreferenceStore::JsonFilePreferenceStore(const QString& domain, const QString& directory,
                                                 QObject* parent)
    : PreferenceStore(parent), d(std::make_unique<State>())
{
    d->domain = domain;
    d->directory = directory;
    if (!isValidDomain(domain) || directory.isEmpty()) {
        logError(category(), u"preferences domain refused", {{"domain", redacted(domain)}});
        d->lastError = QStringLiteral("invalid preferences domain");
        return;
    }
    d->path = QDir(directory).filePath(domain + QStringLiteral(".json"));
    {
        std::lock_guard lock(d->mutex);
        d->refreshLocked();
    }
    // Watch the folder: an atomic replace by another process swaps the file, which a watch on the
    // file alone would not survive.
    QDir().mkpath(directory);
    d->removeLeftovers();
    d->watcher = new QFileSystemWatcher(this);
    d->watcher->addPath(directory);
    if (QFile::exists(d->path))
        d->watcher->addPath(d->path);
    auto onChange = [this] {
        if (!d->watcher->files().contains(d->path) && QFile::exists(d->path))
            d->watcher->addPath(d->path);
        reload();
    };
    connect(d->watcher, &QFileSystemWatcher::directoryChanged, this, onChange);
    connect(d->watcher, &QFileSystemWatcher::fileChanged, this, onChange);
}

JsonFilePreferenceStore::~JsonFilePreferenceStore() = default;

const QString& JsonFilePreferenceStore::domain() const
{
    return d->domain;
}

const QString& JsonFilePreferenceStore::filePath() const
{
    return d->path;
}

QStringList JsonFilePreferenceStore::unusableKeys() const
{
    std::lock_guard lock(d->mutex);
    return d->unusableKeys;
}

QString JsonFilePreferenceStore::lastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

void JsonFilePreferenceStore::reload()
{
    QStringList changed;
    {
        std::lock_guard lock(d->mutex);
        changed = d->refreshLocked();
    }
    announceOutsideChanges(changed);
}

std::optional<PreferenceValue> JsonFilePreferenceStore::value(const QString& key) const
{
    QStringList changed;
    std::optional<PreferenceValue> result;
    {
        std::lock_guard lock(d->mutex);
        changed = d->refreshLocked();
        auto it = d->document.find(utf8(key));
        if (it != d->document.end())
            result = decode(*it);
    }
    const_cast<JsonFilePreferenceStore*>(this)->announceOutsideChanges(changed);
    return result;
}

QStringList JsonFilePreferenceStore::keys() const
{
    QStringList changed;
    QStringList result;
    {
        std::lock_guard lock(d->mutex);
        changed = d->refreshLocked();
        for (const auto& [key, value] : d->document.items()) {
            if (decode(value))
                result.append(fromUtf8(key));
        }
    }
    const_cast<JsonFilePreferenceStore*>(this)->announceOutsideChanges(changed);
    result.sort();
    return result;
}

void JsonFilePreferenceStore::setValue(const QString& key, const PreferenceValue& value)
{
    change(key, value);
}

void JsonFilePreferenceStore::remove(const QString& key)
{
    change(key, std::nullopt);
}

void JsonFilePreferenceStore::change(const QString& key, const std::optional<PreferenceValue>& value)
{
    QStringList outside;
    QStringList changed;
    {
        std::lock_guard lock(d->mutex);
        // Other processes write the same file: lock it, take their latest keys, then write ours.
        std::unique_ptr<QLockFile> fileLock;
        bool locked = false;
        if (!d->path.isEmpty()) {
            QDir().mkpath(d->directory);
            fileLock = std::make_unique<QLockFile>(d->path + QStringLiteral(".lock"));
            fileLock->setStaleLockTime(staleLockMilliseconds);
            locked = fileLock->tryLock(lockWaitMilliseconds);
        }
        outside = d->refreshLocked(locked);

        const std::string name = utf8(key);
        const auto current = d->document.find(name);
        const bool present = current != d->document.end();
        const std::optional<Json> before = present ? std::optional<Json>(*current) : std::nullopt;
        bool differs = false;
        if (value) {
            Json encoded = encode(*value);
            differs = !present || !identical(*current, encoded);
            if (differs)
                d->document[name] = std::move(encoded);
        } else if (present) {
            differs = true;
            d->document.erase(current);
        } else if (d->unusableKeys.contains(key)) {
            differs = true; // the file still holds the value that could not be used
        }
        if (differs) {
            changed.append(key);
            if (!d->path.isEmpty())
                d->unsaved[name] = value ? std::optional<Json>(d->document[name]) : std::nullopt;
            if (!d->path.isEmpty() && !locked) {
                // Writing without the lock could drop what another process writes meanwhile: the
                // value stays for this session and the next write that gets the lock persists it.
                const bool busy = fileLock->error() == QLockFile::LockFailedError;
                d->lastError = busy ? QStringLiteral("the preferences file is locked by another process")
                                    : QStringLiteral("the preferences lock file could not be created");
                logError(
                    category(), u"preferences write failed",
                    {{"domain", d->domain},
                     {"path", redacted(d->path)},
                     {"reason", busy ? QStringLiteral("lock busy") : QStringLiteral("lock unavailable")}});
            } else if (!d->path.isEmpty()) {
                QString error;
                QByteArray text = QByteArray::fromStdString(d->document.dump(2) + "\n");
                // Indentation is for people reading the file; near the cap it is left out rather than
                // refusing the write.
                if (text.size() > maximumFileBytes)
                    text = QByteArray::fromStdString(d->document.dump() + "\n");
                if (!d->damage.isEmpty()) {
                    // A damaged file that could not be moved aside is kept, not overwritten.
                    error = QStringLiteral("the damaged preferences file could not be set aside");
                } else if (text.size() > maximumFileBytes) {
                    // A file the next start would refuse: the change is refused now instead.
                    error =
                        QStringLiteral("the preferences would be larger than %1 bytes").arg(maximumFileBytes);
                    if (before)
                        d->document[name] = *before;
                    else
                        d->document.erase(name);
                    d->unsaved.erase(name);
                    changed.clear();
                }
                if (error.isEmpty() && writeFileEntryAtomically(d->path, text, false, &error)) {
                    d->lastError.clear();
                    d->unsaved.clear();
                } else {
                    // The value stays for this session; the next successful write persists it.
                    d->lastError = error;
                    logError(
                        category(), u"preferences write failed",
                        {{"domain", d->domain}, {"path", redacted(d->path)}, {"reason", redacted(error)}});
                }
                d->signature = signatureOf(d->path);
            }
        }
    }
    if (changed.contains(key))
        outside.removeAll(key);
    announceOutsideChanges(outside);
    announce(changed);
}

void JsonFilePreferenceStore::announceOutsideChanges(const QStringList& keys)
{
    if (keys.isEmpty())
        return;
    // A read on a worker thread can be the first to see another process's write; listeners expect
    // such news on the store's own thread.
    if (QThread::currentThread() == thread()) {
        announce(keys);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, keys] { announce(keys); }, Qt::QueuedConnection);
}

void JsonFilePreferenceStore::announce(const QStringList& keys)
{
    for (const QString& key : keys)
        emit valueChanged(key);
}

} // namespace vz
