#include "Vevozozu/shell/FeedUpdateEngine.h"
#include "Vevozozu/shell/UpdateFeed.h"

#include "LoopbackHttpsServer.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vz {
namespace {

using UpdateFeed::KeyPair;

// One feed entry: the release record as text and its signature, made with `signer`.
nlohmann::json entry(const std::string& release, const KeyPair& signer)
{
    const QByteArray text = QByteArray::fromStdString(release);
    return {{"release", release},
            {"signature", UpdateFeed::sign(text, signer.secretKey).toBase64().toStdString()}};
}

std::string release(const std::string& version,
                    const std::string& url = "https://example.com/vevozozu.tar.gz")
{
    return nlohmann::json{{"version", version}, {"downloadURL", url}, {"title", "Vevozozu " + version}}
        .dump();
}

QByteArray feed(std::vector<nlohmann::json> entries)
{
    return QByteArray::fromStdString(nlohmann::json{{"releases", entries}}.dump());
}

TEST(UpdateFeed, onlyEntriesSignedByTheKeyAreRead)
{
    const KeyPair publisher = UpdateFeed::generateKeyPair();
    const KeyPair stranger = UpdateFeed::generateKeyPair();
    nlohmann::json tampered = entry(release("0.3.0"), publisher);
    tampered["release"] = release("9.0.0"); // the record changed after signing
    nlohmann::json garbled = entry(release("0.3.0"), publisher);
    garbled["signature"] = "not base64!";
    const auto content = UpdateFeed::verify(
        feed({entry(release("0.2.0"), publisher), entry(release("5.0.0"), stranger), tampered, garbled,
              entry(release("0.4.0", "http://example.com/plain.tar.gz"), publisher),
              entry(release("not.a.version"), publisher), entry("[1, 2]", publisher),
              nlohmann::json("text")}),
        publisher.publicKey);
    ASSERT_TRUE(content.ok()) << content.error().toStdString();
    ASSERT_EQ(content->verifiedReleases.size(), 1u);
    EXPECT_EQ(content->verifiedReleases[0].version, "0.2.0");
    EXPECT_EQ(content->verifiedReleases[0].title, QString("Vevozozu 0.2.0"));
    EXPECT_EQ(content->rejectedCount, 7);

    for (const char* notAList : {"", "{}", "[]", R"({"releases": {}})"})
        EXPECT_FALSE(UpdateFeed::verify(notAList, publisher.publicKey).ok()) << notAList;
    EXPECT_FALSE(UpdateFeed::decodePublicKey("c2hvcnQ=").ok());
    EXPECT_FALSE(UpdateFeed::decodePublicKey("").ok());
    EXPECT_EQ(UpdateFeed::decodePublicKey(QString::fromLatin1(publisher.publicKey.toBase64())).valueOr({}),
              publisher.publicKey);
}

TEST(UpdateFeed, versionsCompareNumberByNumber)
{
    struct Case {
        const char *a, *b;
        std::optional<int> order;
    } cases[] = {{"0.2.0", "0.1.0", 1},
                 {"0.10.0", "0.9.9", 1},
                 {"1.2", "1.2.0", 0},
                 {"1.0.0", "1.0.1", -1},
                 {"1.0-beta", "1.0", std::nullopt},
                 {"", "1.0", std::nullopt},
                 {"1..0", "1.0", std::nullopt},
                 {"-1.0", "1.0", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(UpdateFeed::compareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
    const std::vector<UpdateRelease> releases{
        {"0.1.0", QUrl("https://a")}, {"0.3.0", QUrl("https://b")}, {"0.2.5", QUrl("https://c")}};
    EXPECT_EQ(UpdateFeed::newestReleaseAfter(releases, "0.2.0")->version, "0.3.0");
    EXPECT_FALSE(UpdateFeed::newestReleaseAfter(releases, "0.3.0"));
}

class RecordingDriver final : public AppUpdateUserDriver {
public:
    QStringList events;
    void showUpdateCheckInProgress() override { events << "checking"; }
    void showUpdateFound(const UpdateRelease& release, const QString& current) override
    {
        events << "found " + release.version + " over " + current;
    }
    void showUpToDate(const QString& current) override { events << "up to date " + current; }
    void showUpdateError(const QString& message) override { events << "error " + message; }
};

struct UpdaterTest : ::testing::Test {
    // The fixture's server and network need the application before they are made.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }
    void SetUp() override
    {
        if (!server.isRunning())
            GTEST_SKIP() << server.failure().toStdString();
        preferences.setString(UpdatePreferenceKeys::feedURL, server.url("/appcast.json").toString());
        preferences.setString(UpdatePreferenceKeys::publicKey,
                              QString::fromLatin1(publisher.publicKey.toBase64()));
    }
    std::unique_ptr<FeedUpdateEngine> makeEngine()
    {
        return FeedUpdateEngine::makeIfConfigured(
            {&preferences, &network, &driver, "0.1.0", [this] { return now; }});
    }
    void check(FeedUpdateEngine& engine)
    {
        engine.checkForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isChecking(); }, 10000));
    }

    testing::LoopbackHttpsServer server;
    InMemoryPreferenceStore preferences;
    QNetworkAccessManager network;
    RecordingDriver driver;
    KeyPair publisher = UpdateFeed::generateKeyPair();
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

TEST_F(UpdaterTest, aGoodSignatureIsOfferedAndABadOneNeverIs)
{
    const KeyPair forger = UpdateFeed::generateKeyPair();
    server.serve("/appcast.json",
                 feed({entry(release("9.9.9"), forger), entry(release("0.2.0"), publisher)}));
    auto engine = makeEngine();
    ASSERT_TRUE(engine);
    AppUpdateController controller(std::move(engine));
    auto* feedEngine = static_cast<FeedUpdateEngine*>(controller.engine());
    controller.start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.canCheckForUpdates());
    check(*feedEngine);
    EXPECT_EQ(driver.events, QStringList({"checking", "found 0.2.0 over 0.1.0"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.lastUpdateCheckDate(), now);
    EXPECT_EQ(preferences.dateValue(UpdatePreferenceKeys::lastCheckDate), now);

    driver.events.clear();
    server.serve("/appcast.json", feed({entry(release("9.9.9"), forger)}));
    check(*feedEngine);
    EXPECT_EQ(driver.events, QStringList({"checking", "error The update feed could not be verified."}));

    driver.events.clear();
    server.serve("/appcast.json", feed({entry(release("0.1.0"), publisher)}));
    check(*feedEngine);
    EXPECT_EQ(driver.events, QStringList({"checking", "up to date 0.1.0"}));
    EXPECT_EQ(server.requestCount("/appcast.json"), 3);
}

TEST_F(UpdaterTest, failuresAreReportedToTheUserAndOnlyHttpsIsAsked)
{
    server.serve("/appcast.json", "gone", 404);
    auto engine = makeEngine();
    engine->startUpdater();
    check(*engine);
    ASSERT_EQ(driver.events.size(), 2);
    EXPECT_TRUE(driver.events[1].startsWith("error The update feed could not be loaded"))
        << driver.events[1].toStdString();

    driver.events.clear();
    preferences.setString(UpdatePreferenceKeys::feedURL, "http://127.0.0.1:1/appcast.json");
    check(*engine);
    EXPECT_EQ(
        driver.events,
        QStringList(
            {"error The update feed address must be an https address without a user name or password."}));
    // Credentials in the address would go to whoever answers with a 401.
    driver.events.clear();
    preferences.setString(UpdatePreferenceKeys::feedURL, "https://user:secret@127.0.0.1:1/appcast.json");
    check(*engine);
    EXPECT_EQ(
        driver.events,
        QStringList(
            {"error The update feed address must be an https address without a user name or password."}));

    driver.events.clear();
    preferences.setString(UpdatePreferenceKeys::feedURL, server.url("/appcast.json").toString());
    preferences.setString(UpdatePreferenceKeys::publicKey, "AAAA");
    check(*engine);
    EXPECT_EQ(driver.events,
              QStringList({"error The update public key setting is not an Ed25519 public key in base64."}));
}

TEST_F(UpdaterTest, withoutAFeedAddressThereIsNoUpdater)
{
    preferences.remove(UpdatePreferenceKeys::feedURL);
    EXPECT_FALSE(makeEngine());
    preferences.setString(UpdatePreferenceKeys::feedURL, "  ");
    EXPECT_FALSE(makeEngine());
}

TEST_F(UpdaterTest, automaticChecksComeOneIntervalAfterTheLastAndStaySilentWhenNothingIsNew)
{
    server.serve("/appcast.json", feed({entry(release("0.1.0"), publisher)}));
    preferences.setDate(UpdatePreferenceKeys::lastCheckDate, now.addSecs(-3600));
    preferences.setInteger(UpdatePreferenceKeys::checkInterval, 60); // below the floor of an hour
    auto engine = makeEngine();
    engine->startUpdater();
    EXPECT_FALSE(engine->nextAutomaticCheck()) << "automatic checks are off by default";
    EXPECT_EQ(engine->checkIntervalSeconds(), 3600);

    preferences.setInteger(UpdatePreferenceKeys::checkInterval, 7200);
    engine->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(engine->nextAutomaticCheck(), now.addSecs(3600));

    preferences.setDate(UpdatePreferenceKeys::lastCheckDate, now.addSecs(-86400));
    engine->setAutomaticallyChecksForUpdates(false);
    engine->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(engine->nextAutomaticCheck(), now) << "overdue: at once";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.requestCount("/appcast.json") == 1 && !engine->isChecking(); }, 10000));
    EXPECT_TRUE(driver.events.isEmpty()) << driver.events.join(", ").toStdString();
    EXPECT_EQ(engine->nextAutomaticCheck(), now.addSecs(7200));
}

} // namespace
} // namespace vz
