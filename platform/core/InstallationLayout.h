#pragma once
// Where the programs and files of one installation lie, found from the folder of one of its programs. The
// user's program is in <prefix>/bin, the internal ones (the speech service, the shortcut helper, the
// browsers' host) in <prefix>/libexec/vevozozu, the shared files in <prefix>/share/vevozozu and the
// loadable modules in <prefix>/lib/vevozozu. The build tree keeps every program in bin/, which the same
// rules find: a program is looked for beside the asking one first.

#include <QString>

namespace vz {

class InstallationLayout {
public:
    // The layout of the installation that holds the program folder given.
    static InstallationLayout ofProgramFolder(const QString& programFolder);
    // The layout of the running program's installation (its executable with links resolved).
    static InstallationLayout ofThisProgram();

    // The folder of the internal programs, relative to the prefix.
    static QString internalProgramFolderName() { return QStringLiteral("libexec/vevozozu"); }

    QString prefix() const { return m_prefix; }
    // <prefix>/share/vevozozu
    QString shareFolder() const;
    // <prefix>/<relative path>, e.g. "lib/vevozozu/module.so".
    QString path(const QString& relativePath) const;
    // The program called name: the first executable file beside the asking program, in the internal
    // programs' folder or in <prefix>/bin; beside the asking program when none of them has it.
    QString program(const QString& name) const;

private:
    InstallationLayout(QString programFolder, QString prefix);
    QString m_programFolder;
    QString m_prefix;
};

} // namespace vz
