/*
 * Carries out file operations on the real disk and turns failures into sentences that name the
 * item; failed changes also carry the cause derived from an errno code. Facts about a single path
 * come from QFileInfo, while listings walk open folder descriptors and build their items from
 * fstatat. The FileManaging defaults defined here work on the real disk too, and SystemFileManager
 * inherits them. Where a call reports through errno, it is set to 0 beforehand, so that a code
 * left by earlier work is not taken for the cause.
 */
#include "platform/core/FileManager.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"
#include "platform/core/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vz {

namespace {

FileItem itemFrom(const QFileInfo& info)
{
    FileItem item;
    item.path = info.filePath();
    item.name = info.fileName();
    item.isSymbolicLink = info.isSymLink();
    // QFileInfo answers for a link's target, so links are excluded by hand to keep the three kinds
    // exclusive, as in the overload below.
    item.isDirectory = info.isDir() && !item.isSymbolicLink;
    item.isRegularFile = info.isFile() && !item.isSymbolicLink;
    item.size = item.isRegularFile ? info.size() : 0;
    const QDateTime modified = info.lastModified().toUTC();
    if (modified.isValid())
        item.modifiedAt = modified;
    return item;
}

FileItem itemFrom(const QString& folder, const char* name, const struct stat& info)
{
    FileItem item;
    item.name = QFile::decodeName(name);
    // Bytes that are not valid text decode to a replacement character, which encodes to different
    // bytes. The round trip exposes that: a name holding the lone byte 0xFF does not come back the
    // same under UTF-8.
    item.nameIsExact = QFile::encodeName(item.name) == QByteArrayView(name);
    item.path = folder + u'/' + item.name;
    item.isSymbolicLink = S_ISLNK(info.st_mode);
    item.isDirectory = S_ISDIR(info.st_mode);
    item.isRegularFile = S_ISREG(info.st_mode);
    item.size = item.isRegularFile ? qint64(info.st_size) : 0;
    // Seconds are widened before multiplying, and nanoseconds are cut to whole milliseconds: 12 s
    // and 345,678,901 ns give 12,345 ms.
    item.modifiedAt = QDateTime::fromMSecsSinceEpoch(
        qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1'000'000, Qt::UTC);
    return item;
}

// Lists a folder opened as fd (and takes ownership of it), one fstatat per item relative to the folder,
// so walking a large tree costs one short lookup a file. Links are never followed.
bool listFolder(int fd, const QString& folder, bool recursive, bool includeHidden, QList<FileItem>& items)
{
    DIR* dir = ::fdopendir(fd);
    // fdopendir takes the descriptor over only when it succeeds; after a failure it is still ours
    // to close. On success closedir below closes it with the stream.
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Entering "." or ".." would make the recursion circle. A skipped hidden folder also hides
        // everything below it, since it is never entered.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || (!includeHidden && name[0] == '.'))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // One item that cannot be examined, perhaps deleted since readdir returned it, fails
            // the whole listing, so callers never take a partial list for a complete one.
            ok = false;
            break;
        }
        // Added before its children, so a folder precedes its contents in the result.
        items.append(itemFrom(folder, name, info));
        if (recursive && S_ISDIR(info.st_mode)) {
            // Opens by the raw bytes of the name, so a folder whose decoded name is inexact is
            // still entered. O_NOFOLLOW refuses a link put in the folder's place since fstatat.
            // Each level keeps its descriptor open until its subfolders are done, so depth costs
            // descriptors.
            const int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A copy: the listing below grows `items`, which may move the element it came from.
            const QString subfolder = items.last().path;
            if (sub < 0 || !listFolder(sub, subfolder, true, includeHidden, items)) {
                ok = false;
                break;
            }
        }
    }
    ::closedir(dir);
    return ok;
}

Result<QList<FileItem>, QString> listing(const QString& path, bool recursive, bool includeHidden)
{
    // Cleaning drops a trailing slash, without which the message would have no name to show:
    // "/a/b/" becomes "/a/b" and is reported as "b".
    const QString folder = QDir::cleanPath(path);
    // No O_NOFOLLOW here: the folder asked for may itself be a link; links are left unfollowed
    // only below it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QList<FileItem> items;
    if (fd < 0 || !listFolder(fd, folder, recursive, includeHidden, items))
        return fail(QStringLiteral("The folder \u201C%1\u201D could not be listed.")
                        .arg(QFileInfo(folder).fileName()));
    return items;
}

QString quotedName(const QString& path)
{
    return u'\u201C' + QFileInfo(path).fileName() + u'\u201D';
}

} // namespace

bool SystemFileManager::fileExists(const QString& path) const
{
    return QFileInfo::exists(path);
}

bool SystemFileManager::directoryExists(const QString& path) const
{
    return QFileInfo(path).isDir();
}

Status<FileError> SystemFileManager::createDirectory(const QString& path)
{
    // The program's folders are its user's alone.
    errno = 0;
    if (createOwnerOnlyFolder(path))
        return Unit{};
    // Kept at once, because building the strings below may change errno.
    const int code = errno;
    // The cause before the path, which can be long enough to be cut off where it is shown.
    const QString cause = code == EROFS ? QStringLiteral("The disk is read-only")
                          : code == EACCES || code == EPERM
                              ? QStringLiteral("There is no permission to write there")
                          : code == ENOSPC ? QStringLiteral("The disk is full")
                          : code != 0      ? QString::fromLocal8Bit(std::strerror(code))
                                           : QString();
    // With code 0 there is no cause to name, so the sentence stands alone and the error keeps
    // Cause::other. A code without its own sentence, such as EDQUOT, is worded by strerror but
    // still sorted by fromErrno.
    if (cause.isEmpty())
        return fail(FileError(QStringLiteral("The folder %1 could not be created.").arg(quotedName(path))));
    return fail(FileError::fromErrno(
        QStringLiteral("%1: the folder %2 could not be created.").arg(cause, quotedName(path)), code));
}

Status<FileError> SystemFileManager::removeItem(const QString& path)
{
    const QFileInfo info(path);
    bool removed = false;
    errno = 0;
    // isDir() is also true for a link to a folder. Without the link test, the recursive branch
    // could be given the target's contents to delete; QFile::remove takes away just the link.
    if (info.isDir() && !info.isSymLink())
        removed = QDir(path).removeRecursively(); // removes links inside as links
    else
        removed = QFile::remove(path);
    if (removed)
        return Unit{};
    return fail(
        FileError::fromErrno(QStringLiteral("%1 could not be removed.").arg(quotedName(path)), errno));
}

Result<QByteArray, QString> SystemFileManager::contents(const QString& path, qint64 maximumBytes,
                                                        const QString& folder) const
{
    auto bytes = readExternalFile(path, maximumBytes, folder);
    if (!bytes)
        return fail(
            QStringLiteral("The file %1 could not be read: %2.").arg(quotedName(path), bytes.error().reason));
    return std::move(bytes).value();
}

Status<FileError> FileManaging::writeEntryAtomically(const QString& path, const QByteArray& data,
                                                     bool exclusive)
{
    QString error;
    int code = 0;
    // The code comes back through a variable of its own, so composing the message cannot disturb
    // it.
    if (writeFileEntryAtomically(path, data, exclusive, &error, &code))
        return Unit{};
    return fail(FileError::fromErrno(
        QStringLiteral("The file %1 could not be saved: %2").arg(quotedName(path), error), code));
}

Status<FileError> FileManaging::appendSynced(const QString& path, const QByteArray& data)
{
    // The file itself must be a plain one: a link could lead out, a FIFO would block the writer.
    errno = 0;
    if (auto appended = appendToExternalFile(path, data); !appended)
        return fail(FileError::fromErrno(QStringLiteral("The file %1 could not be saved: %2.")
                                             .arg(quotedName(path), appended.error().reason),
                                         errno));
    return Unit{};
}

Status<FileError> FileManaging::copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    errno = 0;
    // QFile::copy itself refuses an existing destination, which need not set errno; the cause is
    // then other and errorString() carries the reason.
    if (!source.copy(to))
        return fail(FileError::fromErrno(QStringLiteral("The file %1 could not be copied: %2.")
                                             .arg(quotedName(from), source.errorString()),
                                         errno));
    return Unit{};
}

Status<FileError> SystemFileManager::writeAtomically(const QString& path, const QByteArray& data)
{
    QString error;
    int code = 0;
    if (writeFileAtomically(path, data, &error, &code))
        return Unit{};
    return fail(FileError::fromErrno(
        QStringLiteral("The file %1 could not be saved: %2").arg(quotedName(path), error), code));
}

Result<QList<FileItem>, QString> SystemFileManager::directoryContents(const QString& path) const
{
    // The flags are recursive, then includeHidden; subtree() passes the opposite pair.
    return listing(path, false, true);
}

Result<QList<FileItem>, QString> SystemFileManager::subtree(const QString& path) const
{
    return listing(path, true, false);
}

std::optional<FileItem> SystemFileManager::attributes(const QString& path) const
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling one needs the second test to be described instead of
    // reported as absent.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return itemFrom(info);
}

// Climbs to the deepest existing ancestor, resolves it and puts the missing names back. If /data
// links to /mnt/x and "new" does not exist, /data/new/a.txt climbs to /data with "new" and "a.txt"
// set aside, and gives /mnt/x/new/a.txt.
QString SystemFileManager::resolvingSymbolicLinks(const QString& path) const
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    // A dangling link counts as present: a write through it would land where it points.
    for (int links = 0; links < 40; ++links) {
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
            const QString parent = QFileInfo(existing).path();
            // The root is its own parent; without this the climb would not end.
            if (parent == existing)
                break;
            rest.prepend(QFileInfo(existing).fileName());
            existing = parent;
        }
        const QFileInfo info(existing);
        QString resolved = info.canonicalFilePath();
        // A dangling link has no canonical path, so its target takes its place and the climb
        // starts again, with `rest` kept. The target may lack parents or be another link; each
        // such step uses up one of the 40 rounds, which is what ends a loop.
        if (resolved.isEmpty() && info.isSymLink()) {
            existing = QDir::cleanPath(info.symLinkTarget());
            continue;
        }
        if (resolved.isEmpty())
            resolved = existing;
        for (const auto& part : rest)
            resolved = QDir::cleanPath(resolved + u'/' + part);
        return resolved;
    }
    return {}; // a loop of links resolves to nothing, which is inside no folder
}

} // namespace vz
