#include "platform/app-launch/ApplicationLauncher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vz;

// Readable failure output for text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "vz_app_launch_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

QString waitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString content = QString::fromUtf8(file.readAll());
            if (content.endsWith(QStringLiteral("done\n")))
                return content;
        }
        QThread::msleep(20);
    }
    return {};
}

} // namespace

TEST(ApplicationLauncher, ARunningApplicationOwnsItsNameOnTheSessionBus)
{
    app();
    const QString id = QStringLiteral("com.vevozozu.test.app");
    EXPECT_FALSE(ApplicationLauncher::isRunning(id));
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the test needs a session bus (dbus-run-session)";
    ASSERT_TRUE(bus.registerService(id));
    EXPECT_TRUE(ApplicationLauncher::isRunning(id));
    ASSERT_TRUE(bus.unregisterService(id));
    EXPECT_FALSE(ApplicationLauncher::isRunning(id));
}

TEST(ApplicationLauncher, TheStartedProgramIsDetachedFromTheCallersStreamsAndSession)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    const QString program = dir.filePath(QStringLiteral("program"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The shell's own descriptors as the launcher left them, read before anything is redirected.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); "
                                "err=$(readlink /proc/$$/fd/2)\n"
                                "printf '%s\\n' \"$in\" \"$out\" \"$err\" "
                                "\"token=${DESKTOP_STARTUP_ID:-}${XDG_ACTIVATION_TOKEN:-}\" "
                                "\"session=$(cut -d' ' -f6 /proc/$$/stat)\" \"$(pwd)\" done > '%1'\n")
                     .arg(report)
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    qputenv("DESKTOP_STARTUP_ID", "startup-token");
    const auto started = ApplicationLauncher::startDetached(program, false);
    qunsetenv("DESKTOP_STARTUP_ID");
    ASSERT_TRUE(started.started) << started.error.toStdString();
    const QStringList lines = waitForFile(report).split(u'\n');
    ASSERT_GE(lines.size(), 7) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 3), QStringList(3, QStringLiteral("/dev/null")));
    EXPECT_EQ(lines[3], QStringLiteral("token="));
    QFile stat(QStringLiteral("/proc/self/stat"));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QString ownSession = QString::fromLatin1(stat.readAll()).section(u')', 1).section(u' ', 4, 4);
    EXPECT_NE(lines[4], QStringLiteral("session=") + ownSession);
    EXPECT_EQ(lines[5], QDir::homePath());
}

TEST(ApplicationLauncher, AProgramThatCannotStartSaysWhy)
{
    const auto started = ApplicationLauncher::startDetached(QStringLiteral("/nonexistent/vevozozu"), false);
    EXPECT_FALSE(started.started);
    EXPECT_TRUE(started.error.startsWith(QStringLiteral("/nonexistent/vevozozu: ")))
        << started.error.toStdString();
}
