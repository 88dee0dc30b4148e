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

QString failure(const QString& what, const QString& path, int code)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code)));
}

mode_t narrowed(const struct stat& st)
{
    const mode_t permissions = st.st_mode & 07777;
    if (S_ISDIR(st.st_mode))
        return (permissions & ~mode_t(077)) | 0700;
    return (permissions & ~mode_t(077)) | 0600;
}

// Ours, and wider than its user alone.
bool needsNarrowing(const struct stat& st)
{
    return st.st_uid == ::geteuid() && (st.st_mode & 07777) != narrowed(st);
}

// Narrows the open folder or file fd, which is st.
bool narrow(int fd, const struct stat& st)
{
    if (!needsNarrowing(st))
        return true;
    return ::fchmod(fd, narrowed(st)) == 0;
}

struct Walk {
    QString firstFailure;
    void failed(const QString& what, const QString& path, int code)
    {
        if (firstFailure.isEmpty())
            firstFailure = failure(what, path, code);
    }

    // folder is open (O_DIRECTORY | O_NOFOLLOW) and owned by the walk. A folder below the root is narrowed
    // before it is listed (one left without its owner's bits could not be).
    void folder(int fd, const QString& path, int depth)
    {
        struct stat st {};
        if (depth > 0 && (::fstat(fd, &st) != 0 || !narrow(fd, st)))
            failed(QStringLiteral("cannot narrow the folder"), path, errno);
        // A tree this deep is not one the program made.
        if (depth > 64)
            return;
        const int listing = ::dup(fd);
        DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!dir) {
            if (listing >= 0)
                ::close(listing);
            failed(QStringLiteral("cannot list"), path, errno);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const QString child = path + u'/' + QFile::decodeName(name);
            struct stat seen {};
            if (::fstatat(fd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            if (S_ISDIR(seen.st_mode)) {
                const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) {
                    failed(QStringLiteral("cannot open the folder"), child, errno);
                    continue;
                }
                this->folder(sub, child, depth + 1);
                ::close(sub);
            } else if (S_ISREG(seen.st_mode)) {
                if (!needsNarrowing(seen))
                    continue;
                // Opened without following a link: an entry replaced by one since fstatat is refused.
                const int file =
                    ::openat(fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                struct stat opened {};
                if (file < 0 || ::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                    !narrow(file, opened))
                    failed(QStringLiteral("cannot narrow the file"), child, errno);
                if (file >= 0)
                    ::close(file);
            }
            // Links, sockets, pipes and devices are left as they are.
        }
        ::closedir(dir);
    }
};

} // namespace

Status<QString> createOwnerOnlyFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString built;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        built += u'/' + part;
        const QByteArray native = QFile::encodeName(built);
        if (::mkdir(native.constData(), 0700) == 0)
            continue;
        const int code = errno;
        struct stat st {};
        if (code != EEXIST || ::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            const int cause = code == EEXIST ? ENOTDIR : code;
            auto failed = fail(failure(QStringLiteral("cannot create the folder"), built, cause));
            // Callers that word the cause themselves read it from errno.
            errno = cause;
            return failed;
        }
    }
    return Unit{};
}

Status<FileError> createOwnerOnlyFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int code = errno;
        return fail(
            FileError::fromErrno(failure(QStringLiteral("cannot create the file"), path, code), code));
    }
    struct stat st {};
    const bool narrowedNow = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && narrow(fd, st);
    const int code = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    if (!narrowedNow)
        return fail(
            FileError::fromErrno(failure(QStringLiteral("cannot narrow the file"), path, code), code));
    return Unit{};
}

Status<QString> restrictTreeToOwner(const QString& root)
{
    const int fd =
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Unit{};
        return fail(failure(QStringLiteral("cannot open the folder"), root, errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(failure(QStringLiteral("cannot open the folder"), root, code));
    }
    // The root is narrowed last, once everything below it is: a root that is its owner's alone was done.
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) == 0) {
        ::close(fd);
        return Unit{};
    }
    Walk walk;
    walk.folder(fd, root, 0);
    if (walk.firstFailure.isEmpty() && !narrow(fd, st))
        walk.failed(QStringLiteral("cannot narrow the folder"), root, errno);
    ::close(fd);
    if (!walk.firstFailure.isEmpty())
        return fail(walk.firstFailure);
    return Unit{};
}

} // namespace vz
