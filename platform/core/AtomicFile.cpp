#include "platform/core/AtomicFile.h"

#include "platform/core/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vz {

QString writeFailureReason(const QString& folder, int code, const QString& systemText)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no space is left on the disk that holds %1").arg(folder);
    case EROFS:
        return QStringLiteral("the disk that holds %1 is read-only").arg(folder);
    case EACCES:
    case EPERM:
        return QStringLiteral("there is no permission to write in %1").arg(folder);
    default:
        break;
    }
    // Qt's text for a failure it has no words for is "Unknown error": the system's then says more.
    if (!systemText.isEmpty() && systemText != QLatin1String("Unknown error"))
        return systemText;
    return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : systemText;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, int* errorCode)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // errno is read right after each step: a short write leaves Qt's own text at "Unknown error".
    const auto failure = [&](const QString& systemText) {
        const int code = errno;
        if (error)
            *error = writeFailureReason(folder, code, systemText);
        if (errorCode)
            *errorCode = code;
        return false;
    };
    errno = 0;
    if (!QFileInfo(folder).isDir() && !createOwnerOnlyFolder(folder))
        return failure(QStringLiteral("cannot create folder %1").arg(folder));
    // A new file is its user's alone; a file that is there keeps its mode (QSaveFile copies it).
    const bool isNew = !info.exists();
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const bool failed = failure(file.errorString());
        file.cancelWriting();
        return failed;
    }
    errno = 0;
    // Flushed here: this Qt's commit reports success after a flush that failed, and the file it puts in
    // place is then empty.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const bool failed = failure(file.errorString());
        file.cancelWriting();
        return failed;
    }
    errno = 0;
    if (!file.commit())
        return failure(file.errorString());
    return true;
}

namespace {

bool failed(QString* error, int* errorCode, const QString& folder, int code)
{
    if (errorCode)
        *errorCode = code;
    if (error)
        *error = code == EEXIST ? QStringLiteral("an item of that name already exists")
                                : writeFailureReason(folder, code);
    return false;
}

} // namespace

bool syncToDisk(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool writeAllToFile(int fd, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

bool writeFileEntryAtomically(const QString& path, const QByteArray& data, bool exclusive, QString* error,
                              int* errorCode)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    // mkstemp makes a new private file (O_EXCL): nothing that was there before is written through.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(error, errorCode, folder, errno);
    const auto discard = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failed(error, errorCode, folder, code);
    };
    if (!writeAllToFile(fd, data) || !syncToDisk(fd))
        return discard(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failed(error, errorCode, folder, code);
    }
    if (!exclusive) {
        // rename replaces the entry itself, a link included.
        if (::rename(temporary.constData(), target.constData()) == 0)
            return true;
    } else {
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // File systems without the flag: a hard link never replaces an entry either.
        if ((errno == EINVAL || errno == ENOSYS) && ::link(temporary.constData(), target.constData()) == 0) {
            ::unlink(temporary.constData());
            return true;
        }
    }
    const int code = errno;
    ::unlink(temporary.constData());
    return failed(error, errorCode, folder, code);
}

} // namespace vz
