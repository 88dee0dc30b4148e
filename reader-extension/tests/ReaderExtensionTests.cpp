#include "browser-bridge/NativeMessagingCodec.h"
#include "browser-bridge/tests/BridgeTestSupport.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "reader-extension/detail/NativeHostCaller.h"
#include "reader-extension/detail/NativeHostManifest.h"
#include "reader-extension/detail/NativeHostSession.h"
#include "reader-extension/detail/ReaderExtensionHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

using namespace vz;
using nlohmann::json;

namespace {

const QString chromeOrigin = QStringLiteral("chrome-extension://hegkjdnfbhaoklmpcicalodkdnmnobgp/");
const NativeHostCaller firefox{BrowserArticleSource::firefox, QStringLiteral("reader@vevozozu.com")};

} // namespace

TEST(NativeHostCaller, FromTheArgumentsBrowsersPass)
{
    using S = BrowserArticleSource;
    const std::pair<QStringList, std::optional<NativeHostCaller>> cases[] = {
        {{chromeOrigin}, NativeHostCaller{S::chrome, QStringLiteral("hegkjdnfbhaoklmpcicalodkdnmnobgp")}},
        // Chromium on other systems adds a window argument.
        {{chromeOrigin, QStringLiteral("--parent-window=0")},
         NativeHostCaller{S::chrome, QStringLiteral("hegkjdnfbhaoklmpcicalodkdnmnobgp")}},
        {{QStringLiteral("/home/u/.mozilla/native-messaging-hosts/com.vevozozu.readerbridge.json"),
          QStringLiteral("reader@vevozozu.com")},
         firefox},
        {{}, std::nullopt},
        {{QStringLiteral("chrome-extension://")}, std::nullopt},
        {{QStringLiteral("chrome-extension://a/b/")}, std::nullopt},
        {{QStringLiteral("relative.json"), QStringLiteral("reader@vevozozu.com")}, std::nullopt},
        {{QStringLiteral("--install-browser-manifests")}, std::nullopt},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(NativeHostCaller::fromArguments(arguments), expected) << arguments.join(u' ').toStdString();

    EXPECT_TRUE(NativeHostCaller::fromArguments({chromeOrigin})->isAllowed());
    EXPECT_TRUE(firefox.isAllowed());
    EXPECT_FALSE(
        (NativeHostCaller{S::chrome, QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")}.isAllowed()));
    EXPECT_FALSE((NativeHostCaller{S::firefox, QStringLiteral("other@example.com")}.isAllowed()));
}

namespace {

class Handling : public ::testing::Test {
protected:
    QTemporaryDir dir;
    InProcessNotificationCenter notifications;
    BrowserArticleAppLaunchResult launchResult{true, QStringLiteral("Vevozozu is already running.")};

    BrowserArticleInboxStore store() const
    {
        return BrowserArticleInboxStore(QUrl::fromLocalFile(dir.filePath("inbox")));
    }
    BrowserArticleNativeResponse handle(const QByteArray& payload,
                                        std::optional<NativeHostCaller> caller = firefox)
    {
        const ReaderExtensionHandler handler(
            caller, [this] { return Result<BrowserArticleInboxStore, QString>(store()); },
            [this] { return launchResult; }, notifications);
        return handler.handle(payload);
    }
    QList<BrowserArticleInboxItem> items() const { return store().loadPendingItems().value(); }
    qsizetype posts() const { return notifications.posted().size(); }
};

} // namespace

TEST_F(Handling, TheSourceBrowserIsTheCallersWhateverTheMessageSays)
{
    json claimsChrome = test::requestJson();
    claimsChrome["sourceBrowser"] = "chrome";
    claimsChrome["unknown"] = "dropped";
    ASSERT_TRUE(handle(test::bytes(claimsChrome)).ok);
    ASSERT_TRUE(handle(test::bytes(test::requestJson())).ok);
    for (const auto& item : items())
        EXPECT_EQ(item.envelope.sourceBrowser, BrowserArticleSource::firefox);
    QFile file(items().front().fileURL.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("unknown"));
    EXPECT_EQ(notifications.posted(),
              QList<InProcessNotificationCenter::Posted>(
                  2, {QStringLiteral("com.vevozozu.browserArticleInboxDidChange"), std::nullopt}));
}

TEST_F(Handling, MessagesThatAreNotRequests)
{
    json edge = test::requestJson();
    edge["sourceBrowser"] = "edge";
    json noArticle = test::requestJson();
    noArticle.erase("article");
    const std::pair<QByteArray, QString> cases[] = {
        // An unknown browser fails the decode; the message goes on unchanged and the decoding failure
        // answers.
        {test::bytes(edge),
         QStringLiteral(
             "The data could not be read: \"sourceBrowser\" is not one of zen, chrome, firefox, safari.")},
        {test::bytes(noArticle),
         QStringLiteral("The data could not be read: the key \"article\" is missing.")},
        {"[1, 2]", QStringLiteral("The data could not be read: the top level is not an object.")},
        {"\"a string\"", ReaderExtensionHandler::invalidMessageText()},
        {"42", ReaderExtensionHandler::invalidMessageText()},
        {"{ broken", QStringLiteral("The data could not be read: it is not valid JSON (at byte 3).")},
    };
    for (const auto& [payload, message] : cases)
        EXPECT_EQ(handle(payload), (BrowserArticleNativeResponse{false, message, std::nullopt}))
            << payload.toStdString();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(posts(), 0);
}

TEST_F(Handling, ACallerOtherThanTheAllowedExtensionIsRefused)
{
    const std::optional<NativeHostCaller> callers[] = {
        std::nullopt, NativeHostCaller{BrowserArticleSource::firefox, QStringLiteral("other@example.com")}};
    for (const auto& caller : callers)
        EXPECT_EQ(handle(test::bytes(test::requestJson()), caller),
                  (BrowserArticleNativeResponse{
                      false, QStringLiteral("This browser extension may not send articles to Vevozozu."),
                      std::nullopt}));
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(posts(), 0);
}

TEST_F(Handling, AFailedLaunchStillAnnouncesTheQueuedArticle)
{
    launchResult = {false, QStringLiteral("could not find a Vevozozu application to launch")};
    const auto response = handle(test::bytes(test::requestJson()));
    EXPECT_FALSE(response.ok);
    ASSERT_TRUE(response.inboxID);
    EXPECT_EQ(uuidString(items().front().envelope.id), *response.inboxID);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(ReaderExtensionHandler::replyJson(response),
              json({{"ok", false},
                    {"message", response.message.toStdString()},
                    {"inboxID", response.inboxID->toStdString()}}));
    EXPECT_EQ(ReaderExtensionHandler::replyJson({false, QStringLiteral("No."), std::nullopt}),
              json({{"ok", false}, {"message", "No."}, {"inboxID", nullptr}}));
}

namespace {

QByteArray frame(const QByteArray& payload)
{
    return NativeMessagingCodec::encodePayload(payload).value();
}

// The replies of a session over the given input, and its exit status.
std::pair<QList<json>, int> session(const QByteArray& input)
{
    std::istringstream in(input.toStdString());
    std::ostringstream out;
    int handled = 0;
    const int status = runNativeHostSession(in, out, [&](QByteArrayView payload) {
        ++handled;
        return BrowserArticleNativeResponse{true, QString::fromUtf8(payload.toByteArray()),
                                            QStringLiteral("ID")};
    });
    QList<json> replies;
    QByteArray rest = QByteArray::fromStdString(out.str());
    while (!rest.isEmpty()) {
        const QByteArray payload = NativeMessagingCodec::decodePayload(rest).value();
        replies << json::parse(payload.toStdString());
        rest = rest.mid(4 + payload.size());
    }
    EXPECT_EQ(handled,
              std::count_if(replies.begin(), replies.end(), [](const json& r) { return r["ok"] == true; }));
    return {replies, status};
}

json failure(const BrowserArticleBridgeError& error)
{
    return {{"ok", false}, {"message", error.description().toStdString()}, {"inboxID", nullptr}};
}

} // namespace

TEST(NativeHostSession, AnswersEachFrameUntilTheInputEnds)
{
    using E = BrowserArticleBridgeError;
    const json first = {{"ok", true}, {"message", "one"}, {"inboxID", "ID"}};
    const json second = {{"ok", true}, {"message", "two"}, {"inboxID", "ID"}};
    struct Case {
        const char* name;
        QByteArray input;
        QList<json> replies;
        int status;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 0},
        {"two frames", frame("one") + frame("two"), {first, second}, 0},
        {"a short prefix after a frame",
         frame("one") + QByteArray("\x05\x00", 2),
         {first, failure(E::invalidNativeMessageFrame())},
         1},
        {"a payload that breaks off",
         frame("one") + frame("two").left(6),
         {first, failure(E::incompleteNativeMessageFrame(3, 2))},
         1},
        {"a length of 4 GiB",
         QByteArray("\xff\xff\xff\xff", 4) + "{}",
         {failure(E::messageTooLarge(4294967295, NativeMessagingCodec::maximumPayloadSize))},
         1},
    };
    for (const Case& c : cases) {
        const auto [replies, status] = session(c.input);
        EXPECT_EQ(replies, c.replies) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

TEST(NativeHostManifest, OneConcreteExtensionPerBrowserFamily)
{
    const QString host = QStringLiteral("/opt/vevozozu/bin/vevozozu-reader-extension");
    EXPECT_EQ(NativeHostManifest::manifest(NativeHostManifest::Family::chromium, host),
              json({{"name", "com.vevozozu.readerbridge"},
                    {"description", "Hands browser articles to Vevozozu."},
                    {"path", host.toStdString()},
                    {"type", "stdio"},
                    {"allowed_origins", {"chrome-extension://hegkjdnfbhaoklmpcicalodkdnmnobgp/"}}}));
    const json firefoxManifest = NativeHostManifest::manifest(NativeHostManifest::Family::firefox, host);
    EXPECT_EQ(firefoxManifest["allowed_extensions"], json({"reader@vevozozu.com"}));
    EXPECT_FALSE(firefoxManifest.contains("allowed_origins"));

    // Written only for browsers that are set up.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")),
                  home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/chromium")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.mozilla")));
    const auto written = NativeHostManifest::install(host, config, home);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(*written,
              (QStringList{
                  config + QStringLiteral("/chromium/NativeMessagingHosts/com.vevozozu.readerbridge.json"),
                  home + QStringLiteral("/.mozilla/native-messaging-hosts/com.vevozozu.readerbridge.json")}));
    QFile file(written->back());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(json::parse(file.readAll().toStdString()), firefoxManifest);
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/google-chrome")));
}

// The package's manifests: every system folder, each with its family's manifest naming the host.
TEST(NativeHostManifest, SystemManifestsGoBelowTheRootForEveryBrowserFamily)
{
    const QString host = QStringLiteral("/usr/libexec/vevozozu/vevozozu-reader-extension");
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("stage"));
    const auto written = NativeHostManifest::writeSystemManifests(host, root);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    const QString name = QStringLiteral("/com.vevozozu.readerbridge.json");
    struct Row {
        QString path;
        NativeHostManifest::Family family;
    };
    const QList<Row> rows{{root + QStringLiteral("/etc/chromium/native-messaging-hosts") + name,
                           NativeHostManifest::Family::chromium},
                          {root + QStringLiteral("/etc/opt/chrome/native-messaging-hosts") + name,
                           NativeHostManifest::Family::chromium},
                          {root + QStringLiteral("/usr/lib/mozilla/native-messaging-hosts") + name,
                           NativeHostManifest::Family::firefox}};
    ASSERT_EQ(written->size(), rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_TRUE(written->contains(row.path));
        QFile file(row.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(json::parse(file.readAll().toStdString()), NativeHostManifest::manifest(row.family, host));
    }
}
