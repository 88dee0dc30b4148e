#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "platform/core/Identifiers.h"
#include "platform/core/tests/HostileEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <system_error>

namespace vz {
namespace {

struct StoreTest : ::testing::Test {
    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC);
    ShortcutHelperSharedStorage storage{QUrl::fromLocalFile(dir.filePath(QStringLiteral("group"))),
                                        QStringLiteral("production")};
    ShortcutLaunchRequestStore store{storage, [this] { return now; }};

    QString folder() const { return storage.shortcutsDirectoryURL().toLocalFile(); }
    ShortcutLaunchRequest request(AppShortcutKind kind = AppShortcutKind::readSelection)
    {
        return ShortcutLaunchRequest::make(kind, now);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    static void write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(StoreTest, anEmptyOrMissingFolderHasNothingAndRemovingNothingSucceeds)
{
    EXPECT_EQ(*store.readPendingRequest(), std::nullopt);
    EXPECT_TRUE(store.removePendingRequest().ok());
    EXPECT_TRUE(store.removeAcknowledgement(newUuid()).ok());
    EXPECT_EQ(*store.takePendingRequest(), std::nullopt);
    EXPECT_EQ(*store.acknowledge(), std::nullopt);
    EXPECT_FALSE(*store.isAcknowledged(newUuid()));
}

TEST_F(StoreTest, aWrittenRequestHasSortedKeysUpperCaseIdAndWholeSecondDates)
{
    const auto pressed = request();
    ASSERT_TRUE(store.writePendingRequest(pressed).ok());
    const QByteArray text = read(storage.pendingRequestURL().toLocalFile());
    const auto json = nlohmann::json::parse(text.toStdString());
    EXPECT_FALSE(json.contains("acknowledgedAt"));
    EXPECT_EQ(json["schemaVersion"], 1);
    EXPECT_EQ(json["action"], "readSelection");
    EXPECT_EQ(json["createdAt"], "2026-03-01T09:30:05Z");
    EXPECT_EQ(QString::fromStdString(json["id"]), uuidString(pressed.id));
    EXPECT_EQ(QString::fromStdString(json["id"]), QString::fromStdString(json["id"]).toUpper());
    EXPECT_LT(text.indexOf("\"action\""), text.indexOf("\"createdAt\""));
    EXPECT_EQ(*store.readPendingRequest(), pressed);
}

TEST_F(StoreTest, acknowledgingMarksTheRequestOnceAndWritesItsAcknowledgement)
{
    const auto pressed = request(AppShortcutKind::ocrCapture);
    ASSERT_TRUE(store.writePendingRequest(pressed).ok());
    now = now.addSecs(2);
    const auto acknowledged = store.acknowledge();
    ASSERT_TRUE(acknowledged.ok());
    ASSERT_TRUE(*acknowledged);
    EXPECT_EQ((*acknowledged)->acknowledgedAt, now);
    EXPECT_EQ(*store.readPendingRequest(), *acknowledged);
    EXPECT_TRUE(*store.isAcknowledged(pressed.id));
    EXPECT_FALSE(*store.isAcknowledged(newUuid()));
    const auto before = files();
    EXPECT_EQ(*store.acknowledge(), std::nullopt) << "the second acknowledgement writes nothing";
    EXPECT_EQ(files(), before);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("acknowledged-shortcut-") + uuidString(pressed.id) +
                                        QStringLiteral(".json"),
                                    QStringLiteral("pending-shortcut-request.json")}))
        << "no claimed or staged file is left behind";
}

TEST_F(StoreTest, anAcknowledgementNamingAnotherRequestDoesNotCount)
{
    const QUuid id = newUuid();
    write(store.acknowledgementPath(id),
          ShortcutLaunchRequestCoding::encode(ShortcutLaunchAcknowledgement{newUuid(), now}));
    EXPECT_FALSE(*store.isAcknowledged(id));
    write(store.acknowledgementPath(id), "{}");
    EXPECT_FALSE(store.isAcknowledged(id).ok());
}

TEST_F(StoreTest, anotherSchemaIsRefusedButCanBeRemovedOrReplaced)
{
    write(
        storage.pendingRequestURL().toLocalFile(),
        R"({"schemaVersion":2,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","action":"readSelection","createdAt":"2026-03-01T09:30:05Z"})");
    const QString message = QStringLiteral("Closed-app shortcut storage is unavailable: The pending shortcut "
                                           "request has an unsupported schema.");
    EXPECT_EQ(store.readPendingRequest().error().description, message);
    EXPECT_EQ(store.acknowledge().error().description, message);
    EXPECT_EQ(store.takePendingRequest().error().description, message);
    EXPECT_EQ(store.removePendingRequest(newUuid()).error().description, message);
    EXPECT_TRUE(QFile::exists(storage.pendingRequestURL().toLocalFile())) << "the file stays";
    const auto pressed = request();
    ASSERT_TRUE(store.writePendingRequest(pressed).ok());
    EXPECT_EQ(*store.readPendingRequest(), pressed);
    ASSERT_TRUE(store.removePendingRequest().ok());
    EXPECT_EQ(*store.readPendingRequest(), std::nullopt);
}

TEST_F(StoreTest, malformedFilesAreErrorsNotRequests)
{
    const char* bad[] = {
        "not json",
        R"({"schemaVersion":1,"id":"nope","action":"readSelection","createdAt":"2026-03-01T09:30:05Z"})",
        R"({"schemaVersion":1,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","action":"speak","createdAt":"2026-03-01T09:30:05Z"})",
        R"({"schemaVersion":1,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","action":"readSelection","createdAt":"2026-03-01T09:30:05.250Z"})",
        R"({"schemaVersion":1,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","action":"readSelection","createdAt":"2026-03-01T09:30:05+01:00"})",
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","action":"readSelection","createdAt":"2026-03-01T09:30:05Z"})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        write(storage.pendingRequestURL().toLocalFile(), text);
        EXPECT_FALSE(store.readPendingRequest().ok());
    }
}

TEST_F(StoreTest, whatAnotherProgramLeavesAtTheHandOffPathsIsRefusedWithoutWaiting)
{
    // Any program of the user can write the shortcuts folder: a FIFO there must not hold up the start,
    // a link to /dev/zero must not fill the memory, and a link to a good request elsewhere is no request.
    const auto pressed = request();
    const QByteArray good = ShortcutLaunchRequestCoding::encode(pressed);
    const QByteArray goodAcknowledgement =
        ShortcutLaunchRequestCoding::encode(ShortcutLaunchAcknowledgement{pressed.id, now});
    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        ASSERT_TRUE(test::placeHostileEntry(entry, store.pendingRequestPath(), good,
                                            ShortcutLaunchRequestStore::maximumFileBytes,
                                            dir.filePath("elsewhere")));
        EXPECT_FALSE(store.readPendingRequest().ok());
        EXPECT_FALSE(store.takePendingRequest().ok());
        ASSERT_TRUE(test::placeHostileEntry(entry, store.acknowledgementPath(pressed.id), goodAcknowledgement,
                                            ShortcutLaunchRequestStore::maximumFileBytes,
                                            dir.filePath("elsewhere")));
        EXPECT_FALSE(store.isAcknowledged(pressed.id).ok());
    }
    // A well-formed request with a number out of range is refused, not thrown.
    write(
        store.pendingRequestPath(),
        R"({"schemaVersion":1e400,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","action":"readSelection","createdAt":"2026-03-01T09:30:05Z"})");
    EXPECT_FALSE(store.readPendingRequest().ok());
}

TEST_F(StoreTest, removingByIdLeavesANewerRequestAndTakingReturnsOnce)
{
    const auto pressed = request();
    ASSERT_TRUE(store.writePendingRequest(pressed).ok());
    ASSERT_TRUE(store.removePendingRequest(newUuid()).ok());
    EXPECT_EQ(*store.readPendingRequest(), pressed);
    EXPECT_EQ(*store.takePendingRequest(), pressed);
    EXPECT_EQ(*store.takePendingRequest(), std::nullopt);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(StoreTest, aPressThatLandsWhileTheApplicationRewritesOrRemovesTheOlderOneIsNeverLost)
{
    struct Step {
        const char* name;
        std::function<void(ShortcutLaunchRequestStore&, const ShortcutLaunchRequest&)> run;
    };
    const Step steps[] = {
        {"take", [](auto& s, const auto& older) { EXPECT_EQ(*s.takePendingRequest(), older); }},
        {"acknowledge",
         [](auto& s, const auto& older) {
             const auto acknowledged = s.acknowledge();
             ASSERT_TRUE(acknowledged.ok() && *acknowledged);
             EXPECT_EQ((*acknowledged)->id, older.id);
             EXPECT_TRUE(*s.isAcknowledged(older.id));
         }},
        {"remove by id",
         [](auto& s, const auto& older) { EXPECT_TRUE(s.removePendingRequest(older.id).ok()); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const auto older = request();
        const auto newer = request(AppShortcutKind::ocrCapture);
        ASSERT_TRUE(store.writePendingRequest(older).ok());
        ShortcutLaunchRequestStore helper{storage, [this] { return now; }};
        store.setBeforeClaimForTesting([&] { ASSERT_TRUE(helper.writePendingRequest(newer).ok()); });
        step.run(store, older);
        store.setBeforeClaimForTesting({});
        EXPECT_EQ(*store.readPendingRequest(), newer) << "the newer press is pending as the helper wrote it";
        ASSERT_TRUE(store.removePendingRequest().ok());
        for (const QString& name : files())
            EXPECT_FALSE(name.startsWith(u'.')) << "left behind: " << name.toStdString();
    }
}

// Whether a press is too old to run is the application's decision, which tells the user; the store takes it.
TEST_F(StoreTest, anOldRequestIsStillTakenAndRemoved)
{
    const ShortcutLaunchRequest old = request();
    ASSERT_TRUE(store.writePendingRequest(old).ok());
    now = now.addSecs(3600);
    EXPECT_EQ(*store.takePendingRequest(), old);
    EXPECT_EQ(*store.readPendingRequest(), std::nullopt);
}

TEST_F(StoreTest, writesPruneAcknowledgementsOlderThanADay)
{
    ASSERT_TRUE(storage.createShortcutsDirectory().ok());
    const auto aged = [&](const QString& name, qint64 hours) {
        const QString path = QDir(folder()).filePath(name);
        write(path, "{}");
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(now.addSecs(-hours * 3600), QFileDevice::FileModificationTime);
        return path;
    };
    const QString old =
        aged(QStringLiteral("acknowledged-shortcut-") + uuidString(newUuid()) + QStringLiteral(".json"), 25);
    const QString recent =
        aged(QStringLiteral("acknowledged-shortcut-") + uuidString(newUuid()) + QStringLiteral(".json"), 23);
    const QString other = aged(QStringLiteral("notes.json"), 100);
    ASSERT_TRUE(store.writePendingRequest(request()).ok());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(StoreTest, aFolderThatCannotBeCreatedFailsTheWrite)
{
    write(dir.filePath(QStringLiteral("group")), "a file where the container should be");
    const QString description = store.writePendingRequest(request()).error().description;
    EXPECT_TRUE(description.startsWith(u"Closed-app shortcut storage is unavailable: The shortcuts folder "))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(
        QStringLiteral(" could not be created: ") +
        QString::fromLocal8Bit(std::make_error_code(std::errc::not_a_directory).message()) + u'.'))
        << description.toStdString();
}

TEST(UnavailableShortcutLaunchRequestStore, everyOperationFailsWithTheBridgeMessage)
{
    UnavailableShortcutLaunchRequestStore store;
    const QString message = QStringLiteral(
        "Closed-app shortcut storage is unavailable: The App Group bridge was not configured.");
    const auto request =
        ShortcutLaunchRequest::make(AppShortcutKind::readSelection, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(store.writePendingRequest(request).error().description, message);
    EXPECT_EQ(store.readPendingRequest().error().description, message);
    EXPECT_EQ(store.removePendingRequest().error().description, message);
    EXPECT_EQ(store.removePendingRequest(request.id).error().description, message);
    EXPECT_EQ(store.acknowledge().error().description, message);
    EXPECT_EQ(store.isAcknowledged(request.id).error().description, message);
    EXPECT_EQ(store.removeAcknowledgement(request.id).error().description, message);
    EXPECT_EQ(store.takePendingRequest().error().description, message);
}

} // namespace
} // namespace vz
