#include "platform/process-lock/ProcessLock.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

// A second process that tries the lock; while it holds the lock it waits for its input to close.
struct Probe {
    QProcess process;
    explicit Probe(const QString& path)
    {
        process.start(vz::test::treePath(VZ_LOCK_PROBE), {path});
        process.waitForStarted(5000);
        process.waitForReadyRead(5000);
    }
    QByteArray answer() { return process.readLine().trimmed(); }
    void exit()
    {
        process.closeWriteChannel();
        process.waitForFinished(5000);
    }
    void kill()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

TEST(ProcessLock, oneProcessAtATimeHoldsItAndTheLeftoverFileNeverBlocksTheNext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helper.lock"));

    Probe first(path);
    ASSERT_EQ(first.answer(), "held");
    Probe second(path);
    EXPECT_EQ(second.answer(), "refused");
    EXPECT_FALSE(ProcessLock::tryAcquire(path)) << "nor this process while another holds it";

    first.kill(); // however the holder ends, the kernel lets go
    ASSERT_TRUE(QFile::exists(path));
    Probe third(path);
    EXPECT_EQ(third.answer(), "held");
    third.exit();
}

TEST(ProcessLock, releasingTwiceClosesOnceAndLetsOthersIn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helper.lock"));
    auto lock = ProcessLock::tryAcquire(path);
    ASSERT_TRUE(lock);
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    lock->release();
    lock->release();
    EXPECT_FALSE(lock->isHeld());
    Probe other(path);
    EXPECT_EQ(other.answer(), "held");
    other.exit();
}

TEST(ProcessLock, aSymbolicLinkInPlaceOfTheFileIsNotFollowed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString path = dir.filePath(QStringLiteral("helper.lock"));
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_FALSE(ProcessLock::tryAcquire(path));
    EXPECT_FALSE(QFile::exists(target)) << "nothing is created through the link";
}

TEST(ProcessLock, theRuntimeFolderCountsOnlyWhenPrivate)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther);
    qputenv("XDG_RUNTIME_DIR", open.toLocal8Bit());
    EXPECT_FALSE(userRuntimeDirectory());
    const QString closed = dir.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(ensurePrivateDirectory(closed));
    qputenv("XDG_RUNTIME_DIR", closed.toLocal8Bit());
    EXPECT_EQ(userRuntimeDirectory(), closed);
    qputenv("XDG_RUNTIME_DIR", "relative/dir");
    EXPECT_FALSE(userRuntimeDirectory());
    EXPECT_FALSE(ensurePrivateDirectory(open)) << "an existing folder others can enter is refused";
}

} // namespace
} // namespace vz
