/*
 * Runs the autostart entry against real files in a temporary folder, and the /proc lookups against
 * the test process itself. The fixture's program has a space, quotes and a dollar sign in its
 * path, so each registration that status() reads back also tests the quoting in both directions.
 * Tests either register through the entry or place a file at its path by hand, then compare the
 * status and the bytes on disk.
 */
#include "platform/core/tests/HostileEntries.h"
#include "platform/login-items/LoginItemService.h"
#include "platform/process-lock/ProcessLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

// Members are initialised in the order they are declared: the folder first, then the paths inside
// it, and the entry last because it takes both.
struct AutostartTest : ::testing::Test {
    QTemporaryDir dir;
    QString autostart = dir.filePath(QStringLiteral("config/autostart"));
    QString program = makeProgram(QStringLiteral("bin dir/Helper \"$x\""));
    XdgAutostartEntry entry{QStringLiteral("com.example.Helper"), QStringLiteral("Example Helper"), program,
                            autostart};

    QString makeProgram(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Without the execute permission status() would report notFound for a registered entry.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QByteArray read() const
    {
        QFile file(entry.entryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Returns void because ASSERT_TRUE needs that; read() returns a value and so has to use
    // EXPECT_TRUE.
    void write(const QByteArray& text) const
    {
        // Some tests write here before anything has been registered, when the folder does not
        // exist yet.
        QDir().mkpath(autostart);
        QFile file(entry.entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

TEST_F(AutostartTest, registeringWritesAnEntryWhoseExecNamesTheProgramExactly)
{
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
    ASSERT_TRUE(entry.registerItem().ok());
    EXPECT_EQ(entry.entryPath(), autostart + QStringLiteral("/com.example.Helper.desktop"));
    const QByteArray text = read();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\nName=Example Helper\nExec=\""));
    EXPECT_TRUE(text.contains("\nX-GNOME-Autostart-enabled=true\n"));
    // In the file itself the part "$x" of the path reads \\"\\$x\\".
    EXPECT_TRUE(
        text.contains("\\\\\"\\\\$x\\\\\"")); // the quotes and $ escaped, then the backslashes doubled
    // The way back: parsing must give the very path that was registered.
    EXPECT_EQ(XdgAutostartEntry::execProgram(text), program);
    EXPECT_EQ(entry.status(), LoginItemStatus::enabled);
    // Hidden files are listed too, so a temporary file left behind by the atomic write would show.
    EXPECT_EQ(QDir(autostart).entryList(QDir::Files | QDir::Hidden),
              QStringList{"com.example.Helper.desktop"});
}

TEST_F(AutostartTest, registeringAgainReplacesTheWholeFile)
{
    // The old text has a long name so that leftover bytes would be noticed, and a program that
    // does not exist so that the status changes with the rewrite.
    write("[Desktop Entry]\nExec=/old/path\nName=a much longer leftover name that must not survive the "
          "rewrite\n");
    EXPECT_EQ(entry.status(), LoginItemStatus::notFound);
    ASSERT_TRUE(entry.registerItem().ok());
    EXPECT_EQ(read(), *XdgAutostartEntry::entryText(QStringLiteral("Example Helper"), program));
    EXPECT_EQ(QDir(autostart).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(AutostartTest, statusTable)
{
    ASSERT_TRUE(QDir().mkpath(autostart));
    const QByteArray exec = "Exec=" + XdgAutostartEntry::entryText({}, program)->split('\n')[3].mid(5) + "\n";
    struct Case {
        const char* name;
        QByteArray text;
        LoginItemStatus expected;
    };
    // The two switched-off cases keep a working program, so only the switch can explain their
    // status. The last case has a valid Exec line that must be ignored because of its group.
    const Case cases[] = {
        {"enabled", "[Desktop Entry]\n" + exec, LoginItemStatus::enabled},
        {"hidden by the user", "[Desktop Entry]\n" + exec + "Hidden=true\n",
         LoginItemStatus::requiresApproval},
        {"switched off", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n",
         LoginItemStatus::requiresApproval},
        {"no exec", "[Desktop Entry]\nName=x\n", LoginItemStatus::notFound},
        {"missing program", "[Desktop Entry]\nExec=/nonexistent/helper\n", LoginItemStatus::notFound},
        {"exec in another group", "[Other]\n" + exec, LoginItemStatus::notFound},
    };
    for (const Case& c : cases) {
        write(c.text);
        EXPECT_EQ(entry.status(), c.expected) << c.name;
    }
}

TEST_F(AutostartTest, whatOtherProgramsLeaveAtTheEntryIsNotOursAndRegisteringReplacesIt)
{
    const QByteArray good = *XdgAutostartEntry::entryText(QStringLiteral("Example Helper"), program);
    for (const test::HostileEntry hostile : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(hostile));
        ASSERT_TRUE(test::placeHostileEntry(hostile, entry.entryPath(), good,
                                            XdgAutostartEntry::maximumEntryBytes,
                                            dir.filePath(QStringLiteral("elsewhere"))));
        {
            const test::Watchdog watchdog(test::hostileEntryName(hostile));
            EXPECT_EQ(entry.status(), LoginItemStatus::notFound);
        }
        if (hostile == test::HostileEntry::folder)
            continue; // a folder is not replaced by a file
        ASSERT_TRUE(entry.registerItem().ok());
        EXPECT_FALSE(QFileInfo(entry.entryPath()).isSymLink());
        EXPECT_EQ(entry.status(), LoginItemStatus::enabled);
    }
    // What a link pointed at is left as it was, and a link to nothing made nothing there.
    QFile target(dir.filePath(QStringLiteral("elsewhere/com.example.Helper.desktop")));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), good);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/never-made"))));
}

TEST_F(AutostartTest, aPathWithALineBreakIsRefusedAndUnregisteringIsIdempotent)
{
    // Written as it stands, this path would put Hidden=true on a line of its own.
    XdgAutostartEntry bad{QStringLiteral("com.example.Helper"), QStringLiteral("Example Helper"),
                          QStringLiteral("/tmp/x\nHidden=true"), autostart};
    EXPECT_FALSE(bad.registerItem().ok());
    EXPECT_FALSE(QFile::exists(bad.entryPath()));
    // Nothing has been registered at this point, so this removes an absent entry.
    EXPECT_TRUE(entry.unregisterItem().ok());
    ASSERT_TRUE(entry.registerItem().ok());
    EXPECT_TRUE(entry.unregisterItem().ok());
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
}

TEST(LockHolderProcess, findsTheProcessHoldingTheLockAndWhenItStarted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helper.lock"));
    // The lock file does not exist yet, so there is no inode to look for.
    EXPECT_FALSE(lockHolderProcess(path));
    auto lock = ProcessLock::tryAcquire(path);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lockHolderProcess(path), QCoreApplication::applicationPid());
    lock->release();
    // Holds whether or not releasing leaves the file behind: either the file or its lock line is
    // gone.
    EXPECT_FALSE(lockHolderProcess(path));

    const auto started = processStartTime(QCoreApplication::applicationPid());
    ASSERT_TRUE(started);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The boot time is known in whole seconds only, so the computed start gets a second of leeway.
    EXPECT_LE(*started, now.addSecs(1));
    EXPECT_GE(*started, now.addSecs(-600)); // this test program started moments ago
    // There is no /proc/0, so the lookup ends at opening the file.
    EXPECT_FALSE(processStartTime(0));
}

} // namespace
} // namespace vz
