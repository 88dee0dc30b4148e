// Article extraction of a 200 kB page, timed from the page's finished load to the script's answer
// (target: 500 ms or less). A bench program, not a test: it prints the figures.
#include "Vevozozu/web-article/ReadURLArticleLoader.h"
#include "Vevozozu/web-article/tests/LoopbackHttpsServer.h"
#include "platform/web-page/WebEngineArticlePage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include "platform/core/tests/TreePaths.h"
#include <algorithm>
#include <cstdio>

namespace {

QByteArray page(int bytes)
{
    QByteArray body =
        "<!doctype html><html><head><title>Long Read</title></head><body><nav>Menu</nav><article>"
        "<h1>Long Read</h1>";
    for (int i = 0; body.size() < bytes; ++i)
        body +=
            "<p>Paragraph " + QByteArray::number(i) +
            " of a long article that goes on about the tides, the boats, the weather over the bay and the "
            "people who wait on the quay for the evening catch to come in.</p>\n<div "
            "class=\"share\">Share</div>\n";
    return body + "</article></body></html>";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vz::WebEngineArticlePage::prepareApplication();
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    const auto identity = vz::testing::TestCertificate::make(dir, QStringLiteral("bench"));
    const auto parser = vz::ReadURLArticleLoader::bundledParserSource(
        vz::AppResourceDirectory(vz::test::treePath(VZ_APP_RESOURCE_ROOT)));
    if (!identity || !parser.ok()) {
        std::fprintf(stderr, "bench: no certificate or no parser\n");
        return 1;
    }
    const QByteArray html = page(200 * 1024);
    vz::testing::LoopbackHttpsServer server(*identity, [&](const QByteArray&) {
        return std::optional(vz::testing::LoopbackHttpsServer::response("200 OK", html));
    });
    const QString script = vz::ReadURLArticleLoader::extractionScript(*parser);

    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        vz::WebEngineArticlePage page(vz::WebEngineArticlePage::Options{{identity->certificate}});
        bool loaded = false, answered = false;
        qsizetype textLength = 0;
        page.setHandlers({[&] { loaded = true; }, [&](auto) { loaded = true; }, [&] { loaded = true; }});
        page.load(QUrl(server.url("/article")));
        if (!QTest::qWaitFor([&] { return loaded; }, 30'000))
            return 1;
        QElapsedTimer timer;
        timer.start();
        page.evaluate(script, vz::ReadURLArticleLoader::extractionContentWorldName(),
                      [&](vz::ArticlePageLoader::ScriptOutcome outcome) {
                          const auto article =
                              vz::ReadURLArticleLoader::makeArticle(outcome, QUrl(server.url("/article")));
                          textLength = article.ok() ? article->text.size() : -1;
                          answered = true;
                      });
        if (!QTest::qWaitFor([&] { return answered; }, 30'000) || textLength <= 0)
            return 1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("article extraction of a %lld kB page after load: median %.1f ms, min %.1f ms, max %.1f ms "
                "(%zu runs)\n",
                static_cast<long long>(html.size() / 1024), times[times.size() / 2], times.front(),
                times.back(), times.size());
    return 0;
}
