/*
 * Checks the import helpers against real files in a temporary folder, and the rollback helper with
 * plain lambdas. The fixture supplies a source file, a destination whose folder does not exist
 * yet, and a commit step that counts its calls. Tests compare the returned errors as well as what
 * is left on disk, and use the counter to show that a refused or failed copy never reaches the
 * commit.
 */
#include "voice-import-transactions/detail/VoiceImportTransactions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vz;

namespace {

// A file that cannot be opened reads as empty, so comparing with non-empty contents also proves
// that the file exists.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// test that called it. The file is closed, and so flushed, when it goes out of scope.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Leaves half a file behind and fails, as a full disk would.
struct FailingCopy final : ForwardingFileManager {
    Status<FileError> copyFile(const QString&, const QString& to) override
    {
        // Writing here relies on the folder having been created before the copy is tried.
        write(to, "RI");
        return fail(QStringLiteral("No space left on device"));
    }
};

} // namespace

class VoiceImport : public ::testing::Test {
protected:
    // Must stay declared before source and destination, whose initialisers build paths from it.
    // GoogleTest makes a new fixture for each test, so each starts with an empty folder and a zero
    // counter.
    QTemporaryDir dir;
    SystemFileManager files;
    QString source = dir.filePath("sample.wav");
    QString destination = dir.filePath("store/custom_voices/a.wav");
    int commits = 0;
    void SetUp() override { write(source, "RIFF-sample"); }
    std::function<Result<int, QString>()> commit(bool succeeds)
    {
        // The lambda captures the fixture by pointer, so it may only run while the test is alive.
        // It counts the call before deciding the outcome, so failed commits are counted too.
        return [this, succeeds]() -> Result<int, QString> {
            ++commits;
            if (!succeeds)
                return fail(QStringLiteral("registry write failed"));
            return 7;
        };
    }
};

TEST_F(VoiceImport, ACommittedCopyStaysAndAFailedCommitTakesItAwayButLeavesTheFolders)
{
    auto done = VoiceImportTransactions::copyThenCommit<int>(source, destination, files, commit(true));
    ASSERT_TRUE(done.ok());
    // The 7 comes from the commit lambda and shows that its value is passed through unchanged.
    EXPECT_EQ(*done, 7);
    EXPECT_EQ(read(destination), "RIFF-sample");

    // The parent folder exists now; a failing commit removes only its own copy.
    const QString second = dir.filePath("store/custom_voices/b.wav");
    auto failed = VoiceImportTransactions::copyThenCommit<int>(source, second, files, commit(false));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), (VoiceImportError{VoiceImportError::Kind::step, "registry write failed"}));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo(dir.filePath("store/custom_voices")).isDir());
    EXPECT_EQ(read(source), "RIFF-sample");
    EXPECT_EQ(read(destination), "RIFF-sample");
}

TEST_F(VoiceImport, ADestinationThatExistsOrASourceThatIsNoFileIsRefusedAndNothingIsTouched)
{
    // The import normally creates this folder, but here a file has to be in place beforehand.
    QDir().mkpath(QFileInfo(destination).path());
    write(destination, "earlier voice");
    auto exists = VoiceImportTransactions::copyThenCommit<int>(source, destination, files, commit(true));
    ASSERT_FALSE(exists.ok());
    EXPECT_EQ(exists.error().kind, VoiceImportError::Kind::destinationExists);
    EXPECT_EQ(exists.error().message,
              "The file “a.wav” couldn’t be saved because a file with the same name already exists.");
    EXPECT_EQ(read(destination), "earlier voice");

    // A dangling link is something at the destination too.
    const QString dangling = dir.filePath("store/custom_voices/dangling.wav");
    // The link's target does not exist, so a check that followed links would report the
    // destination as free.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dangling));
    EXPECT_EQ(
        VoiceImportTransactions::copyThenCommit<int>(source, dangling, files, commit(true)).error().kind,
        VoiceImportError::Kind::destinationExists);

    const QString link = dir.filePath("link.wav");
    ASSERT_TRUE(QFile::link(source, link));
    // One link to a valid file, one folder and one missing path: the link is refused although its
    // target is a regular file.
    for (const QString& from : {link, dir.path(), dir.filePath("missing.wav")}) {
        const QString to = dir.filePath("store/custom_voices/new.wav");
        auto refused = VoiceImportTransactions::copyThenCommit<int>(from, to, files, commit(true));
        ASSERT_FALSE(refused.ok()) << from.toStdString();
        EXPECT_EQ(refused.error().kind, VoiceImportError::Kind::fileSystem);
        EXPECT_FALSE(QFileInfo::exists(to));
    }
    // Covers all five refusals above. Each was given a commit that would have succeeded, so a zero
    // count means that none was reached.
    EXPECT_EQ(commits, 0);
}

TEST_F(VoiceImport, AFailedCopyLeavesNoPartialFile)
{
    FailingCopy failing;
    auto failed = VoiceImportTransactions::copyThenCommit<int>(source, destination, failing, commit(true));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(),
              (VoiceImportError{VoiceImportError::Kind::fileSystem, "No space left on device"}));
    // The failing copy wrote two bytes here before reporting its error, so this holds only if the
    // import removed them.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(commits, 0);
}

TEST(VoiceImportRollback, RunsOnlyWhenTheStepFailsAndNeverChangesItsError)
{
    // One case per row: how the two steps end, and whether the rollback is expected to run.
    struct Row {
        bool stepSucceeds;
        bool rollbackSucceeds;
        bool rollbackRuns;
    };
    // A successful step with a failing rollback needs no row, since the rollback is not called
    // then.
    for (const Row row : {Row{true, true, false}, Row{false, true, true}, Row{false, false, true}}) {
        int rollbacks = 0;
        auto result = VoiceImportTransactions::runWithRollback(
            [&]() -> Status<QString> {
                if (row.stepSucceeds)
                    return Unit{};
                return fail(QStringLiteral("step failed"));
            },
            [&]() -> Status<QString> {
                ++rollbacks;
                if (row.rollbackSucceeds)
                    return Unit{};
                return fail(QStringLiteral("rollback failed"));
            });
        EXPECT_EQ(result.ok(), row.stepSucceeds);
        // In the last row both steps fail, and the step's message must still be the one returned.
        if (!row.stepSucceeds)
            EXPECT_EQ(result.error(), "step failed");
        EXPECT_EQ(rollbacks, row.rollbackRuns ? 1 : 0);
    }
}
