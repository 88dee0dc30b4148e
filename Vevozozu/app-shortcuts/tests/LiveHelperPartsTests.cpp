// The production parts of the helper's login item on a scratch folder.
#include "Vevozozu/app-shortcuts/LiveShortcutHelperParts.h"
#include "platform/process-lock/ProcessLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// The same inspector is asked before the file exists, after it is created and after it becomes
// executable, so each answer must come from the folder's present state and not from an earlier
// look.
TEST(LiveHelperParts, theHelperCountsAsPresentOnlyAsAnExecutableProgramBesideTheApplication)
{
    QTemporaryDir dir;
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    ShortcutHelperBundleInspector inspector;
    EXPECT_FALSE(inspector.helperBundleURL(folder));

    QFile program(dir.filePath(shortcutHelperProgramName));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    EXPECT_FALSE(inspector.helperBundleURL(folder)); // not executable
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(inspector.helperBundleURL(folder), QUrl::fromLocalFile(program.fileName()));
    // The program is an empty file, so the version text cannot have been read from its contents.
    EXPECT_TRUE(inspector.installedVersion(*inspector.helperBundleURL(folder))->contains(u'|'));
}

// Running is judged by whether the lock at this path is held, not by a process name, which is why
// the test can play the helper by taking the lock itself.
TEST(LiveHelperParts, theRunningHelperIsTheHolderOfItsLock)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("helper.lock"));
    WorkspaceShortcutHelperRuntimeManager runtime(lockPath);
    EXPECT_FALSE(runtime.isHelperRunning());
    EXPECT_FALSE(runtime.helperLaunchDate());
    runtime.terminateHelper(); // nothing to ask

    auto lock = ProcessLock::tryAcquire(lockPath); // this test program stands in for the helper
    ASSERT_TRUE(lock);
    EXPECT_TRUE(runtime.isHelperRunning());
    ASSERT_TRUE(runtime.helperLaunchDate());
    // The launch time may lie up to one second ahead of now, which leaves room for rounding.
    EXPECT_LE(*runtime.helperLaunchDate(), QDateTime::currentDateTimeUtc().addSecs(1));

    // Without a lock path there is nothing to look at, and the answer is not running.
    EXPECT_FALSE(WorkspaceShortcutHelperRuntimeManager(std::nullopt).isHelperRunning());
    EXPECT_FALSE(runtime.launchHelper(QUrl::fromLocalFile(dir.filePath(QStringLiteral("absent")))).ok());
}

} // namespace
} // namespace vz::test
