/*
 * Moves a file, link or folder tree to another path, and puts a staged tree in place of an
 * existing one. moveTree hands over to merge, which descends while both sides are folders and
 * calls moveNew where the target has nothing; moveNew renames, or copies to a staging name and
 * renames that. replaceTree exchanges the two names or, failing that, parks the old tree under an
 * aside name. Both hidden names derive from the target, so a later call finds and settles what an
 * interrupted one left.
 */
#include "platform/core/TreeMove.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vz {

namespace treemove {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString failure(const QString& what, const QString& path, int code)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code)));
}

QString parentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// lstat looks at a link itself, so a dangling link still counts as present. Any failure gives
// nothing, and callers treat that as absent.
std::optional<struct stat> linkStatus(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// The folder's entries (its own children renamed, made or removed) on the disk.
bool syncFolder(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = syncToDisk(fd);
    ::close(fd);
    return synced;
}

// The names are collected and the folder closed before a caller acts on them, so removing entries
// does not disturb the listing and recursion holds no folder open. error is written only on
// failure; the list is then empty, so callers loop over nothing and check error afterwards.
QStringList entries(const QString& folder, QString* error)
{
    QStringList names;
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        *error = failure(QStringLiteral("cannot list"), folder, errno);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

// 0 when moved, EEXIST when something is at to, else the error.
int renameNoReplace(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    // EINVAL is how a filesystem answers a flag it does not support. Plain rename would replace a
    // file at the target, hence the check before it.
    if (errno != EINVAL)
        return errno;
    // A filesystem without the flag.
    if (linkStatus(to))
        return EEXIST;
    return ::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 block = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray x = first.read(block);
        if (x != second.read(block))
            return false;
        // An empty block means no progress; leaving here keeps a failing read from looping for
        // ever.
        if (x.isEmpty())
            return first.atEnd() && second.atEnd();
    }
    return second.atEnd();
}

// What a link holds, as written.
std::optional<std::string> linkText(const QString& path)
{
    std::vector<char> raw(4096);
    const ssize_t length = ::readlink(native(path).constData(), raw.data(), raw.size());
    // readlink does not say when it cuts the text, so a completely filled buffer counts as
    // unreadable; 4095 bytes is the longest text accepted.
    if (length < 0 || size_t(length) == raw.size())
        return std::nullopt;
    return std::string(raw.data(), size_t(length));
}

bool sameLink(const QString& a, const QString& b)
{
    const auto first = linkText(a);
    // The first test keeps two unreadable links from comparing equal as two empty optionals.
    return first && first == linkText(b);
}

// Works depth first, because rmdir takes only an empty folder. Links are unlinked, not followed. A
// missing path is success, so callers can use it on leftovers that may not exist; the first
// failure stops it with the rest still there.
Status<QString> removeTree(const QString& path)
{
    const auto st = linkStatus(path);
    if (!st)
        return Unit{};
    if (S_ISDIR(st->st_mode)) {
        QString error;
        for (const QString& name : entries(path, &error))
            if (auto removed = removeTree(path + u'/' + name); !removed)
                return removed;
        if (!error.isEmpty())
            return fail(error);
        if (::rmdir(native(path).constData()) != 0)
            return fail(failure(QStringLiteral("cannot remove"), path, errno));
        return Unit{};
    }
    if (::unlink(native(path).constData()) != 0)
        return fail(failure(QStringLiteral("cannot remove"), path, errno));
    return Unit{};
}

Status<QString> copyFile(const QString& from, const QString& to, const struct stat& st)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return fail(failure(QStringLiteral("cannot read"), from, errno));
    // Keeps the owner's execute bit and drops group and others: 0755 becomes 0700, and 0644
    // becomes 0600.
    const mode_t mode = 0600 | (st.st_mode & S_IXUSR);
    const int out =
        ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        // Saved before close, which may overwrite errno.
        const int code = errno;
        ::close(in);
        return fail(failure(QStringLiteral("cannot create"), to, code));
    }
    std::vector<char> buffer(1 << 20);
    int code = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            code = errno;
            break;
        }
        if (got == 0)
            break;
        // fromRawData borrows the buffer without copying, so this view holds only until the next
        // read fills the buffer again.
        if (!writeAllToFile(out, QByteArray::fromRawData(buffer.data(), qsizetype(got)))) {
            code = errno;
            break;
        }
    }
    if (code == 0 && !syncToDisk(out))
        code = errno;
    ::close(in);
    // close can report a write error that came late, so it counts as a failed copy, unless an
    // earlier cause is already recorded.
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code != 0)
        return fail(failure(QStringLiteral("cannot copy to"), to, code));
    return Unit{};
}

// Copies the entry at from to the new path to (which must not exist), folders made 0700 and synced.
Status<QString> copyEntry(const QString& from, const QString& to)
{
    const auto st = linkStatus(from);
    if (!st)
        return fail(failure(QStringLiteral("cannot read"), from, errno));
    if (S_ISLNK(st->st_mode)) {
        const auto link = linkText(from);
        if (!link)
            return fail(failure(QStringLiteral("cannot read"), from, errno));
        // The text is copied as written, so a relative link resolves from its new place.
        if (::symlink(link->c_str(), native(to).constData()) != 0)
            return fail(failure(QStringLiteral("cannot create"), to, errno));
        return Unit{};
    }
    if (S_ISREG(st->st_mode))
        return copyFile(from, to, *st);
    // A socket, pipe or device stops the whole copy; moveNew then clears the staging tree and the
    // source stays.
    if (!S_ISDIR(st->st_mode))
        return fail(QStringLiteral("%1 is neither a file, a folder nor a link").arg(from));
    if (::mkdir(native(to).constData(), 0700) != 0)
        return fail(failure(QStringLiteral("cannot create"), to, errno));
    QString error;
    for (const QString& name : entries(from, &error))
        if (auto copied = copyEntry(from + u'/' + name, to + u'/' + name); !copied)
            return copied;
    if (!error.isEmpty())
        return fail(error);
    // Synced after its children are made, so that their names are on the disk before the caller
    // goes on to rename or remove anything.
    if (!syncFolder(to))
        return fail(failure(QStringLiteral("cannot sync"), to, errno));
    return Unit{};
}

// For /data/new this gives /data/.new.moving. Lying in the target's own folder, the copy can be
// renamed into place without crossing filesystems.
QString stagingPath(const QString& to)
{
    return parentOf(to) + QStringLiteral("/.") + QFileInfo(to).fileName() + QStringLiteral(".moving");
}

// to does not exist.
Status<QString> moveNew(const QString& from, const QString& to, TreeMoveMethod method)
{
    const QString staging = stagingPath(to);
    // What an interrupted copy left; the source is still whole.
    if (auto cleared = removeTree(staging); !cleared)
        return cleared;
    if (method == TreeMoveMethod::renameWherePossible) {
        const int code = renameNoReplace(from, to);
        if (code == 0) {
            // Two folders changed: one gained the name and the other lost it.
            if (!syncFolder(parentOf(to)) || !syncFolder(parentOf(from)))
                return fail(failure(QStringLiteral("cannot sync the move to"), to, errno));
            return Unit{};
        }
        // Only EXDEV, a target on another filesystem, leads on to copying; after any other error
        // the source is still in place.
        if (code != EXDEV)
            return fail(failure(QStringLiteral("cannot move to"), to, code));
    }
    if (auto copied = copyEntry(from, staging); !copied) {
        (void)removeTree(staging);
        return copied;
    }
    // Refuses to replace, so something that appeared at the target during the copy is kept and the
    // move fails with EEXIST.
    if (const int code = renameNoReplace(staging, to); code != 0) {
        (void)removeTree(staging);
        return fail(failure(QStringLiteral("cannot move to"), to, code));
    }
    if (!syncFolder(parentOf(to)))
        return fail(failure(QStringLiteral("cannot sync the move to"), to, errno));
    // The source goes only after the new name is synced, so a power loss before this leaves it
    // whole. If the removal itself is interrupted, the next moveTree merges the remains and drops
    // files whose bytes match.
    return removeTree(from);
}

// Never overwrites an entry at the target. If from holds a and b, and to holds a different b, then
// a is moved, b is listed in keptAtSource, and the source folder stays because it is not empty.
Status<QString> merge(const QString& from, const QString& to, TreeMoveMethod method, TreeMoveOutcome& outcome)
{
    const auto source = linkStatus(from);
    if (!source)
        return Unit{};
    const auto target = linkStatus(to);
    if (!target)
        return moveNew(from, to, method);
    if (S_ISDIR(source->st_mode) && S_ISDIR(target->st_mode)) {
        QString error;
        for (const QString& name : entries(from, &error))
            if (auto merged = merge(from + u'/' + name, to + u'/' + name, method, outcome); !merged)
                return merged;
        if (!error.isEmpty())
            return fail(error);
        // Left when something stayed behind in it.
        if (::rmdir(native(from).constData()) == 0)
            syncFolder(parentOf(from));
        return Unit{};
    }
    // Files are compared by their bytes and links by their text; modes and times play no part.
    // Entries of different kinds, such as a file against a folder, are kept at the source.
    const bool same = (S_ISREG(source->st_mode) && S_ISREG(target->st_mode) && sameBytes(from, to)) ||
                      (S_ISLNK(source->st_mode) && S_ISLNK(target->st_mode) && sameLink(from, to));
    if (!same) {
        outcome.keptAtSource << from;
        return Unit{};
    }
    if (::unlink(native(from).constData()) != 0)
        return fail(failure(QStringLiteral("cannot remove"), from, errno));
    return Unit{};
}

// For /data/new this gives /data/.new.replaced.
QString asidePath(const QString& to)
{
    return parentOf(to) + QStringLiteral("/.") + QFileInfo(to).fileName() + QStringLiteral(".replaced");
}

// 0 when exchanged, else the error (EINVAL where the filesystem cannot exchange names).
int exchange(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0
               ? 0
               : errno;
}

// These mean that the exchange is not available here, so replaceTree falls back to two renames;
// any other error ends the replacement.
bool cannotExchange(int code)
{
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

} // namespace treemove

using namespace treemove;

Status<QString> finishTreeReplacement(const QString& to)
{
    // cleanPath drops a trailing slash; with "/data/new/" the file name in the aside path would be
    // empty.
    const QString target = QDir::cleanPath(to);
    const QString aside = asidePath(target);
    if (!linkStatus(aside))
        return Unit{};
    // With the target present, the new tree had arrived and the aside tree is only a leftover.
    // Without it, the replacement stopped between its two renames, and the old tree gets its name
    // back.
    if (linkStatus(target))
        return removeTree(aside);
    if (const int code = renameNoReplace(aside, target); code != 0)
        return fail(treemove::failure(QStringLiteral("cannot put back"), target, code));
    if (!syncFolder(parentOf(target)))
        return fail(treemove::failure(QStringLiteral("cannot sync"), parentOf(target), errno));
    return Unit{};
}

Status<QString> replaceTree(const QString& staged, const QString& to, TreeReplaceMethod method)
{
    const QString source = QDir::cleanPath(staged);
    const QString target = QDir::cleanPath(to);
    // Done before looking at the target, since it may bring the target back; a leftover aside tree
    // would also make the move aside below fail with EEXIST.
    if (auto finished = finishTreeReplacement(target); !finished)
        return finished;
    if (!linkStatus(source))
        return fail(
            treemove::failure(QStringLiteral("nothing to put in place: cannot find"), source, ENOENT));
    // Once the new tree is in, the replacement has happened: what follows is tidying, and a leftover
    // goes at the next finishTreeReplacement.
    const auto settle = [&] {
        syncFolder(parentOf(target));
        syncFolder(parentOf(source));
    };
    if (!linkStatus(target)) {
        if (const int code = renameNoReplace(source, target); code != 0)
            return fail(treemove::failure(QStringLiteral("cannot move to"), target, code));
        settle();
        return Unit{};
    }
    const QString aside = asidePath(target);
    // When no exchange is wanted, the code starts as EINVAL, which cannotExchange accepts, so
    // control goes straight to the two renames.
    int code = method == TreeReplaceMethod::exchangeWherePossible ? exchange(source, target) : EINVAL;
    if (code == 0) {
        settle();
        // The old tree, now under the staged name, goes aside and then away.
        if (renameNoReplace(source, aside) == 0) {
            // Under the aside name, a removal that is interrupted gets finished by the next
            // finishTreeReplacement; under the staged name, the old tree could be taken for a new
            // one.
            syncFolder(parentOf(target));
            (void)removeTree(aside);
        } else {
            (void)removeTree(source);
        }
        return Unit{};
    }
    if (!cannotExchange(code))
        return fail(treemove::failure(QStringLiteral("cannot replace"), target, code));
    // Until the second rename succeeds nothing bears the target's name, so each failure after this
    // one calls finishTreeReplacement to put the old tree back.
    if (code = renameNoReplace(target, aside); code != 0)
        return fail(treemove::failure(QStringLiteral("cannot move aside"), target, code));
    // The old tree's aside name must be on the disk before the new tree takes the target's place.
    if (!syncFolder(parentOf(target))) {
        const QString error = treemove::failure(QStringLiteral("cannot sync"), parentOf(target), errno);
        (void)finishTreeReplacement(target);
        return fail(error);
    }
    if (code = renameNoReplace(source, target); code != 0) {
        const QString error = treemove::failure(QStringLiteral("cannot move to"), target, code);
        (void)finishTreeReplacement(target); // the old tree goes back
        return fail(error);
    }
    settle();
    (void)removeTree(aside);
    return Unit{};
}

Result<TreeMoveOutcome, QString> moveTree(const QString& from, const QString& to, TreeMoveMethod method)
{
    const QString source = QDir::cleanPath(from);
    const QString target = QDir::cleanPath(to);
    TreeMoveOutcome outcome;
    // A missing source is success with nothing kept, so repeating a finished move does no harm.
    if (!linkStatus(source))
        return outcome;
    // Needed before merge, because both the rename and the staging copy go into this folder.
    if (auto parent = createOwnerOnlyFolder(parentOf(target)); !parent)
        return fail(parent.error());
    if (auto merged = merge(source, target, method, outcome); !merged)
        return fail(merged.error());
    return outcome;
}

} // namespace vz
