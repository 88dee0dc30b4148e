#include "platform/core/AtomicFile.h"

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

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

bool failed(QString* error, int code)
{
    if (error)
        *error = code == EEXIST ? QStringLiteral("an item of that name already exists")
                                : QString::fromLocal8Bit(std::strerror(code));
    return false;
}

} // namespace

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

bool writeFileEntryAtomically(const QString& path, const QByteArray& data, bool exclusive, QString* error)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    // mkstemp makes a new private file (O_EXCL): nothing that was there before is written through.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(error, errno);
    const auto discard = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failed(error, code);
    };
    if (!writeAllToFile(fd, data) || ::fsync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failed(error, code);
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
    return failed(error, code);
}

} // namespace vz
