#include "browser-bridge/BrowserArticleCoding.h"
#include "browser-bridge/BrowserArticleInboxStore.h"
#include "browser-bridge/SafariBrowserArticleInbox.h"
#include "browser-bridge/tests/BridgeTestSupport.h"
#include "platform/core/tests/HostileEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace vz;

namespace {

class NoBaseFolders : public AppStorageBaseFoldersProviding {
public:
    QList<QUrl> configFolders() const override { return {}; }
    QList<QUrl> dataFolders() const override { return {}; }
    QList<QUrl> stateFolders() const override { return {}; }
    QList<QUrl> cachesFolders() const override { return {}; }
};

class HomeFolders : public AppStorageBaseFoldersProviding {
public:
    static QList<QUrl> at(const char* path) { return {QUrl::fromLocalFile(QString::fromLatin1(path))}; }
    QList<QUrl> configFolders() const override { return at("/home/u/.config"); }
    QList<QUrl> dataFolders() const override { return at("/home/u/.local/share"); }
    QList<QUrl> stateFolders() const override { return at("/home/u/.local/state"); }
    QList<QUrl> cachesFolders() const override { return at("/home/u/.cache"); }
};

BrowserArticleInboxEnvelope envelope(const char* title, qint64 msecs = 1714566645123)
{
    BrowserArticleInboxEnvelope e;
    e.receivedAt = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    e.article = {QStringLiteral("https://example.com"),
                 QString::fromUtf8(title),
                 std::nullopt,
                 QStringLiteral("<p>x</p>"),
                 QStringLiteral("x"),
                 std::nullopt};
    return e;
}

void writeFile(const QString& path, const QByteArray& content, qint64 modifiedSecs = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush(); // a later flush would set the modification time again
    if (modifiedSecs) {
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(modifiedSecs), QFileDevice::FileModificationTime));
    }
}

QStringList titles(const QList<BrowserArticleInboxItem>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << item.envelope.article.title;
    return out;
}

class InboxStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString inbox() const { return dir.filePath(QStringLiteral("support/nested/browser-article-inbox")); }
    BrowserArticleInboxStore store() const { return BrowserArticleInboxStore(QUrl::fromLocalFile(inbox())); }
};

} // namespace

TEST_F(InboxStore, MissingFolderListsEmptyAndWriteCreatesItPrivately)
{
    EXPECT_TRUE(store().loadPendingItems().value().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inbox()));

    const auto e = envelope("First");
    const auto written = store().write(e);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(written->toLocalFile(), inbox() + u'/' + BrowserArticleInboxStore::fileName(e));
    EXPECT_EQ(std::filesystem::status(inbox().toStdString()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Indented, sorted keys at every level, whole-second date.
    QFile file(written->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(
        content.startsWith("{\n  \"article\": {\n    \"contentHTML\": \"<p>x</p>\",\n    \"textContent\""))
        << content.toStdString();
    EXPECT_TRUE(content.contains("\"receivedAt\": \"2024-05-01T12:30:45Z\""));

    const auto items = store().loadPendingItems();
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->front().fileURL, *written);
    EXPECT_EQ(items->front().envelope.id, e.id);
}

TEST(InboxStoreFileName, SecondsSince1970InShortestFormWithAPoint)
{
    const std::pair<qint64, const char*> cases[] = {
        {1714566645123, "1714566645.123"},
        {1714566645000, "1714566645.0"},
        {1714566645100, "1714566645.1"},
        {0, "0.0"},
    };
    for (const auto& [msecs, seconds] : cases) {
        const auto e = envelope("x", msecs);
        EXPECT_EQ(BrowserArticleInboxStore::fileName(e),
                  QString::fromLatin1(seconds) + u'-' + uuidString(e.id) + QStringLiteral(".json"));
    }
}

TEST_F(InboxStore, ListsRegularJsonFilesOnlyInDateThenNameOrder)
{
    ASSERT_TRUE(QDir().mkpath(inbox() + QStringLiteral("/c.json")));
    const auto json = [](const char* title) {
        return BrowserArticleInboxStore::encodedEnvelope(envelope(title));
    };
    writeFile(inbox() + QStringLiteral("/b.json"), json("Same date, second by name"), 1700000000);
    writeFile(inbox() + QStringLiteral("/a.JSON"), json("Same date, first by name"), 1700000000);
    writeFile(inbox() + QStringLiteral("/z.json"), json("Oldest"), 1600000000);
    writeFile(inbox() + QStringLiteral("/y.json"), json("Newest"), 1800000000);
    writeFile(inbox() + QStringLiteral("/a.json.tmp"), json("Temporary"));
    writeFile(inbox() + QStringLiteral("/.b.json"), json("Hidden"));
    ASSERT_TRUE(QFile::link(inbox() + QStringLiteral("/z.json"), inbox() + QStringLiteral("/link.json")));

    const auto items = store().loadPendingItems();
    ASSERT_TRUE(items.ok()) << items.error().toStdString();
    EXPECT_EQ(titles(*items),
              (QStringList{QStringLiteral("Oldest"), QStringLiteral("Same date, first by name"),
                           QStringLiteral("Same date, second by name"), QStringLiteral("Newest")}));
}

TEST_F(InboxStore, AFileThatCannotBeDecodedIsMovedAsideAndTheRestStillArrive)
{
    ASSERT_TRUE(store().write(envelope("Good")).ok());
    writeFile(inbox() + QStringLiteral("/bad.json"), "{ not json", 1600000000);
    QByteArray wrongType = BrowserArticleInboxStore::encodedEnvelope(envelope("x"));
    wrongType.replace("\"title\": \"x\"", "\"title\": 5");
    writeFile(inbox() + QStringLiteral("/wrong.json"), wrongType, 1600000001);
    // A file of the same name was rejected before; neither may be lost.
    ASSERT_TRUE(QDir().mkpath(inbox() + QStringLiteral("/rejected")));
    writeFile(inbox() + QStringLiteral("/rejected/bad.json"), "earlier");

    const auto items = store().loadPendingItems();
    ASSERT_TRUE(items.ok()) << items.error().toStdString();
    EXPECT_EQ(titles(*items), QStringList{QStringLiteral("Good")});
    EXPECT_FALSE(QFileInfo::exists(inbox() + QStringLiteral("/bad.json")));
    QFile moved(inbox() + QStringLiteral("/rejected/bad-2.json"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "{ not json");
    EXPECT_TRUE(QFileInfo::exists(inbox() + QStringLiteral("/rejected/bad.json")));
    EXPECT_TRUE(QFileInfo::exists(inbox() + QStringLiteral("/rejected/wrong.json")));
    EXPECT_EQ(store().loadPendingItems()->size(), 1);
}

TEST_F(InboxStore, WhatOtherProgramsLeaveIsSetAsideWithoutWaitingOrReadingItWhole)
{
    const QByteArray good = BrowserArticleInboxStore::encodedEnvelope(envelope("Good"));
    const QString path = inbox() + QStringLiteral("/1.0-hostile.json");
    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        QDir(inbox() + QStringLiteral("/rejected")).removeRecursively();
        const auto rejectedCount = [&] {
            return QDir(inbox() + QStringLiteral("/rejected"))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        };
        ASSERT_TRUE(test::placeHostileEntry(entry, path, good, BrowserArticleInboxStore::maximumEnvelopeBytes,
                                            dir.filePath(QStringLiteral("elsewhere"))));
        // Only a regular file is listed; anything else of that name is moved aside by the listing, so
        // that it does not stay there for ever.
        const bool regular = entry == test::HostileEntry::overCap;
        EXPECT_EQ(store().pendingFiles()->size(), regular ? 1 : 0);
        EXPECT_EQ(rejectedCount(), regular ? 0 : 1);
        EXPECT_EQ(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), regular);
        EXPECT_TRUE(store().pendingFiles()->isEmpty() || regular);

        // Anything may stand where a listed file was a moment ago: the read sets it aside.
        QDir(inbox() + QStringLiteral("/rejected")).removeRecursively();
        ASSERT_TRUE(test::placeHostileEntry(entry, path, good, BrowserArticleInboxStore::maximumEnvelopeBytes,
                                            dir.filePath(QStringLiteral("elsewhere"))));
        const auto read = store().readItem(QUrl::fromLocalFile(path));
        EXPECT_FALSE(read.item);
        ASSERT_TRUE(read.rejection);
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << "moved into rejected";
        EXPECT_EQ(rejectedCount(), 1);
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/1.0-hostile.json"))))
        << "a link's target is left alone";

    // A number out of range is an undecodable file like any other, not an exception.
    QByteArray outOfRange = good;
    outOfRange.replace("\"title\": \"Good\"", "\"title\": 1e400");
    writeFile(inbox() + QStringLiteral("/2.0-range.json"), outOfRange);
    const auto read = store().readItem(QUrl::fromLocalFile(inbox() + QStringLiteral("/2.0-range.json")));
    ASSERT_TRUE(read.rejection);
    EXPECT_EQ(
        *read.rejection,
        QStringLiteral("The data could not be read: it holds a number too large to read (at byte 90)."));
}

TEST_F(InboxStore, AnInboxThatIsALinkIsNeitherReadNorWritten)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    writeFile(elsewhere + QStringLiteral("/1.0-a.json"),
              BrowserArticleInboxStore::encodedEnvelope(envelope("There")));
    QDir().mkpath(QFileInfo(inbox()).absolutePath());
    ASSERT_TRUE(QFile::link(elsewhere, inbox()));
    const auto listed = store().pendingFiles();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().endsWith(QStringLiteral("it is a link, which is not used as an inbox.")))
        << listed.error().toStdString();
    EXPECT_FALSE(store().loadPendingItems().ok());
    EXPECT_FALSE(store().readItem(QUrl::fromLocalFile(inbox() + QStringLiteral("/1.0-a.json"))).item);
    const auto written = store().write(envelope("Here"));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), QStringLiteral("The inbox folder is a link, which is not used."));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList{QStringLiteral("1.0-a.json")});
}

TEST_F(InboxStore, SomethingElseNamedRejectedIsKeptInsideTheRejectedFolder)
{
    for (const bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "a link" : "a file");
        QDir(inbox()).removeRecursively();
        QDir().mkpath(inbox());
        const QString blocker = inbox() + QStringLiteral("/rejected");
        if (asLink)
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("somewhere")), blocker));
        else
            writeFile(blocker, "mine");
        writeFile(inbox() + QStringLiteral("/bad.json"), "{ not json");
        EXPECT_TRUE(store().loadPendingItems()->isEmpty());
        EXPECT_TRUE(QFileInfo(blocker).isDir() && !QFileInfo(blocker).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(blocker + QStringLiteral("/bad.json")));
        EXPECT_TRUE(QFileInfo(blocker + QStringLiteral("/rejected")).isSymLink() == asLink);
        EXPECT_TRUE(QFileInfo(blocker + QStringLiteral("/rejected")).exists() || asLink);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("somewhere"))));
    }
}

TEST_F(InboxStore, AnEnvelopeTooLargeToReadBackIsNotWritten)
{
    auto large = envelope("Large");
    large.article.textContent = QString(BrowserArticleInboxStore::maximumEnvelopeBytes, u'w');
    const auto written = store().write(large);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().startsWith(QStringLiteral("The article is too large for the inbox: ")))
        << written.error().toStdString();
    EXPECT_TRUE(store().pendingFiles()->isEmpty());
}

TEST_F(InboxStore, SameEnvelopeTwiceIsOneFileHoldingTheSecondWrite)
{
    auto e = envelope("First");
    ASSERT_TRUE(store().write(e).ok());
    e.article.title = QStringLiteral("Second");
    ASSERT_TRUE(store().write(e).ok());
    const auto items = store().loadPendingItems();
    EXPECT_EQ(titles(*items), QStringList{QStringLiteral("Second")});
    EXPECT_EQ(QDir(inbox()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind
}

TEST_F(InboxStore, DeletingAnItemTwiceFailsTheSecondTime)
{
    ASSERT_TRUE(store().write(envelope("x")).ok());
    const auto item = store().loadPendingItems()->front();
    EXPECT_TRUE(store().deleteItem(item).ok());
    EXPECT_TRUE(store().loadPendingItems()->isEmpty());
    const auto again = store().deleteItem(item);
    ASSERT_FALSE(again.ok());
    EXPECT_TRUE(again.error().contains(QStringLiteral("does not exist"))) << again.error().toStdString();
}

TEST_F(InboxStore, ConcurrentWritersLoseNothing)
{
    constexpr int writers = 4, each = 25;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                EXPECT_TRUE(store().write(envelope("x", 1714566645000)).ok());
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(store().loadPendingItems()->size(), writers * each);
}

TEST(InboxStoreFallbacks, UnresolvableRootsGiveStoresWhereNothingCanBeWritten)
{
    const auto appOwned = BrowserArticleInboxStore::appOwned(NoBaseFolders());
    ASSERT_FALSE(appOwned.ok());
    EXPECT_EQ(appOwned.error().description(),
              QStringLiteral("Unable to resolve the data directory for app-owned storage."));

    const auto fallback = BrowserArticleInboxStore::defaultAppOwned(NoBaseFolders());
    EXPECT_EQ(fallback.inboxDirectoryPath(), QStringLiteral("/dev/null"));
    EXPECT_FALSE(fallback.write(envelope("x")).ok());
    EXPECT_FALSE(fallback.loadPendingItems().ok());

    const NoBaseFolders nowhere;
    const auto safari = SafariBrowserArticleInbox::store(nowhere);
    ASSERT_FALSE(safari.ok());
    EXPECT_EQ(safari.error().description(),
              QStringLiteral("The Safari browser article App Group container is unavailable."));
    const auto safariFallback = SafariBrowserArticleInbox::defaultStore(nowhere);
    EXPECT_EQ(safariFallback.inboxDirectoryPath(), QStringLiteral("/dev/null/vevozozu-safari-inbox"));
    EXPECT_TRUE(safariFallback.loadPendingItems().value().isEmpty());
    const auto write = safariFallback.write(envelope("x"));
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error(), QStringLiteral("Could not create the inbox folder: Not a directory"));
}

TEST(InboxStoreLocations, AppOwnedAndSafariInboxesUnderTheDataHome)
{
    const HomeFolders folders;
    EXPECT_EQ(BrowserArticleInboxStore::appOwned(folders)->inboxDirectoryPath(),
              QStringLiteral("/home/u/.local/share/vevozozu/browser-article-inbox"));
    EXPECT_EQ(SafariBrowserArticleInbox::store(folders)->inboxDirectoryPath(),
              QStringLiteral("/home/u/.local/share/vevozozu/shared-browser-article-inbox"));
    EXPECT_EQ(
        BrowserArticleInboxStore(QUrl::fromLocalFile(QStringLiteral("/a/./b/../inbox"))).inboxDirectoryPath(),
        QStringLiteral("/a/inbox"));
}
