// The loader on the real page against a loopback https server with a certificate made for this run and
// trusted by this page only.
#include "Vevozozu/web-article/ArticleListeningCleanup.h"
#include "Vevozozu/web-article/ReadURLArticleLoader.h"
#include "platform/async/QtExecutor.h"
#include "platform/web-page/WebEngineArticlePage.h"

#include "Vevozozu/web-article/tests/LoopbackHttpsServer.h"

#include <QGuiApplication>
#include <QTcpServer>
#include <QTest>

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>

namespace vz {
namespace {

// Eight paragraphs, numbered 0 to 7, sit inside the article element, while the nav text lies
// outside it so a test can check that it is dropped. The iframe points at plain http on the
// server's own port, which makes this an https page with an insecure frame.
QByteArray articleHTML(int port)
{
    QByteArray paragraphs;
    for (int i = 0; i < 8; ++i)
        paragraphs +=
            "<p>The harbour town woke slowly, and the fishing boats came back one by one with their catch "
            "while the gulls argued over the nets and the market filled with voices. Paragraph " +
            QByteArray::number(i) + ".</p>\n";
    return "<!doctype html><html><head><title>Harbour Morning</title>"
           "<meta property=\"og:site_name\" content=\"Coast News\"></head><body>"
           "<nav>Home | World</nav><article><h1>Harbour Morning</h1>" +
           paragraphs + "</article><iframe src=\"http://127.0.0.1:" + QByteArray::number(port) +
           "/frame\"></iframe></body></html>";
}

// Maps a request path to a full response. Paths without a case, such as /missing and the article's
// own /frame, fall through to a 404 with an empty body. The nullopt for /hang is what the timedOut
// expectation rests on.
std::optional<QByteArray> respond(const QByteArray& path, quint16 port)
{
    using Server = testing::LoopbackHttpsServer;
    if (path == "/hang")
        return std::nullopt;
    if (path == "/article")
        return Server::response("200 OK", articleHTML(port));
    if (path == "/huge") {
        QByteArray body = "<html><head><title>Huge</title></head><body><article>";
        const QByteArray paragraph = "<p>" + QByteArray(990, 'w') + "</p>\n";
        // Each paragraph is 3 + 990 + 5 = 998 bytes. The size is checked before appending, so the
        // body passes 50 MiB by less than one paragraph.
        while (body.size() < 50 * 1024 * 1024)
            body += paragraph;
        return Server::response("200 OK", body + "</article></body></html>");
    }
    if (path == "/paper.pdf")
        return Server::response("200 OK", "%PDF-1.4\n" + QByteArray(20000, 'p'), {}, "application/pdf");
    if (path == "/archive")
        return Server::response("200 OK", QByteArray(20000, 'z'), {}, "application/octet-stream");
    if (path == "/many") {
        QByteArray body = "<html><body><article>";
        // Eight empty elements take 56 bytes, so 12 MiB holds about 1.8 million of them: many
        // elements and no text.
        while (body.size() < 12 * 1024 * 1024)
            body += "<i></i><i></i><i></i><i></i><i></i><i></i><i></i><i></i>";
        return Server::response("200 OK", body + "</article></body></html>");
    }
    // 200,000 opening tags of 5 bytes and as many closing tags of 6 make about 2.2 MB, so the
    // nesting stands out here and not the size.
    if (path == "/deep")
        return Server::response("200 OK", "<html><body>" + QByteArray("<div>").repeated(200000) + "text" +
                                              QByteArray("</div>").repeated(200000) + "</body></html>");
    if (path == "/empty")
        return Server::response("200 OK", "<html><body></body></html>");
    // The first request is https and only the redirect leaves it, so the loader has to judge the
    // target as well as the address it was given.
    if (path == "/to-http")
        return Server::response("302 Found", {},
                                "Location: http://127.0.0.1:" + QByteArray::number(port) + "/article\r\n");
    if (path == "/to-file")
        return Server::response("302 Found", {}, "Location: file:///etc/hostname\r\n");
    return Server::response("404 Not Found", {});
}

class WebArticlePageTest : public ::testing::Test {
protected:
    // Runs once before the first test, so the tests share both certificates. Either one may come
    // back empty, which SetUp checks before it dereferences them.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        identity = testing::TestCertificate::make(*dir, QStringLiteral("trusted"));
        strange = testing::TestCertificate::make(*dir, QStringLiteral("strange"));
    }
    static void TearDownTestSuite() { delete dir; }

    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so no test meets a null server or loader.
        if (!identity || !strange)
            GTEST_SKIP() << "openssl could not make a certificate";
        // The handler asks for the port when a request arrives, by which time the server pointer
        // is set.
        server = std::make_unique<testing::LoopbackHttpsServer>(
            *identity, [this](const QByteArray& path) { return respond(path, server->port()); });
        ASSERT_TRUE(server->started());
        const auto parser = ReadURLArticleLoader::bundledParserSource(
            AppResourceDirectory(vz::test::treePath(VZ_APP_RESOURCE_ROOT)));
        ASSERT_TRUE(parser.ok());
        // The loader gets two factories and the parser source. The page factory trusts the first
        // certificate alone; a server showing the other one must be refused.
        loader = std::make_unique<ReadURLArticleLoader>(
            [] {
                return std::make_unique<WebEngineArticlePage>(
                    WebEngineArticlePage::Options{{identity->certificate}});
            },
            [this](std::function<void()> onExpiry) {
                // deadlineSeconds is read through the fixture when the deadline is made, so a test
                // can change it between two reads with the same loader.
                return std::make_unique<ExecutorReadURLDeadline>(executor, std::move(onExpiry),
                                                                 deadlineSeconds);
            },
            *parser);
    }

    // Turns the callback of load into a return value by running the event loop until it answers.
    // The 60-second wait is longer than the longest deadline used, 30 seconds, so a slow page is
    // normally reported by the loader and not by this wait.
    ReadURLArticleResult read(const QString& address)
    {
        std::optional<ReadURLArticleResult> result;
        loader->load(address, [&](ReadURLArticleResult r) { result.emplace(std::move(r)); });
        const bool answered = QTest::qWaitFor([&] { return result.has_value(); }, 60'000);
        EXPECT_TRUE(answered) << qPrintable(address);
        // No test expects cancelled, so a read without an answer also fails the comparison that
        // follows it.
        return answered ? std::move(*result) : ReadURLArticleResult(fail(ReadURLArticleFailure::cancelled));
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline std::optional<testing::TestCertificate> identity, strange;
    double deadlineSeconds = 30;
    // Declared before the loader, whose deadlines use it: members are destroyed in reverse order,
    // so the loader goes first.
    QtExecutor executor;
    std::unique_ptr<testing::LoopbackHttpsServer> server;
    std::unique_ptr<ReadURLArticleLoader> loader;
};

// Reads the error only when there is one. An unexpected success is recorded as a test failure and
// then returned as cancelled, which matches no expected value.
ReadURLArticleFailure failureOf(const ReadURLArticleResult& r)
{
    EXPECT_FALSE(r.ok());
    return r.ok() ? ReadURLArticleFailure::cancelled : r.error();
}

TEST_F(WebArticlePageTest, ExtractsTheArticleOfAnHttpsPageWithAnHttpFrame)
{
    const auto article = read(server->url("/article"));
    // Has to be an ASSERT: the lines below dereference the article, which a failed result does not
    // hold.
    ASSERT_TRUE(article.ok()) << int(article.error());
    EXPECT_EQ(article->title, QStringLiteral("Harbour Morning"));
    EXPECT_EQ(article->siteName, QStringLiteral("Coast News"));
    EXPECT_EQ(article->sourceURL, QUrl(server->url("/article")));
    // Paragraph 7 is the last one generated, so finding it shows that the text runs to the end of
    // the article.
    EXPECT_TRUE(article->text.contains(QStringLiteral("Paragraph 7.")));
    EXPECT_FALSE(article->text.contains(QStringLiteral("Home | World")));
    const QString listening =
        ArticleListeningCleanup::listeningText(article->title, article->siteName, QString(), article->text);
    EXPECT_TRUE(listening.startsWith(QStringLiteral("Harbour Morning\n\n")))
        << qPrintable(listening.left(80));
}

TEST_F(WebArticlePageTest, BadPagesGiveTheirFailureAndTheNextReadWorks)
{
    EXPECT_EQ(failureOf(read(server->url("/to-http"))), ReadURLArticleFailure::insecureURL);
    EXPECT_EQ(failureOf(read(server->url("/to-file"))), ReadURLArticleFailure::insecureURL);
    EXPECT_EQ(failureOf(read(server->url("/empty"))), ReadURLArticleFailure::extractionFailed);
    EXPECT_EQ(failureOf(read(server->url("/missing"))),
              ReadURLArticleFailure::navigationFailed); // an empty 404
    // Nothing answers /hang, so the read lasts as long as the deadline; two seconds keep the test
    // short. The value stays with the fixture, hence the reset to 30 before the good page is read.
    deadlineSeconds = 2;
    EXPECT_EQ(failureOf(read(server->url("/hang"))), ReadURLArticleFailure::timedOut);
    deadlineSeconds = 30;
    EXPECT_TRUE(read(server->url("/article")).ok());
}

// A page of 50 MB ends as no article or as too slow, within the deadline, and the next read works.
TEST_F(WebArticlePageTest, AHugePageEndsWithinTheDeadline)
{
    deadlineSeconds = 5;
    const auto failure = failureOf(read(server->url("/huge")));
    // Which limit is met first depends on the speed of the machine, so all three outcomes pass.
    EXPECT_TRUE(failure == ReadURLArticleFailure::extractionFailed ||
                failure == ReadURLArticleFailure::timedOut || failure == ReadURLArticleFailure::pageTooLarge)
        << int(failure);
    deadlineSeconds = 30;
    EXPECT_TRUE(read(server->url("/article")).ok());
}

// What a page may take is bounded: a page that streams without end, one of more elements than any article
// has, one nested 200,000 deep, and a file to download are each stopped with what they are, before the
// deadline, and the next read works.
TEST_F(WebArticlePageTest, PagesBeyondTheBoundsAndDownloadsStopAtOnce)
{
    // The header gives no Content-Length, so the size is not announced and has to be noticed while
    // data arrives. One chunk is 256 paragraphs of 1,028 bytes, 263,168 bytes in all, and the last
    // argument is 4 GiB.
    server->stream("/endless",
                   "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n"
                   "<html><body><article>",
                   QByteArray("<p>" + QByteArray(1020, 'e') + "</p>\n").repeated(256),
                   4LL * 1024 * 1024 * 1024);
    const struct {
        const char* path;
        ReadURLArticleFailure failure;
    } cases[] = {
        {"/endless", ReadURLArticleFailure::pageTooLarge}, {"/many", ReadURLArticleFailure::pageTooLarge},
        {"/deep", ReadURLArticleFailure::pageTooLarge},    {"/paper.pdf", ReadURLArticleFailure::notAWebPage},
        {"/archive", ReadURLArticleFailure::notAWebPage},
    };
    // The cases run one after another on the same loader, so each also shows that the stopped page
    // before it left the loader usable.
    for (const auto& c : cases) {
        // Told as what it is, not as the 30-second deadline's "timed out".
        EXPECT_EQ(failureOf(read(server->url(c.path))), c.failure) << c.path;
    }
    // Half of the 4 GiB on offer: a page read to its end would go past this, while data already
    // sent before the stop still fits below it.
    EXPECT_LT(server->streamedBytes(), 2LL * 1024 * 1024 * 1024) << "the endless page was stopped";
    EXPECT_TRUE(read(server->url("/article")).ok());
}

// Each failure of the connection is told apart: a certificate the page does not trust (self-signed for
// another server), a port where nothing listens, a name that does not resolve; the next read works.
TEST_F(WebArticlePageTest, ConnectionFailuresAreToldApart)
{
    // The handler captures the server that is being constructed. That works because it calls
    // port() only once a request comes in, after construction.
    testing::LoopbackHttpsServer other(*strange,
                                       [&](const QByteArray& path) { return respond(path, other.port()); });
    ASSERT_TRUE(other.started());
    quint16 closedPort = 0;
    {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of the block, which leaves a port number where nothing listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // The .invalid top-level domain is reserved by standard and never resolves, so the last case
    // does not depend on the network the test runs in.
    const struct {
        const char* name;
        QString address;
        ReadURLArticleFailure failure;
    } cases[] = {
        {"untrusted certificate", other.url("/article"), ReadURLArticleFailure::certificateRejected},
        {"refused connection", QStringLiteral("https://127.0.0.1:%1/article").arg(closedPort),
         ReadURLArticleFailure::connectionRefused},
        {"unknown host", QStringLiteral("https://no-such-host.invalid/article"),
         ReadURLArticleFailure::hostNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(read(c.address)), c.failure) << c.name;
    EXPECT_TRUE(read(server->url("/article")).ok());
}

} // namespace
} // namespace vz

// The test has its own main because the environment and the web engine must be set up before the
// application object exists.
int main(int argc, char** argv)
{
    // Root in a container has no namespace sandbox; tests run the engine without it, the program never does.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    // Read when QGuiApplication is constructed, so it must be set before that. The offscreen
    // platform lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must stay ahead of QGuiApplication, since Qt WebEngine needs its setup done before the
    // application is created.
    vz::WebEngineArticlePage::prepareApplication();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
