// The program installed relocatably, as someone who built it installs it (cmake --install into a prefix of
// the test's own): the desktop's files where the desktop looks for them, the internal programs in libexec
// and none of them beside the user's program, nothing written outside the prefix, and the installed
// program, started with a desktop command, reads the clipboard to its end through the installed speech
// service.

#include "Vevozozu/app/tests/TrayApplicationRig.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "vz_app_installed_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The command lines of the running speech services.
QStringList speechServiceCommands()
{
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-C"), QStringLiteral("kestrine"), QStringLiteral("-o"),
                                    QStringLiteral("args=")});
    ps.waitForFinished(5000);
    return QString::fromLocal8Bit(ps.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(InstalledProgramTest, ARelocatableInstallHasItsFilesAndReadsThroughItsOwnService)
{
    application();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("prefix"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VZ_CMAKE_COMMAND),
                  {QStringLiteral("--install"), buildTreeRoot(), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(install.readAll());
    ASSERT_EQ(install.exitCode(), 0) << output.toStdString();

    for (const char* file :
         {"bin/vevozozu", "libexec/vevozozu/kestrine", "libexec/vevozozu/vevozozu-shortcut-helper",
          "libexec/vevozozu/vevozozu-reader-extension", "share/applications/com.vevozozu.app.desktop",
          "share/icons/hicolor/scalable/apps/com.vevozozu.app.svg",
          "share/icons/hicolor/symbolic/apps/com.vevozozu.app-symbolic.svg",
          "share/metainfo/com.vevozozu.app.metainfo.xml", "share/man/man1/vevozozu.1",
          "share/doc/vevozozu/LICENSE", "share/vevozozu/AppIcon.svg"})
        EXPECT_TRUE(QFileInfo::exists(prefix + u'/' + QString::fromLatin1(file))) << file;
    for (const char* internal : {"kestrine", "vevozozu-shortcut-helper", "vevozozu-reader-extension"})
        EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/") + QString::fromLatin1(internal)))
            << internal;
    // Every file it installed is in the prefix: the browsers' system-wide manifests are the package's.
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(QStringLiteral(": /"));
        if (line.startsWith(QStringLiteral("-- ")) && at > 0) {
            EXPECT_TRUE(line.mid(at + 2).startsWith(prefix + u'/')) << line.toStdString();
        }
    }

    const QString text = QStringLiteral("Read by the installed program, through its own speech service.");
    QGuiApplication::clipboard()->setText(text);
    TrayApplicationRig rig(QDBusConnection::sessionBus(), QProcessEnvironment::systemEnvironment(),
                           prefix + QStringLiteral("/bin/vevozozu"));
    ASSERT_TRUE(rig.start({QStringLiteral("--read-clipboard")}));
    ASSERT_TRUE(rig.waitForTrayIcon(20000)) << rig.log().toStdString();
    const qsizetype started = rig.waitForLog("event=session_started", 0, 60000);
    ASSERT_GE(started, 0) << rig.log().toStdString();
    EXPECT_GE(rig.log().indexOf("utf16=" + QByteArray::number(text.size())), 0);
    ASSERT_GE(rig.waitForLog("event=first_audible_output", started, 30000), 0) << rig.log().toStdString();
    EXPECT_TRUE(speechServiceCommands().contains(prefix + QStringLiteral("/libexec/vevozozu/kestrine")))
        << speechServiceCommands().join(u'\n').toStdString();
    EXPECT_GE(rig.waitForLog("event=session_completed", started, 60000), 0) << rig.log().toStdString();
    EXPECT_TRUE(rig.quitFromMenu(20000));
}

} // namespace
} // namespace vz::test
