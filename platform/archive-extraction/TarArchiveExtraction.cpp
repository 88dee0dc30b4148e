#include "platform/archive-extraction/TarArchiveExtraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace vz {

namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

QString entryPath(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return {};
}

// The entry's path below the destination, or the reason it may not be written.
Result<QString, QString> checkedRelativePath(const QString& path)
{
    if (path.isEmpty())
        return fail(QStringLiteral("The archive holds an entry without a name."));
    if (path.startsWith(u'/'))
        return fail(QStringLiteral("The archive holds an absolute path, which is not allowed: %1").arg(path));
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return fail(QStringLiteral("The archive holds a path that leaves its folder: %1").arg(path));
        if (part != u".")
            parts.append(part);
    }
    return parts.join(u'/'); // empty for "./": the destination itself
}

QString archiveError(archive* a)
{
    const char* text = archive_error_string(a);
    return QStringLiteral("The archive could not be read: %1")
        .arg(text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error"));
}

Status<QString> writeFileEntry(archive* a, const QString& target, bool executable)
{
    QFile file(target);
    // A fresh folder holds no links, so opening by name cannot be redirected; a repeated name replaces
    // the earlier member as tar does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Could not write %1: %2").arg(target, file.errorString()));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(a, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return fail(archiveError(a));
        if (offset != file.pos() && !file.seek(offset)) // sparse members leave holes
            return fail(QStringLiteral("Could not write %1: %2").arg(target, file.errorString()));
        if (file.write(static_cast<const char*>(block), qint64(size)) != qint64(size))
            return fail(QStringLiteral("Could not write %1: %2").arg(target, file.errorString()));
    }
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    file.setPermissions(permissions);
    if (!file.flush())
        return fail(QStringLiteral("Could not write %1: %2").arg(target, file.errorString()));
    return Unit{};
}

} // namespace

Status<QString> extractTarGzSafely(const QString& archivePath, const QString& destinationFolder)
{
    const QDir destination(destinationFolder);
    if (!destination.exists())
        return fail(QStringLiteral("The folder %1 does not exist.").arg(destinationFolder));

    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) !=
        ARCHIVE_OK)
        return fail(archiveError(a.get()));

    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return fail(archiveError(a.get()));

        const QString path = entryPath(entry);
        const auto relative = checkedRelativePath(path);
        if (!relative)
            return fail(relative.error());
        if (archive_entry_hardlink(entry) || archive_entry_filetype(entry) == AE_IFLNK)
            return fail(QStringLiteral("The archive holds a link, which is not allowed: %1").arg(path));

        const QString target =
            relative->isEmpty() ? destination.absolutePath() : destination.absoluteFilePath(*relative);
        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            if (!destination.mkpath(relative->isEmpty() ? QStringLiteral(".") : *relative))
                return fail(QStringLiteral("Could not create the folder %1.").arg(target));
            continue;
        }
        if (type != AE_IFREG)
            return fail(QStringLiteral("The archive holds an entry that is neither a file nor a folder: %1")
                            .arg(path));
        if (relative->isEmpty())
            return fail(QStringLiteral("The archive holds an entry without a name."));
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(QStringLiteral("Could not create the folder %1.").arg(parent));
        if (QFileInfo(target).isDir())
            return fail(QStringLiteral("The archive holds a file where it holds a folder: %1").arg(path));
        const auto written = writeFileEntry(a.get(), target, (archive_entry_perm(entry) & 0100) != 0);
        if (!written)
            return written;
    }
    return Unit{};
}

} // namespace vz
