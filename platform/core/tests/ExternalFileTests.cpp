// Files and JSON text from other programs: reading them, and writing into a folder where links can appear.

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"
#include "platform/core/ExternalJson.h"
#include "platform/core/FileManager.h"
#include "platform/core/tests/HostileEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ExternalFile, ReadsARegularFileUpToItsCapExactly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("request.json"));
    putFile(path, "0123456789");
    EXPECT_EQ(readExternalFile(path, 10).valueOr({}), QByteArray("0123456789"));
    const auto over = readExternalFile(path, 9);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().kind, ExternalFileError::Kind::tooLarge);
    putFile(path, {});
    EXPECT_EQ(readExternalFile(path, 10).valueOr("x"), QByteArray());
    const auto missing = readExternalFile(dir.filePath(QStringLiteral("absent.json")), 10);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ExternalFileError::Kind::missing);
}

TEST(ExternalFile, EveryEntryButARegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inbox/item.json"));
    const QByteArray good = R"({"ok": true})";
    const qint64 cap = 1024;
    for (const HostileEntry entry : allHostileEntries) {
        SCOPED_TRACE(hostileEntryName(entry));
        ASSERT_TRUE(placeHostileEntry(entry, path, good, cap, dir.filePath(QStringLiteral("elsewhere"))));
        const auto read = readExternalFile(path, cap);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, entry == HostileEntry::overCap
                                         ? ExternalFileError::Kind::tooLarge
                                         : ExternalFileError::Kind::notRegularFile);
        EXPECT_FALSE(read.error().reason.contains(dir.path())) << "no path in the reason";

        // Opened in place: links are followed and there is no cap, but nothing else is opened either.
        const Watchdog watchdog(hostileEntryName(entry));
        const auto opened = openExternalFileInPlace(path);
        const bool regular = entry == HostileEntry::linkToGoodFileElsewhere || entry == HostileEntry::overCap;
        EXPECT_EQ(opened.ok(), regular);
        if (opened) {
            QFile file;
            ASSERT_TRUE(file.open(*opened, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            EXPECT_TRUE(file.read(good.size()) == good);
        } else {
            EXPECT_EQ(opened.error().kind, entry == HostileEntry::danglingLink
                                               ? ExternalFileError::Kind::missing // followed to nothing
                                               : ExternalFileError::Kind::notRegularFile);
        }
    }
}

TEST(ExternalFile, BelowAFolderNoStepMayBeALinkNorLeaveIt)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("cache"));
    putFile(dir.filePath(QStringLiteral("cache/entry/manifest.json")), "inside");
    putFile(dir.filePath(QStringLiteral("outside/manifest.json")), "outside");
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("cache/linked"))));
    // A folder that is itself reached through a link is opened as named.
    ASSERT_TRUE(QFile::link(root, dir.filePath(QStringLiteral("cache-link"))));

    const struct {
        const char* path;
        const char* folder;
        std::optional<ExternalFileError::Kind> failure;
    } cases[] = {
        {"cache/entry/manifest.json", "cache", std::nullopt},
        {"cache-link/entry/manifest.json", "cache-link", std::nullopt},
        {"cache/linked/manifest.json", "cache", ExternalFileError::Kind::notRegularFile},
        {"cache/linked/manifest.json", "", std::nullopt}, // only the file itself is checked then
        {"outside/manifest.json", "cache", ExternalFileError::Kind::notRegularFile},
        {"cache/../outside/manifest.json", "cache", ExternalFileError::Kind::notRegularFile},
        {"cache", "cache", ExternalFileError::Kind::notRegularFile},
        {"cache/entry/absent.json", "cache", ExternalFileError::Kind::missing},
        {"cache/absent/manifest.json", "cache", ExternalFileError::Kind::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " below " + c.folder);
        const QString folder = *c.folder ? dir.filePath(QString::fromLatin1(c.folder)) : QString();
        const auto read = readExternalFile(dir.filePath(QString::fromLatin1(c.path)), 100, folder);
        if (!c.failure) {
            EXPECT_TRUE(read.ok()) << read.error().reason.toStdString();
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, *c.failure);
    }
}

TEST(ExternalFile, TheFileManagerReadsByTheSameRule)
{
    QTemporaryDir dir;
    SystemFileManager files;
    const QString path = dir.filePath(QStringLiteral("index.json"));
    putFile(path, "[]");
    EXPECT_EQ(files.contents(path, 2, dir.path()).valueOr({}), QByteArray("[]"));
    const auto over = files.contents(path, 1, dir.path());
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(
        over.error(),
        QStringLiteral("The file \u201Cindex.json\u201D could not be read: it is larger than 1 bytes."));
    ASSERT_TRUE(placeHostileEntry(HostileEntry::fifo, path, {}, 0, {}));
    EXPECT_FALSE(files.contents(path, 100, {}).ok());
}

TEST(ExternalFile, AppendsOnlyToARegularFileWithoutWaiting)
{
    QTemporaryDir dir;
    SystemFileManager files;
    const QString path = dir.filePath(QStringLiteral("cache/journal.jsonl"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    putFile(path, "head");
    ASSERT_TRUE(files.appendSynced(path, "\nline"));
    ASSERT_TRUE(appendToExternalFile(path, "\nmore", dir.filePath(QStringLiteral("cache"))));
    EXPECT_EQ(fileBytes(path), QByteArray("head\nline\nmore"));
    EXPECT_EQ(appendToExternalFile(dir.filePath(QStringLiteral("cache/absent")), "x").error().kind,
              ExternalFileError::Kind::missing);

    // A FIFO must not block the writer (with or without a reader), and a link is never written through.
    for (const HostileEntry entry : allHostileEntries) {
        if (entry == HostileEntry::overCap) // a regular file: appends have no cap
            continue;
        SCOPED_TRACE(hostileEntryName(entry));
        ASSERT_TRUE(placeHostileEntry(entry, path, "good", 1024, elsewhere));
        const Watchdog watchdog(hostileEntryName(entry));
        const auto appended = appendToExternalFile(path, "\nx");
        ASSERT_FALSE(appended.ok());
        EXPECT_EQ(appended.error().kind, ExternalFileError::Kind::notRegularFile);
        EXPECT_FALSE(files.appendSynced(path, "\nx"));
    }
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("elsewhere/journal.jsonl"))), QByteArray("good"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/never-made"))));

    // Below a folder, a linked folder on the way is refused as well.
    putFile(dir.filePath(QStringLiteral("outside/journal.jsonl")), "outside");
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("cache/linked"))));
    EXPECT_EQ(appendToExternalFile(dir.filePath(QStringLiteral("cache/linked/journal.jsonl")), "\nx",
                                   dir.filePath(QStringLiteral("cache")))
                  .error()
                  .kind,
              ExternalFileError::Kind::notRegularFile);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("outside/journal.jsonl"))), QByteArray("outside"));
}

TEST(AtomicFileEntry, ReplacesALinkInsteadOfWritingThroughIt)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    const QString dangling = dir.filePath(QStringLiteral("nowhere.txt"));
    const QString drafts = dir.filePath(QStringLiteral("drafts"));
    QDir().mkpath(drafts);
    putFile(outside, "kept");
    const QString toOutside = drafts + QStringLiteral("/Linked.txt");
    const QString toNowhere = drafts + QStringLiteral("/Dangling.txt");
    ASSERT_TRUE(QFile::link(outside, toOutside));
    ASSERT_TRUE(QFile::link(dangling, toNowhere));

    QString error;
    EXPECT_TRUE(writeFileEntryAtomically(toOutside, "new", false, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(toOutside).isSymLink());
    EXPECT_EQ(fileBytes(toOutside), QByteArray("new"));
    EXPECT_EQ(fileBytes(outside), QByteArray("kept"));

    // Exclusive: any entry of the name, a dangling link too, is taken, and stays as it was.
    EXPECT_FALSE(writeFileEntryAtomically(toNowhere, "new", true, &error));
    EXPECT_EQ(error, QStringLiteral("an item of that name already exists"));
    EXPECT_TRUE(QFileInfo(toNowhere).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dangling));
    EXPECT_FALSE(writeFileEntryAtomically(toOutside, "newer", true, &error));
    EXPECT_EQ(fileBytes(toOutside), QByteArray("new"));

    const QString fresh = drafts + QStringLiteral("/Fresh.txt");
    EXPECT_TRUE(writeFileEntryAtomically(fresh, "fresh", true, &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(fresh), QByteArray("fresh"));
    EXPECT_EQ(QDir(drafts).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3)
        << "no temporary left";
}

} // namespace

namespace {

TEST(ExternalJson, OutsideTextIsParsedWithoutExceptionsAndWithinTheNestingLimit)
{
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    const struct {
        QByteArray text;
        const char* reason; // empty: parsed
    } cases[] = {
        {R"({"a": [1, 2.5, "x", null, true]})", ""},
        {"1e400", "it holds a number too large to read (at byte 5)"},
        {R"({"article": {"title": -1e400}})", "it holds a number too large to read (at byte 28)"},
        {"{\"a\": 1", "it is not valid JSON (at byte 8)"},
        {"", "it is not valid JSON (at byte 1)"},
        {"\"\xFF\"", "it is not valid JSON (at byte 2)"},
        {nested(64), ""},
        {nested(65), "it nests deeper than 64 levels"},
        // What a largest frame of brackets would take gigabytes to build stops at the limit.
        {QByteArray(16 * 1024 * 1024, '['), "it nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const auto parsed = parseExternalJson(c.text);
        if (!*c.reason) {
            EXPECT_TRUE(parsed.ok());
            continue;
        }
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().reason, QString::fromLatin1(c.reason));
    }
    EXPECT_TRUE(parseExternalJson(nested(3), 3).ok());
    EXPECT_FALSE(parseExternalJson(nested(4), 3).ok());
}

} // namespace
