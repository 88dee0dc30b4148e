#include "platform/core/ExternalFile.h"

#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vz {

namespace {

using Kind = ExternalFileError::Kind;

Failure<ExternalFileError> failure(Kind kind, QString reason)
{
    return fail(ExternalFileError{kind, std::move(reason)});
}

Failure<ExternalFileError> systemFailure(int error)
{
    if (error == ENOENT)
        return failure(Kind::missing, QStringLiteral("it does not exist"));
    // O_NOFOLLOW answers ELOOP for a link; O_DIRECTORY answers ENOTDIR for anything but a folder.
    // Opened for writing, a FIFO without a reader answers ENXIO and a folder EISDIR.
    if (error == ELOOP || error == ENOTDIR || error == ENXIO || error == EISDIR)
        return failure(Kind::notRegularFile,
                       QStringLiteral("it is reached through a link or is not a regular file"));
    return failure(Kind::unreadable, QString::fromLocal8Bit(std::strerror(error)));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    void release() { m_fd = -1; }

private:
    int m_fd = -1;
};

// What an opened descriptor must be before a byte of it is read: a regular file, with its size.
Result<qint64, ExternalFileError> regularFileSize(const Descriptor& file)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return systemFailure(errno);
    if (!S_ISREG(info.st_mode))
        return failure(Kind::notRegularFile, QStringLiteral("it is not a regular file"));
    return qint64(info.st_size);
}

// Opens the last step of `path` with `flags` (O_NOFOLLOW and O_NONBLOCK added), every folder below
// `folder` opened without following a link.
Result<int, ExternalFileError> openBelow(const QString& path, const QString& folder, int flags)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString base;
    QStringList steps;
    if (folder.isEmpty()) {
        base = QFileInfo(cleaned).path();
        steps = {QFileInfo(cleaned).fileName()};
    } else {
        base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const QString prefix = base.endsWith(u'/') ? base : base + u'/';
        if (!cleaned.startsWith(prefix) || cleaned.size() == prefix.size())
            return failure(Kind::notRegularFile, QStringLiteral("it lies outside its folder"));
        steps = cleaned.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
    }
    if (steps.isEmpty() || steps.back().isEmpty())
        return failure(Kind::notRegularFile, QStringLiteral("it names no file"));

    Descriptor current(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0)
        return systemFailure(errno);
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        Descriptor next(::openat(current.get(), QFile::encodeName(steps[i]).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            return systemFailure(errno);
        current = std::move(next);
    }
    // Non-blocking: opening a FIFO must not wait for its other end; the caller checks the type.
    const int fd = ::openat(current.get(), QFile::encodeName(steps.back()).constData(),
                            flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    return fd;
}

} // namespace

Result<QByteArray, ExternalFileError> readExternalFile(const QString& path, qint64 maximumBytes,
                                                       const QString& folder)
{
    const auto opened = openBelow(path, folder, O_RDONLY);
    if (!opened)
        return fail(opened.error());
    const Descriptor file(*opened);
    const auto size = regularFileSize(file);
    if (!size)
        return fail(size.error());
    const auto tooLarge = [&] {
        return failure(Kind::tooLarge, QStringLiteral("it is larger than %1 bytes").arg(maximumBytes));
    };
    if (*size > maximumBytes)
        return tooLarge();

    // The size may change while it is read: one byte past the cap says it grew beyond it.
    QByteArray bytes;
    qint64 capacity = std::min<qint64>(*size, maximumBytes) + 1;
    bytes.resize(capacity);
    qint64 total = 0;
    for (;;) {
        if (total == capacity) {
            if (capacity > maximumBytes)
                return tooLarge();
            capacity = std::min(maximumBytes + 1, std::max<qint64>(capacity * 2, 64 * 1024));
            bytes.resize(capacity);
        }
        const ssize_t n = ::read(file.get(), bytes.data() + total, size_t(capacity - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemFailure(errno);
        if (n == 0)
            break;
        total += n;
    }
    if (total > maximumBytes)
        return tooLarge();
    bytes.truncate(total);
    return bytes;
}

Status<ExternalFileError> appendToExternalFile(const QString& path, const QByteArray& data,
                                               const QString& folder)
{
    const auto opened = openBelow(path, folder, O_WRONLY | O_APPEND);
    if (!opened)
        return fail(opened.error());
    const Descriptor file(*opened);
    if (const auto size = regularFileSize(file); !size)
        return fail(size.error());
    // A regular file's writes never take the non-blocking path, so the flag can stay.
    if (!writeAllToFile(file.get(), data) || !syncToDisk(file.get()))
        return failure(Kind::unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    return Unit{};
}

Result<int, ExternalFileError> openExternalFileInPlace(const QString& path)
{
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return systemFailure(errno);
    if (const auto size = regularFileSize(file); !size)
        return fail(size.error());
    // Reads of a regular file never wait anyway; the caller gets an ordinary descriptor.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return systemFailure(errno);
    const int fd = file.get();
    file.release();
    return fd;
}

} // namespace vz
