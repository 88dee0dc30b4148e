#pragma once
// Zip archives of a folder tree (the developer's diagnostic package), and the entry listing that checks
// one before it is handed over. Plain zip, deflated; no extended attributes or resource entries.

#include "shared-identity/Result.h"

#include <QString>
#include <QStringList>

namespace vz::ZipArchive {

// Writes a new zip at zipPath holding the folder itself as the one top-level entry ("Name/") with
// everything below it ("Name/a/b.json"). Fails when zipPath exists already.
Status<QString> zipFolder(const QString& folderPath, const QString& zipPath);

// The entry paths of a zip, in archive order.
Result<QStringList, QString> entryNames(const QString& zipPath);

// The uncompressed bytes of one entry.
Result<QByteArray, QString> entryContents(const QString& zipPath, const QString& entryName);

} // namespace vz::ZipArchive
