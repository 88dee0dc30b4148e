// The installation's folders found from each program's folder, in an installed tree and in the build
// tree, where every program lies in bin/.

#include "platform/core/InstallationLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

void putProgram(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(InstallationLayout, PrefixAndFilesFromEitherProgramFolder)
{
    struct Row {
        const char* programFolder;
        const char* prefix;
    };
    for (const Row& row :
         {Row{"/usr/bin", "/usr"}, Row{"/usr/libexec/vevozozu", "/usr"}, Row{"/opt/v/bin/", "/opt/v"},
          Row{"/opt/v/libexec/vevozozu/", "/opt/v"}, Row{"/home/u/build/bin", "/home/u/build"},
          Row{"/bin", "/"}, Row{"/usr/libexec/other", "/usr/libexec"}}) {
        SCOPED_TRACE(row.programFolder);
        const auto layout = InstallationLayout::ofProgramFolder(QString::fromLatin1(row.programFolder));
        const QString prefix = QString::fromLatin1(row.prefix);
        EXPECT_EQ(layout.prefix(), prefix);
        EXPECT_EQ(layout.shareFolder(), QDir::cleanPath(prefix + QStringLiteral("/share/vevozozu")));
        EXPECT_EQ(layout.path(QStringLiteral("lib/vevozozu/m.so")),
                  QDir::cleanPath(prefix + QStringLiteral("/lib/vevozozu/m.so")));
    }
}

// Installed: the user's program finds the internal ones in libexec, they find it in bin and each other
// beside themselves. The build tree: everything beside. A program that is nowhere is named beside the
// asking one, so that the error says where it was looked for.
TEST(InstallationLayout, ProgramsAreFoundWhereEachKindIsInstalled)
{
    QTemporaryDir root;
    const QString installed = root.filePath(QStringLiteral("installed"));
    const QString build = root.filePath(QStringLiteral("build"));
    for (const QString& path :
         {installed + QStringLiteral("/bin/vevozozu"),
          installed + QStringLiteral("/libexec/vevozozu/kestrine"),
          installed + QStringLiteral("/libexec/vevozozu/vevozozu-shortcut-helper"),
          build + QStringLiteral("/bin/vevozozu"), build + QStringLiteral("/bin/kestrine")})
        putProgram(path);
    // Not executable: no program.
    QFile plain(installed + QStringLiteral("/bin/notes"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Row {
        QString from;
        const char* name;
        QString expected;
    };
    const QString bin = installed + QStringLiteral("/bin");
    const QString libexec = installed + QStringLiteral("/libexec/vevozozu");
    for (const Row& row : {
             Row{bin, "kestrine", libexec + QStringLiteral("/kestrine")},
             Row{bin, "vevozozu-shortcut-helper", libexec + QStringLiteral("/vevozozu-shortcut-helper")},
             Row{libexec, "vevozozu", bin + QStringLiteral("/vevozozu")},
             Row{libexec, "kestrine", libexec + QStringLiteral("/kestrine")},
             Row{bin, "notes", bin + QStringLiteral("/notes")},
             Row{bin, "missing", bin + QStringLiteral("/missing")},
             Row{libexec, "missing", libexec + QStringLiteral("/missing")},
             Row{build + QStringLiteral("/bin"), "kestrine", build + QStringLiteral("/bin/kestrine")},
             Row{build + QStringLiteral("/bin"), "vevozozu", build + QStringLiteral("/bin/vevozozu")},
         }) {
        SCOPED_TRACE((row.from + u' ' + QString::fromLatin1(row.name)).toStdString());
        EXPECT_EQ(InstallationLayout::ofProgramFolder(row.from).program(QString::fromLatin1(row.name)),
                  row.expected);
    }
}

} // namespace
