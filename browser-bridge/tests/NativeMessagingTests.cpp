#include "browser-bridge/BrowserArticleNativeMessageHandler.h"
#include "browser-bridge/BrowserArticleNativeMessageProcessor.h"
#include "browser-bridge/NativeMessagingCodec.h"
#include "browser-bridge/tests/BridgeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vz;
using nlohmann::json;
using E = BrowserArticleBridgeError;

namespace {

QByteArray frameHeader(quint32 length)
{
    QByteArray header(4, Qt::Uninitialized);
    qToLittleEndian(length, header.data());
    return header;
}

} // namespace

TEST(NativeMessagingCodec, DecodePayload)
{
    const std::pair<QByteArray, Result<QByteArray, E>> cases[] = {
        {QByteArray(), fail(E::invalidNativeMessageFrame())},
        {QByteArray("\x02\x00\x00", 3), fail(E::invalidNativeMessageFrame())},
        {frameHeader(10) + "abcd", fail(E::incompleteNativeMessageFrame(10, 4))},
        {frameHeader(5) + "abcdefgh", QByteArray("abcde")},
        {frameHeader(0), QByteArray()},
        {frameHeader(0xffffffff),
         fail(E::messageTooLarge(0xffffffff, NativeMessagingCodec::maximumPayloadSize))},
        {frameHeader(16 * 1024 * 1024 + 1) + "x",
         fail(E::messageTooLarge(16 * 1024 * 1024 + 1, 16 * 1024 * 1024))},
    };
    for (const auto& [frame, expected] : cases) {
        const auto decoded = NativeMessagingCodec::decodePayload(frame);
        SCOPED_TRACE(frame.left(12).toHex().toStdString());
        ASSERT_EQ(decoded.ok(), expected.ok());
        if (expected.ok())
            EXPECT_EQ(*decoded, *expected);
        else
            EXPECT_EQ(decoded.error(), expected.error());
    }
}

TEST(NativeMessagingCodec, EncodeIsTheLittleEndianLengthThenTheBytes)
{
    EXPECT_EQ(NativeMessagingCodec::encodePayload("{}").value(), QByteArray::fromHex("020000007b7d"));
    EXPECT_EQ(NativeMessagingCodec::decodePayload(QByteArray::fromHex("020000007b7d")).value(), "{}");
    const QByteArray large(300, 'a');
    EXPECT_EQ(NativeMessagingCodec::encodePayload(large)->left(4), QByteArray::fromHex("2c010000"));
    EXPECT_EQ(NativeMessagingCodec::encode(json{{"ok", true}}).value(),
              QByteArray::fromHex("0b000000") + "{\"ok\":true}");
    const QByteArray tooLarge(NativeMessagingCodec::maximumPayloadSize + 1, 'a');
    EXPECT_EQ(NativeMessagingCodec::encodePayload(tooLarge).error(),
              E::messageTooLarge(tooLarge.size(), NativeMessagingCodec::maximumPayloadSize));
}

namespace {

class MessageHandling : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int launches = 0;
    BrowserArticleAppLaunchResult launchResult{true, QStringLiteral("Vevozozu is already running.")};

    BrowserArticleInboxStore store() const
    {
        return BrowserArticleInboxStore(QUrl::fromLocalFile(dir.filePath("inbox")));
    }
    BrowserArticleNativeMessageHandler handler()
    {
        return BrowserArticleNativeMessageHandler(store(), [this] {
            ++launches;
            return launchResult;
        });
    }
    qsizetype pending() const { return store().loadPendingItems()->size(); }
};

} // namespace

TEST_F(MessageHandling, RefusedRequestsWriteNothingAndLaunchNothing)
{
    const auto withArticle = [](const char* title, const char* text, const char* html) {
        json article = test::articleJson(title, text);
        article["contentHTML"] = html;
        return test::requestJson(article);
    };
    json readLater = test::requestJson();
    readLater["type"] = "browserArticle.readLater";
    json trailingSpace = test::requestJson();
    trailingSpace["type"] = "browserArticle.readNow ";
    json wrongTypes = test::requestJson();
    wrongTypes["article"]["textContent"] = json::array();

    const std::pair<QByteArray, QString> cases[] = {
        {test::bytes(readLater),
         QStringLiteral("Unsupported browser article message type: browserArticle.readLater")},
        {test::bytes(trailingSpace),
         QStringLiteral("Unsupported browser article message type: browserArticle.readNow ")},
        {test::bytes(withArticle(" \n\t\u2003", "text", "")), E::missingTitle().description()},
        {test::bytes(withArticle("", "", "")), E::missingTitle().description()}, // the title is checked first
        {test::bytes(withArticle("T", " \n", "\r\n ")), E::missingArticleText().description()},
        {test::bytes(wrongTypes),
         QStringLiteral("The data could not be read: \"article.textContent\" is not text.")},
        {"not json", QStringLiteral("The data could not be read: it is not valid JSON (at byte 2).")},
        // Outside input is parsed without exceptions: a number out of range is refused like bad JSON.
        {R"({"type": "browserArticle.readNow", "article": {"title": 1e400}})",
         QStringLiteral("The data could not be read: it holds a number too large to read (at byte 61).")},
        {"[" + QByteArray(100, '[') + "]",
         QStringLiteral("The data could not be read: it nests deeper than 64 levels.")},
    };
    for (const auto& [message, text] : cases) {
        const auto response = handler().handle(message);
        EXPECT_EQ(response, (BrowserArticleNativeResponse{false, text, std::nullopt}))
            << message.left(80).toStdString() << " -> " << response.message.toStdString();
    }
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(launches, 0);
    EXPECT_FALSE(QDir(dir.filePath("inbox")).exists());
}

TEST_F(MessageHandling, AcceptedArticleIsQueuedAsReceived)
{
    json article = test::articleJson("  Spaced title  ", "");
    article["contentHTML"] = "<p></p>"; // markup is not looked into
    json request = test::requestJson(article);
    request["sourceBrowser"] = "zen";
    const auto response = handler().handle(test::bytes(request));
    ASSERT_TRUE(response.ok) << response.message.toStdString();
    EXPECT_EQ(response.message, QStringLiteral("Queued browser article for Vevozozu."));
    EXPECT_EQ(launches, 1);

    const auto items = store().loadPendingItems().value();
    ASSERT_EQ(items.size(), 1);
    const auto& envelope = items.front().envelope;
    EXPECT_EQ(response.inboxID, uuidString(envelope.id));
    EXPECT_EQ(envelope.article.title, QStringLiteral("  Spaced title  "));
    EXPECT_EQ(envelope.article.contentHTML, QStringLiteral("<p></p>"));
    EXPECT_EQ(envelope.requestID, QStringLiteral("r-1"));
    EXPECT_EQ(envelope.sourceBrowser, BrowserArticleSource::zen);
    EXPECT_LE(qAbs(envelope.receivedAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST_F(MessageHandling, AFailedLaunchKeepsTheArticleAndSaysSo)
{
    launchResult = {false, QStringLiteral("could not find a Vevozozu application to launch")};
    const auto response = handler().handle(test::bytes(test::requestJson()));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.message,
              QStringLiteral("Queued browser article, but could not launch Vevozozu: could not find a "
                             "Vevozozu application to launch. Open Vevozozu manually to import the "
                             "queued article."));
    ASSERT_TRUE(response.inboxID);
    EXPECT_EQ(uuidString(store().loadPendingItems()->front().envelope.id), *response.inboxID);
}

TEST_F(MessageHandling, WithoutALauncherNothingIsLaunched)
{
    const BrowserArticleNativeMessageHandler noLaunch(store());
    EXPECT_TRUE(noLaunch.handle(test::bytes(test::requestJson())).ok);
    EXPECT_EQ(launches, 0);
}

TEST_F(MessageHandling, AWriteFailureSaysWhatFailedWithoutAPath)
{
    // The reply goes to the browser, which has no business with the user's folders.
    const BrowserArticleNativeMessageHandler nowhere(
        BrowserArticleInboxStore(QUrl::fromLocalFile("/dev/null")),
        [this] { return ++launches, launchResult; });
    const auto response = nowhere.handle(test::bytes(test::requestJson()));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.message, QStringLiteral("Could not create the inbox folder: File exists"));
    EXPECT_EQ(response.inboxID, std::nullopt);
    EXPECT_EQ(launches, 0);

    QDir().mkpath(dir.filePath("elsewhere"));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("inbox")));
    const auto linked = handler().handle(test::bytes(test::requestJson()));
    EXPECT_EQ(linked.message, QStringLiteral("The inbox folder is a link, which is not used."));
    EXPECT_TRUE(QDir(dir.filePath("elsewhere")).isEmpty());
}

TEST_F(MessageHandling, AnArticleOf15MiBIsQueuedWhole)
{
    const std::string text(15 * 1024 * 1024, 'w');
    const auto response =
        handler().handle(test::bytes(test::requestJson(test::articleJson("Long", text.c_str()))));
    ASSERT_TRUE(response.ok) << response.message.toStdString();
    EXPECT_EQ(store().loadPendingItems()->front().envelope.article.textContent.size(),
              qsizetype(text.size()));

    const QByteArray tooLarge(NativeMessagingCodec::maximumPayloadSize + 1, ' ');
    EXPECT_EQ(handler().handle(tooLarge).message,
              E::messageTooLarge(tooLarge.size(), NativeMessagingCodec::maximumPayloadSize).description());
}

TEST_F(MessageHandling, ProcessorReportsAStoreItCannotResolve)
{
    const BrowserArticleNativeMessageProcessor unresolved(
        [] { return Result<BrowserArticleInboxStore, QString>(fail(QStringLiteral("No folder."))); },
        [this] { return ++launches, launchResult; });
    EXPECT_EQ(unresolved.handle(test::bytes(test::requestJson())),
              (BrowserArticleNativeMessageProcessingResult{
                  {false, QStringLiteral("Could not resolve the app-owned browser article inbox: No folder."),
                   std::nullopt},
                  std::nullopt}));
    EXPECT_EQ(launches, 0);

    const BrowserArticleNativeMessageProcessor resolved(
        [this] { return Result<BrowserArticleInboxStore, QString>(store()); },
        [this] { return ++launches, launchResult; });
    EXPECT_EQ(resolved.handle(test::bytes(test::requestJson())).inboxDirectoryURL,
              store().inboxDirectoryURL());
    launchResult.ok = false;
    const auto launchFailed = resolved.handle(test::bytes(test::requestJson()));
    EXPECT_TRUE(launchFailed.response.inboxID);
    EXPECT_EQ(launchFailed.inboxDirectoryURL, std::nullopt);
    EXPECT_EQ(pending(), 2);
}
