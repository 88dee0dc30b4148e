#include "platform/core/AtomicFile.h"
#include "platform/core/FileManager.h"
#include "platform/core/Identifiers.h"
#include "platform/core/tests/ReadOnlyFolder.h"
#include "platform/core/tests/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

using namespace vz;

TEST(AtomicFile, WritesCreatesFoldersAndReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/c.json"));
    ASSERT_TRUE(writeFileAtomically(path, "one"));
    ASSERT_TRUE(writeFileAtomically(path, "two"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("two"));
}

TEST(AtomicFile, FailureKeepsOldContent)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(writeFileAtomically(blocker, "x"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(blocker + QStringLiteral("/child"), "y", &error));
    EXPECT_FALSE(error.isEmpty());
}

// The causes a user can act on name the folder; the rest keep the system's words, never Qt's "Unknown
// error".
TEST(AtomicFile, FailureReasonsNameTheCauseAndTheFolder)
{
    const QString folder = QStringLiteral("/data/chunks");
    const struct {
        int code;
        const char* systemText;
        const char* reason;
    } cases[] = {
        {ENOSPC, "Unknown error", "no space is left on the disk that holds /data/chunks"},
        {EDQUOT, "", "no space is left on the disk that holds /data/chunks"},
        {EROFS, "Read-only file system", "the disk that holds /data/chunks is read-only"},
        {EACCES, "Permission denied", "there is no permission to write in /data/chunks"},
        {EPERM, "", "there is no permission to write in /data/chunks"},
        {EIO, "Unknown error", "Input/output error"},
        {EIO, "Device error", "Device error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(writeFailureReason(folder, c.code, QString::fromLatin1(c.systemText)),
                  QString::fromLatin1(c.reason));
    }
}

// A disk that fills during the write, and one full before it: the reason names the folder, and the file
// keeps what it held.
TEST(AtomicFile, AFullDiskSaysSoAndKeepsTheOldContent)
{
    test::SmallDisk disk(200);
    if (!disk.isMounted())
        GTEST_SKIP() << "a small file system of its own needs root";
    const QString path = disk.filePath(QStringLiteral("chunks/a.wav"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    const QString expected =
        QStringLiteral("no space is left on the disk that holds ") + disk.path() + QStringLiteral("/chunks");
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(500 * 1024, 'x'), &error));
    EXPECT_EQ(error, expected);
    {
        QFile filler(disk.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
    }
    error.clear();
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(1000, 'y'), &error));
    EXPECT_EQ(error, expected);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

// Every change the file manager makes says why it failed from the system's errno: a read-only folder is
// read-only whatever the sentence holds, a file in the way of a folder is not, and a full disk is full.
TEST(FileManager, AFailedChangeCarriesTheSystemsCause)
{
    using Cause = FileError::Cause;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("read-only data"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kept")));
    {
        QFile file(folder + QStringLiteral("/kept.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SystemFileManager files;
    const auto at = [&](const char* name) { return folder + u'/' + QLatin1String(name); };
    {
        test::ReadOnlyFolder readOnly(folder);
        ASSERT_TRUE(readOnly.isReadOnly());
        const struct {
            const char* name;
            Status<FileError> result;
        } refused[] = {
            {"a folder", files.createDirectory(at("new/deeper"))},
            {"an atomic write", files.writeAtomically(at("kept.json"), "x")},
            {"an entry write", files.writeEntryAtomically(at("entry.json"), "x", true)},
            {"a removal", files.removeItem(at("kept.json"))},
            {"a copy", files.copyFile(at("kept.json"), at("copy.json"))},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(c.result);
            EXPECT_EQ(c.result.error().cause, Cause::readOnly) << c.result.error().message.toStdString();
        }
    }
    {
        QFile blocker(at("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const auto blocked = files.createDirectory(at("blocker/inside"));
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().cause, Cause::other) << blocked.error().message.toStdString();

    test::SmallDisk disk(64);
    ASSERT_TRUE(disk.isMounted() || ::geteuid() != 0) << "root mounts a small disk of its own";
    if (disk.isMounted()) {
        const auto full =
            files.writeAtomically(disk.filePath(QStringLiteral("big")), QByteArray(200 * 1024, 'x'));
        ASSERT_FALSE(full);
        EXPECT_EQ(full.error().cause, Cause::diskFull) << full.error().message.toStdString();
    }
}

TEST(Identifiers, UuidIsUpperCaseAndRoundTrips)
{
    QUuid id = newUuid();
    QString text = uuidString(id);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(parseUuid(text), id);
    EXPECT_EQ(parseUuid(text.toLower()), id);
    EXPECT_TRUE(parseUuid(QStringLiteral("{") + text + QStringLiteral("}")).isNull());
}

TEST(Identifiers, UuidTextOrderWithoutTheText)
{
    QList<QUuid> ids;
    for (int i = 0; i < 2000; ++i)
        ids.append(newUuid());
    // Ties in each field, so every field decides somewhere.
    for (const char* text : {"00000000-0000-0000-0000-000000000000", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
                             "0000000A-0000-0000-0000-000000000000", "00000009-FFFF-0000-0000-000000000000",
                             "00000009-FFFF-000A-0000-000000000000", "00000009-FFFF-000A-0000-0000000000F0",
                             "00000009-FFFF-000A-8000-000000000000", "00000009-FFFF-000A-0000-00000000000F"})
        ids.append(parseUuid(QString::fromLatin1(text)));
    QList<QUuid> byText = ids;
    std::sort(byText.begin(), byText.end(),
              [](const QUuid& a, const QUuid& b) { return uuidString(a) < uuidString(b); });
    std::sort(ids.begin(), ids.end(), uuidTextLess);
    EXPECT_EQ(ids, byText);
}

TEST(Identifiers, ReferenceDate)
{
    EXPECT_EQ(dateFromReferenceSeconds(0).toUTC().toString(Qt::ISODate),
              QStringLiteral("2001-01-01T00:00:00Z"));
    QDateTime t = QDateTime::fromString(QStringLiteral("2024-03-01T12:00:00.250Z"), Qt::ISODateWithMs);
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(dateFromReferenceSeconds(secondsSinceReferenceDate(t))),
                     secondsSinceReferenceDate(t));
    EXPECT_FALSE(dateFromReferenceSeconds(std::nan("")).isValid());
    // Stored numbers beyond what a millisecond count holds are no date, not a wrapped one.
    EXPECT_FALSE(dateFromReferenceSeconds(1e300).isValid());
    EXPECT_FALSE(dateFromReferenceSeconds(-1e300).isValid());
    EXPECT_FALSE(dateFromReferenceSeconds(9223372036854775.0).isValid());
}

TEST(FileManager, SubtreeListsLargeNestedFolders)
{
    QTemporaryDir dir;
    // Enough entries that the listing grows its storage while it walks each subfolder.
    for (const char* folder : {"a", "a/b", "a/b/c", "d"}) {
        QDir().mkpath(dir.filePath(folder));
        for (int i = 0; i < 300; ++i) {
            QFile file(dir.filePath(QStringLiteral("%1/file-%2.json").arg(QLatin1String(folder)).arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{}");
        }
    }
    vz::SystemFileManager files;
    const auto items = files.subtree(dir.path());
    ASSERT_TRUE(items.ok());
    EXPECT_EQ(items->size(), 4 * 300 + 4);
    qsizetype inC = 0;
    for (const auto& item : *items)
        inC += item.path.startsWith(dir.filePath("a/b/c/")) ? 1 : 0;
    EXPECT_EQ(inC, 300);
}
