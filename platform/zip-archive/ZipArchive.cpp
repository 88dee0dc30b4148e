#include "platform/zip-archive/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace vz::ZipArchive {

namespace {

QString archiveError(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

Status<QString> zipFolder(const QString& folderPath, const QString& zipPath)
{
    const QFileInfo folder(folderPath);
    if (!folder.isDir())
        return fail(QStringLiteral("The folder to archive does not exist."));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        return fail(openError(code));
    auto abandon = [&](QString reason) -> Status<QString> {
        zip_discard(archive);
        QFile::remove(zipPath);
        return fail(std::move(reason));
    };

    const QString root = folder.fileName();
    if (zip_dir_add(archive, (root + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        return abandon(archiveError(archive));
    const QDir base(folder.absoluteFilePath());
    // Sorted so the same tree always gives the same archive.
    QStringList paths;
    QDirIterator it(folder.absoluteFilePath(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString name = root + QLatin1Char('/') + base.relativeFilePath(path);
        if (info.isSymLink())
            continue; // a package holds what was written into it, never what a link points at
        if (info.isDir()) {
            if (zip_dir_add(archive, (name + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
                return abandon(archiveError(archive));
            continue;
        }
        if (!info.isFile())
            continue;
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            return abandon(archiveError(archive));
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return abandon(archiveError(archive));
        }
        // The fastest deflate level: text logs shrink nearly as well, at a fraction of the time.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0)
            return abandon(archiveError(archive));
    }
    if (zip_close(archive) < 0) {
        const QString reason = archiveError(archive);
        zip_discard(archive);
        QFile::remove(zipPath);
        return fail(reason);
    }
    return Unit{};
}

Result<QStringList, QString> entryNames(const QString& zipPath)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return fail(openError(code));
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name) {
            const QString reason = archiveError(archive);
            zip_discard(archive);
            return fail(reason);
        }
        names.append(QString::fromUtf8(name));
    }
    zip_discard(archive);
    return names;
}

Result<QByteArray, QString> entryContents(const QString& zipPath, const QString& entryName)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return fail(openError(code));
    zip_file_t* file = zip_fopen(archive, entryName.toUtf8().constData(), 0);
    if (!file) {
        const QString reason = archiveError(archive);
        zip_discard(archive);
        return fail(reason);
    }
    QByteArray data;
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
        data.append(buffer, qsizetype(n));
    const bool failed = n < 0;
    zip_fclose(file);
    zip_discard(archive);
    if (failed)
        return fail(QStringLiteral("The entry could not be read."));
    return data;
}

} // namespace vz::ZipArchive
