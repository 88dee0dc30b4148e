/*
 * Works out an installation's prefix from the text of a program folder's path, then builds other
 * locations on it. Deriving the prefix touches no disk; program() is where candidates are tested.
 */
#include "platform/core/InstallationLayout.h"

#include "platform/core/ProcessFacts.h"

#include <QDir>
#include <QFileInfo>

namespace vz {

InstallationLayout::InstallationLayout(QString programFolder, QString prefix)
    : m_programFolder(std::move(programFolder)), m_prefix(std::move(prefix))
{
}

InstallationLayout InstallationLayout::ofProgramFolder(const QString& programFolder)
{
    const QString folder = QDir::cleanPath(programFolder);
    // The leading slash makes whole folder names match: "/x/mylibexec/vevozozu" is not taken for
    // an internal folder.
    const QString internal = u'/' + internalProgramFolderName();
    // An internal program's prefix is two levels up, every other program's one.
    const QString prefix = folder.endsWith(internal) ? folder.chopped(internal.size())
                                                     : QDir::cleanPath(folder + QStringLiteral("/.."));
    // "/libexec/vevozozu" leaves nothing after the cut, which means the root.
    return InstallationLayout(folder, prefix.isEmpty() ? QStringLiteral("/") : prefix);
}

InstallationLayout InstallationLayout::ofThisProgram()
{
    return ofProgramFolder(ProcessFacts().executableDirectory());
}

QString InstallationLayout::shareFolder() const
{
    return path(QStringLiteral("share/vevozozu"));
}

QString InstallationLayout::path(const QString& relativePath) const
{
    return QDir::cleanPath(m_prefix + u'/' + relativePath);
}

QString InstallationLayout::program(const QString& name) const
{
    const QString beside = QDir(m_programFolder).filePath(name);
    // Order decides: a build tree's own programs win over those under the prefix.
    for (const QString& candidate :
         {beside, path(internalProgramFolderName() + u'/' + name), path(QStringLiteral("bin/") + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return beside;
}

} // namespace vz
