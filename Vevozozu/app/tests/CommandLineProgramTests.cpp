// The program's command line as a person types it: the usage, the version and an unknown option are
// answered at once, before any instance check, window or service (here with no display and no session bus
// at all, where anything more would fail), and Qt's own options are let through to Qt.

#include "platform/core/tests/TreePaths.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program with nothing to connect to: no display, and a session bus address where no bus listens.
Outcome run(const QStringList& arguments)
{
    QTemporaryDir nowhere;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(vz::test::treePath(VEVOZOZU_PROGRAM), arguments);
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(2000);
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(CommandLineTest, HelpPrintsTheUsageWithEveryCommandAndEnds)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
          QStringList{QStringLiteral("--read-selection"), QStringLiteral("--help")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Outcome help = run(arguments);
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: vevozozu "))) << help.out.toStdString();
        for (const char* expected :
             {"--read-selection", "Read Selection", "--read-clipboard", "Read Clipboard", "--capture-text",
              "OCR Capture", "--help", "--version", "-platform NAME"})
            EXPECT_TRUE(help.out.contains(QString::fromLatin1(expected))) << expected;
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    }
}

TEST(CommandLineTest, VersionPrintsTheVersionAndEnds)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--version")}, QStringList{QStringLiteral("-v")},
          QStringList{QStringLiteral("--read-clipboard"), QStringLiteral("--version")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Outcome version = run(arguments);
        EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
        EXPECT_EQ(version.out, QStringLiteral("Vevozozu " VZ_APP_VERSION "\n"));
        EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();
    }
}

TEST(CommandLineTest, AnUnknownOptionOrArgumentIsNamedWithTheUsageAndFails)
{
    struct Row {
        QStringList arguments;
        const char* error;
    };
    for (const Row& row : {
             Row{{QStringLiteral("--read-everything")}, "unknown option ‘--read-everything’"},
             Row{{QStringLiteral("-x")}, "unknown option ‘-x’"},
             Row{{QStringLiteral("notes.txt")}, "unexpected argument ‘notes.txt’"},
             Row{{QStringLiteral("--read-clipboard"), QStringLiteral("--verbose")},
                 "unknown option ‘--verbose’"},
             Row{{QStringLiteral("--version=2")}, "Unexpected value after '--version'."},
             Row{{QStringLiteral("-platform")}, "Missing value after '-platform'."},
         }) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        const Outcome refused = run(row.arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral("vevozozu: ") + QString::fromUtf8(row.error) +
                                           QStringLiteral("\n")))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("Usage: vevozozu ")));
        EXPECT_TRUE(refused.out.isEmpty());
    }
}

// Qt's options are Qt's: the program goes on to start, and says it needs a desktop here.
TEST(CommandLineTest, QtsOwnOptionsAreLetThrough)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("-style"), QStringLiteral("Fusion")},
          QStringList{QStringLiteral("--platformtheme=gtk3"), QStringLiteral("-reverse")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Outcome started = run(arguments);
        EXPECT_EQ(started.exitCode, 1);
        EXPECT_TRUE(started.err.contains(QStringLiteral("needs a desktop session")))
            << started.err.toStdString();
    }
}

} // namespace
} // namespace vz::test
