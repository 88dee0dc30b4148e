#include "platform/core/FileManager.h"

#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace vz {

namespace {

FileItem itemFrom(const QFileInfo& info)
{
    FileItem item;
    item.path = info.filePath();
    item.name = info.fileName();
    item.isSymbolicLink = info.isSymLink();
    item.isDirectory = info.isDir() && !item.isSymbolicLink;
    item.isRegularFile = info.isFile() && !item.isSymbolicLink;
    item.size = item.isRegularFile ? info.size() : 0;
    const QDateTime modified = info.lastModified().toUTC();
    if (modified.isValid())
        item.modifiedAt = modified;
    return item;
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

Status<QString> SystemFileManager::createDirectory(const QString& path)
{
    if (QDir().mkpath(path))
        return Unit{};
    return fail(QStringLiteral("The folder %1 could not be created.").arg(quotedName(path)));
}

Status<QString> SystemFileManager::removeItem(const QString& path)
{
    const QFileInfo info(path);
    bool removed = false;
    if (info.isDir() && !info.isSymLink())
        removed = QDir(path).removeRecursively(); // removes links inside as links
    else
        removed = QFile::remove(path);
    if (removed)
        return Unit{};
    return fail(QStringLiteral("%1 could not be removed.").arg(quotedName(path)));
}

Result<QByteArray, QString> SystemFileManager::contents(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The file %1 could not be opened: %2").arg(quotedName(path), file.errorString()));
    return file.readAll();
}

Status<QString> SystemFileManager::writeAtomically(const QString& path, const QByteArray& data)
{
    QString error;
    if (writeFileAtomically(path, data, &error))
        return Unit{};
    return fail(QStringLiteral("The file %1 could not be saved: %2").arg(quotedName(path), error));
}

Result<QList<FileItem>, QString> SystemFileManager::directoryContents(const QString& path) const
{
    const QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return fail(QStringLiteral("The folder %1 could not be listed.").arg(quotedName(path)));
    QList<FileItem> items;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        items.append(itemFrom(info));
    return items;
}

Result<QList<FileItem>, QString> SystemFileManager::subtree(const QString& path) const
{
    if (!QFileInfo(path).isDir())
        return fail(QStringLiteral("The folder %1 could not be listed.").arg(quotedName(path)));
    QList<FileItem> items;
    QDirIterator it(path, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        items.append(itemFrom(it.nextFileInfo()));
    return items;
}

std::optional<FileItem> SystemFileManager::attributes(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return itemFrom(info);
}

QString SystemFileManager::resolvingSymbolicLinks(const QString& path) const
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    // A dangling link counts as present: a write through it would land where it points.
    for (int links = 0; links < 40; ++links) {
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
            const QString parent = QFileInfo(existing).path();
            if (parent == existing)
                break;
            rest.prepend(QFileInfo(existing).fileName());
            existing = parent;
        }
        const QFileInfo info(existing);
        QString resolved = info.canonicalFilePath();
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
