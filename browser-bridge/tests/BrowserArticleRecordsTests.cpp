#include "browser-bridge/BrowserArticleBridgeError.h"
#include "browser-bridge/BrowserArticleCoding.h"
#include "browser-bridge/tests/BridgeTestSupport.h"

#include <gtest/gtest.h>

using namespace vz;
using nlohmann::json;

TEST(BrowserArticleRecords, SourceBrowserDecodesOnlyTheFourRawValues)
{
    const std::pair<json, std::optional<std::optional<BrowserArticleSource>>> cases[] = {
        {"chrome", BrowserArticleSource::chrome},
        {"zen", BrowserArticleSource::zen},
        {"firefox", BrowserArticleSource::firefox},
        {"safari", BrowserArticleSource::safari},
        {nullptr, std::optional<BrowserArticleSource>()}, // null reads as absent
        {"Chrome", std::nullopt},                         // std::nullopt: the decode fails
        {"edge", std::nullopt},
        {"", std::nullopt},
        {5, std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        json request = test::requestJson();
        request["sourceBrowser"] = value;
        const auto decoded = browserArticleReadRequestFromJson(request);
        SCOPED_TRACE(value.dump());
        ASSERT_EQ(decoded.ok(), expected.has_value());
        if (expected) {
            EXPECT_EQ(decoded->sourceBrowser, *expected);
        }
    }
    const auto missing = browserArticleReadRequestFromJson(test::requestJson());
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->sourceBrowser, std::nullopt);
}

TEST(BrowserArticleRecords, RequestDecodeFailsAsAWholeOnAMissingKeyOrWrongType)
{
    const std::pair<const char*, std::function<void(json&)>> cases[] = {
        {"the key \"article\" is missing", [](json& r) { r.erase("article"); }},
        {"the key \"type\" is missing", [](json& r) { r.erase("type"); }},
        {"the key \"article.textContent\" is missing", [](json& r) { r["article"].erase("textContent"); }},
        {"\"article.title\" is not text", [](json& r) { r["article"]["title"] = 12; }},
        {"\"article\" is not an object", [](json& r) { r["article"] = json::array(); }},
        {"\"requestID\" is not text", [](json& r) { r["requestID"] = true; }},
        {"\"article.siteName\" is not text", [](json& r) { r["article"]["siteName"] = json::object(); }},
        {"\"article.title\" is not text", [](json& r) { r["article"]["title"] = nullptr; }},
        {"the top level is not an object", [](json& r) { r = json::array({r}); }},
    };
    for (const auto& [reason, mutate] : cases) {
        json request = test::requestJson();
        mutate(request);
        const auto decoded = browserArticleReadRequestFromJson(request);
        ASSERT_FALSE(decoded.ok()) << reason;
        EXPECT_EQ(decoded.error(),
                  QStringLiteral("The data could not be read: %1.").arg(QLatin1String(reason)));
    }
}

TEST(BrowserArticleRecords, UnknownKeysAreIgnoredAndTextIsKeptAsReceived)
{
    json request = test::requestJson(test::articleJson("  Ünïcode title \n", ""));
    request["extra"] = {1, 2};
    request["article"]["more"] = "ignored";
    request["article"]["tabTitle"] = nullptr;
    request["article"]["siteName"] = "Site";
    const auto decoded = decodeBrowserArticleReadRequest(test::bytes(request));
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(decoded->article.title, QStringLiteral("  Ünïcode title \n"));
    EXPECT_EQ(decoded->article.textContent, QString());
    EXPECT_EQ(decoded->article.siteName, QStringLiteral("Site"));
    EXPECT_EQ(decoded->article.tabTitle, std::nullopt);
    EXPECT_EQ(decoded->requestID, QStringLiteral("r-1"));
    // Encoding again keeps only the known fields, and leaves absent optionals out.
    const json encoded = toJson(*decoded);
    EXPECT_FALSE(encoded.contains("extra"));
    EXPECT_FALSE(encoded["article"].contains("more"));
    EXPECT_FALSE(encoded["article"].contains("tabTitle"));
    EXPECT_FALSE(encoded.contains("sourceBrowser"));
    EXPECT_EQ(browserArticleReadRequestFromJson(encoded).value(), *decoded);
}

TEST(BrowserArticleRecords, NotJsonNamesWhereTheTextStops)
{
    const auto decoded = decodeBrowserArticleReadRequest("{\"type\": nope}");
    ASSERT_FALSE(decoded.ok());
    EXPECT_TRUE(decoded.error().startsWith(
        QStringLiteral("The data could not be read: it is not valid JSON (at byte")))
        << decoded.error().toStdString();
    EXPECT_FALSE(decodeBrowserArticleReadRequest("{\"type\": \"\xff\"}").ok()); // not UTF-8
}

TEST(BrowserArticleRecords, ResponseLeavesAnAbsentInboxIDOut)
{
    const BrowserArticleNativeResponse failed{false, QStringLiteral("No."), std::nullopt};
    EXPECT_EQ(toJson(failed), json({{"ok", false}, {"message", "No."}}));
    const BrowserArticleNativeResponse queued{true, QStringLiteral("Yes."), QStringLiteral("ABC")};
    EXPECT_EQ(toJson(queued)["inboxID"], "ABC");
    EXPECT_EQ(browserArticleNativeResponseFromJson(toJson(queued)).value(), queued);
    EXPECT_EQ(browserArticleNativeResponseFromJson(toJson(failed)).value(), failed);
    EXPECT_FALSE(browserArticleNativeResponseFromJson(json({{"ok", 1}, {"message", "x"}})).ok());
}

TEST(BrowserArticleRecords, EnvelopeRoundTripLosesOnlyTheFractionOfASecond)
{
    BrowserArticleInboxEnvelope envelope;
    envelope.receivedAt = QDateTime::fromMSecsSinceEpoch(1714566645123, Qt::UTC);
    envelope.requestID = QStringLiteral("r-9");
    envelope.sourceBrowser = BrowserArticleSource::firefox;
    envelope.article.title = QStringLiteral("T");
    const json encoded = toJson(envelope);
    EXPECT_EQ(encoded["receivedAt"], "2024-05-01T12:30:45Z");
    EXPECT_EQ(encoded["id"], uuidString(envelope.id).toStdString());
    EXPECT_EQ(QString::fromStdString(encoded["id"].get<std::string>()),
              QString::fromStdString(encoded["id"].get<std::string>()).toUpper());

    auto decoded = browserArticleInboxEnvelopeFromJson(encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_NE(*decoded, envelope);
    envelope.receivedAt = QDateTime::fromMSecsSinceEpoch(1714566645000, Qt::UTC);
    EXPECT_EQ(*decoded, envelope);
}

TEST(BrowserArticleRecords, EnvelopeIdAndDateForms)
{
    const std::pair<const char*, bool> ids[] = {
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
        {"00000000-0000-0000-0000-000000000000", true},
        {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", false},
        {"E621E1F8C36C495A93FC0C247A3E6E5F", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", false},
        {"", false},
    };
    const std::pair<const char*, bool> dates[] = {
        {"2024-05-01T12:30:45Z", true},       {"2024-05-01T12:30:45.250Z", false},
        {"2024-05-01T12:30:45+02:00", false}, {"2024-05-01T12:30:45", false},
        {"2024-02-30T12:30:45Z", false},      {"2024-05-01 12:30:45Z", false},
        {"2024-05-01T25:30:45Z", false},
    };
    BrowserArticleInboxEnvelope envelope;
    for (const auto& [id, valid] : ids) {
        json encoded = toJson(envelope);
        encoded["id"] = id;
        EXPECT_EQ(browserArticleInboxEnvelopeFromJson(encoded).ok(), valid) << id;
    }
    for (const auto& [date, valid] : dates) {
        json encoded = toJson(envelope);
        encoded["receivedAt"] = date;
        EXPECT_EQ(browserArticleInboxEnvelopeFromJson(encoded).ok(), valid) << date;
    }
}

TEST(BrowserArticleBridgeError, Descriptions)
{
    using E = BrowserArticleBridgeError;
    const std::pair<E, const char*> cases[] = {
        {E::invalidMessage(QStringLiteral("detail")), "Invalid browser article message: detail"},
        {E::invalidRequestType(QStringLiteral("browserArticle.readLater")),
         "Unsupported browser article message type: browserArticle.readLater"},
        {E::incompleteNativeMessageFrame(120, 7),
         "Native messaging frame ended early: expected 120 bytes, got 7."},
        {E::missingTitle(), "Browser article message did not include a readable title."},
        {E::missingArticleText(), "Browser article message did not include readable article text."},
        {E::invalidNativeMessageFrame(), "Native messaging frame was invalid."},
        {E::messageTooLarge(4294967295, 16777216),
         "Browser article message is too large: 4294967295 bytes, at most 16777216."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.description(), QString::fromUtf8(text));
    EXPECT_EQ(E::incompleteNativeMessageFrame(1, 2), E::incompleteNativeMessageFrame(1, 2));
    EXPECT_NE(E::incompleteNativeMessageFrame(1, 2), E::incompleteNativeMessageFrame(1, 3));
    EXPECT_NE(E::invalidRequestType(QStringLiteral("a")), E::invalidMessage(QStringLiteral("a")));
}
