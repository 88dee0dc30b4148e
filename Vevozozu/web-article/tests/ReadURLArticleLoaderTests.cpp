#include "Vevozozu/web-article/ReadURLArticleLoader.h"

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>

namespace vz {
namespace {

using Failure = ReadURLArticleFailure;

TEST(ReadURLAddressResolution, Table)
{
    using R = ReadURLAddressResolution;
    const QUrl example(QStringLiteral("https://example.com/a"));
    const struct {
        const char* address;
        R expected;
    } cases[] = {
        {"  https://example.com/a\n", {R::Accepted{example}}},
        {"HTTPS://example.com/a", {R::Accepted{example}}},
        {"http://example.com/a", {R::Insecure{}}},
        {"https://", {R::Invalid{}}},
        {"http://", {R::Invalid{}}},
        {"ftp://example.com/a", {R::Invalid{}}},
        {"file:///etc/passwd", {R::Invalid{}}},
        {"example.com/a", {R::Invalid{}}},
        {"", {R::Invalid{}}},
        {"   \n", {R::Invalid{}}},
        {"https://user:secret@example.com/a", {R::WithCredentials{}}},
        {"https://user@example.com/a", {R::WithCredentials{}}},
        {"https://:secret@example.com/a", {R::WithCredentials{}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::resolve(QString::fromUtf8(c.address)), c.expected) << c.address;
}

// A page the test drives by hand: it records what the loader asked of it.
struct FakePage final : ArticlePageLoader {
    struct Log {
        std::vector<QUrl> loads;
        std::vector<QString> scripts;
        std::vector<QString> worlds;
        int stops = 0;
    };
    std::shared_ptr<Log> log;
    Handlers handlers;
    std::function<void(ScriptOutcome)> pendingScript;

    void setHandlers(Handlers h) override { handlers = std::move(h); }
    void load(const QUrl& url) override { log->loads.push_back(url); }
    void evaluate(const QString& script, const QString& world,
                  std::function<void(ScriptOutcome)> done) override
    {
        log->scripts.push_back(script);
        log->worlds.push_back(world);
        pendingScript = std::move(done);
    }
    void stop() override { ++log->stops; }

    // Copies, as the real page calls them: a handler may replace the handlers while it runs.
    void finishNavigation() const { call(handlers.didFinish); }
    void failNavigation(ArticlePageLoadFailure reason = ArticlePageLoadFailure::other) const
    {
        if (auto didFail = handlers.didFail)
            didFail(reason);
    }
    void rejectInsecure() const { call(handlers.didRejectInsecureNavigation); }
    static void call(std::function<void()> handler)
    {
        if (handler)
            handler();
    }
    void answer(QVariant value, bool failed = false)
    {
        auto done = std::move(pendingScript);
        done({std::move(value), failed});
    }
};

struct LoaderTest : testing::Test {
    ManualExecutor executor;
    std::vector<FakePage*> pages; // owned by the loader's requests while they live
    std::shared_ptr<FakePage::Log> log = std::make_shared<FakePage::Log>();
    ReadURLArticleLoader loader{[this] {
                                    auto page = std::make_unique<FakePage>();
                                    page->log = log;
                                    pages.push_back(page.get());
                                    return page;
                                },
                                [this](std::function<void()> onExpiry) {
                                    return std::make_unique<ExecutorReadURLDeadline>(executor,
                                                                                     std::move(onExpiry));
                                },
                                QStringLiteral("/*parser*/")};

    std::vector<ReadURLArticleResult> results;
    ReadURLArticleLoader::Completion record()
    {
        return [this](ReadURLArticleResult r) { results.push_back(std::move(r)); };
    }
    static QString payload(const char* json) { return QString::fromUtf8(json); }
};

Failure failureOf(const ReadURLArticleResult& r)
{
    EXPECT_FALSE(r.ok());
    return r.ok() ? Failure::cancelled : r.error();
}

TEST_F(LoaderTest, LoadsExtractsAndBuildsTheArticle)
{
    loader.load(QStringLiteral(" https://news.example/story\n"), record());
    ASSERT_EQ(log->loads.size(), 1u);
    EXPECT_EQ(log->loads[0], QUrl(QStringLiteral("https://news.example/story")));
    pages.back()->finishNavigation();
    pages.back()->finishNavigation(); // a second finish of the same load runs the script once
    ASSERT_EQ(log->scripts.size(), 1u);
    EXPECT_TRUE(log->scripts[0].startsWith(QStringLiteral("/*parser*/\n(() => {")));
    EXPECT_EQ(log->scripts[0].size() - 10, 122);
    EXPECT_EQ(log->worlds[0], QStringLiteral("Vevozozu.ReadURL.ArticleExtraction"));
    pages.back()->answer(
        payload(R"({"title":"  A Story ","siteName":" News ","textContent":" Body.\n","x":1})"));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].ok());
    EXPECT_EQ(*results[0],
              (ReadURLArticle{QUrl(QStringLiteral("https://news.example/story")), QStringLiteral("A Story"),
                              QStringLiteral("News"), QStringLiteral(" Body.\n")}));
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(executor.pendingTimers(), 0u);
}

TEST_F(LoaderTest, ScriptAnswersThatAreNoArticle)
{
    const struct {
        const char* name;
        QVariant value;
        bool failed;
    } cases[] = {
        {"script error", QVariant(), true},
        {"nothing returned", QVariant(), false},
        {"not a string", QVariant(42), false},
        {"null", payload("null"), false},
        {"not JSON", payload("{oops"), false},
        {"empty object", payload("{}"), false},
        {"blank text", payload(R"({"textContent":"  \n "})"), false},
        {"text not a string", payload(R"({"textContent":7})"), false},
        {"title not a string", payload(R"({"title":7,"textContent":"words"})"), false},
        {"site name not a string", payload(R"({"siteName":["x"],"textContent":"words"})"), false},
        {"oversized",
         QVariant(QStringLiteral("{\"textContent\":\"") +
                  QString(ReadURLArticleLoader::maximumScriptResultLength, u'a') + QStringLiteral("\"}")),
         false},
    };
    for (const auto& c : cases) {
        results.clear();
        loader.load(QStringLiteral("https://example.com"), record());
        pages.back()->finishNavigation();
        pages.back()->answer(c.value, c.failed);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(failureOf(results[0]), Failure::extractionFailed) << c.name;
    }
}

TEST_F(LoaderTest, BlankTitleAndNullSiteNameFallBackToTheHost)
{
    loader.load(QStringLiteral("https://example.com/p?q=1"), record());
    pages.back()->finishNavigation();
    pages.back()->answer(payload(R"({"title":"  ","siteName":null,"textContent":" word \n"})"));
    ASSERT_TRUE(results.at(0).ok());
    EXPECT_EQ(results[0]->title, QStringLiteral("example.com"));
    EXPECT_EQ(results[0]->siteName, QStringLiteral("example.com"));
    EXPECT_EQ(results[0]->text, QStringLiteral(" word \n"));
}

TEST_F(LoaderTest, RefusedAddressesCancelTheRunningLoadAndMakeNoPage)
{
    for (const auto& [address, failure] :
         {std::pair{"http://example.com", Failure::insecureURL}, std::pair{"example", Failure::invalidURL},
          std::pair{"https://user:secret@example.com", Failure::credentialsInURL}}) {
        results.clear();
        loader.load(QStringLiteral("https://first.example"), record());
        const auto made = pages.size();
        loader.load(QString::fromUtf8(address), record());
        EXPECT_EQ(pages.size(), made) << address;
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(failureOf(results[0]), Failure::cancelled);
        EXPECT_EQ(failureOf(results[1]), failure);
    }
    EXPECT_EQ(log->stops, 3);
}

// The root user's loader makes no page (as root, the web engine would end this test's process), and the
// address checks still come first.
TEST(ReadURLAsRoot, NoPageIsMadeAndEveryAcceptedAddressFailsWithRootUser)
{
    ManualExecutor executor;
    ReadURLArticleLoader loader(
        ReadURLArticleLoader::webEnginePages(true),
        [&](std::function<void()> onExpiry) {
            return std::make_unique<ExecutorReadURLDeadline>(executor, std::move(onExpiry));
        },
        QStringLiteral("/*parser*/"));
    for (const auto& [address, failure] : {std::pair{"https://example.com/story", Failure::rootUser},
                                           std::pair{"http://example.com/story", Failure::insecureURL},
                                           std::pair{"example", Failure::invalidURL}}) {
        std::optional<ReadURLArticleResult> result;
        loader.load(QString::fromUtf8(address), [&](ReadURLArticleResult r) { result = std::move(r); });
        ASSERT_TRUE(result) << address;
        EXPECT_EQ(failureOf(*result), failure) << address;
        EXPECT_FALSE(loader.isLoading());
    }
    EXPECT_EQ(executor.pendingTimers(), 0u);
}

TEST_F(LoaderTest, ANewLoadCancelsTheFirstAndIgnoresItsLateEvents)
{
    loader.load(QStringLiteral("https://first.example"), record());
    FakePage::Handlers firstHandlers =
        pages.back()->handlers; // what a late event of the first page would call
    loader.load(QStringLiteral("https://second.example"), record());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(failureOf(results[0]), Failure::cancelled);
    // The first page was told to stop and its handlers were taken away; old callbacks change nothing.
    EXPECT_EQ(log->stops, 1);
    firstHandlers.didFinish();
    firstHandlers.didFail(ArticlePageLoadFailure::other);
    EXPECT_TRUE(log->scripts.empty());
    EXPECT_EQ(results.size(), 1u);
    pages.back()->finishNavigation();
    pages.back()->answer(payload(R"({"textContent":"Second."})"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1]->sourceURL, QUrl(QStringLiteral("https://second.example")));
}

TEST_F(LoaderTest, NavigationFailureInsecureRedirectAndTimeout)
{
    loader.load(QStringLiteral("https://a.example"), record());
    pages.back()->failNavigation();
    EXPECT_EQ(failureOf(results.at(0)), Failure::navigationFailed);
    EXPECT_EQ(log->stops, 0);

    loader.load(QStringLiteral("https://b.example"), record());
    pages.back()->rejectInsecure();
    EXPECT_EQ(failureOf(results.at(1)), Failure::insecureURL);
    EXPECT_EQ(log->stops, 1);

    loader.load(QStringLiteral("https://c.example"), record());
    executor.advance(29.9);
    EXPECT_EQ(results.size(), 2u);
    executor.advance(0.2);
    EXPECT_EQ(failureOf(results.at(2)), Failure::timedOut);
    EXPECT_EQ(log->stops, 2);
}

TEST_F(LoaderTest, TheDeadlineCoversTheScriptAndALateAnswerIsDropped)
{
    loader.load(QStringLiteral("https://slow.example"), record());
    FakePage* page = pages.back();
    page->finishNavigation();
    auto late = std::move(page->pendingScript); // the page outlives its request in this test
    executor.advance(30.0);
    EXPECT_EQ(failureOf(results.at(0)), Failure::timedOut);
    late({payload(R"({"textContent":"Late."})"), false});
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(LoaderTest, CancelWithNothingLoadingAndAfterTheFinishDoesNothing)
{
    loader.cancelActiveRequest();
    loader.load(QStringLiteral("https://example.com"), record());
    loader.cancelActiveRequest();
    loader.cancelActiveRequest();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(failureOf(results[0]), Failure::cancelled);
    EXPECT_EQ(log->stops, 1);
}

Task<void> awaitLoad(ReadURLArticleLoader* loader, QString address, std::optional<ReadURLArticleResult>* out)
{
    out->emplace(co_await loader->loadArticle(std::move(address)));
}

TEST_F(LoaderTest, TheTaskFormDeliversTheResultAndItsCancelEndsTheLoad)
{
    std::optional<ReadURLArticleResult> first;
    auto handle = spawn(executor, awaitLoad(&loader, QStringLiteral("https://example.com"), &first));
    executor.runUntilIdle();
    ASSERT_TRUE(loader.isLoading());
    pages.back()->finishNavigation();
    pages.back()->answer(payload(R"({"textContent":"Text."})"));
    executor.runUntilIdle();
    ASSERT_TRUE(first && first->ok());

    std::optional<ReadURLArticleResult> second;
    handle = spawn(executor, awaitLoad(&loader, QStringLiteral("https://example.com"), &second));
    executor.runUntilIdle();
    ASSERT_TRUE(loader.isLoading());
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_FALSE(loader.isLoading());
    EXPECT_FALSE(second.has_value());
}

TEST(ReadURLParserSource, TheBundledScriptIsReadAndAMissingOneIsAnError)
{
    const auto bundled = ReadURLArticleLoader::bundledParserSource(
        AppResourceDirectory(vz::test::treePath(VZ_APP_RESOURCE_ROOT)));
    ASSERT_TRUE(bundled.ok());
    EXPECT_TRUE(bundled->contains(QStringLiteral("function Readability")));
    const auto missing =
        ReadURLArticleLoader::bundledParserSource(AppResourceDirectory(QStringLiteral("/nonexistent")));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("Readability.js")));
}

} // namespace
} // namespace vz
