/*
 * Finds resource files by joining name and extension under one root folder, asking the disk on
 * each call.
 */
#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vz {

AppResourceDirectory::AppResourceDirectory(QString root) : m_root(std::move(root)) {}

QString AppResourceDirectory::defaultRoot()
{
    // cleanPath folds the "..", so a program in /opt/app/bin gets /opt/app/share/vevozozu.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vevozozu"));
}

std::optional<QString> AppResourceDirectory::urlForResource(const QString& name,
                                                            const QString& extension) const
{
    const QString path = QDir(m_root).filePath(name + QLatin1Char('.') + extension);
    // A folder of that name counts as missing too.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace vz
