// Cost of queuing one browser article (decode, check, write the envelope file) by article size, and of
// listing an inbox that holds a number of ordinary articles.

#include "browser-bridge/BrowserArticleInboxStore.h"
#include "browser-bridge/BrowserArticleNativeMessageHandler.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace vz;

namespace {

QByteArray request(std::int64_t textBytes)
{
    std::string text;
    text.reserve(textBytes);
    while (std::int64_t(text.size()) < textBytes)
        text += "A sentence of an article, with some words in it. ";
    text.resize(textBytes);
    const nlohmann::json json = {{"type", "browserArticle.readNow"},
                                 {"article",
                                  {{"url", "https://example.com/article"},
                                   {"title", "An article"},
                                   {"contentHTML", "<p>" + text + "</p>"},
                                   {"textContent", text}}}};
    return QByteArray::fromStdString(json.dump());
}

void queueArticle(benchmark::State& state)
{
    QTemporaryDir dir;
    const BrowserArticleInboxStore store(QUrl::fromLocalFile(dir.filePath(QStringLiteral("inbox"))));
    const BrowserArticleNativeMessageHandler handler(store);
    // HTML and text each of the given size: a 7 MiB article is a message of about 14 MiB.
    const QByteArray message = request(state.range(0));
    for (auto _ : state) {
        const auto response = handler.handle(message);
        if (!response.ok)
            state.SkipWithError(response.message.toStdString().c_str());
        state.PauseTiming();
        QDir(store.inboxDirectoryPath()).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * message.size());
}
BENCHMARK(queueArticle)->Arg(20 << 10)->Arg(1 << 20)->Arg(7 << 20)->Unit(benchmark::kMillisecond);

void listInbox(benchmark::State& state)
{
    QTemporaryDir dir;
    const BrowserArticleInboxStore store(QUrl::fromLocalFile(dir.filePath(QStringLiteral("inbox"))));
    const BrowserArticleNativeMessageHandler handler(store);
    const QByteArray message = request(20 << 10);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        handler.handle(message);
    for (auto _ : state) {
        const auto items = store.loadPendingItems();
        if (!items || items->size() != state.range(0))
            state.SkipWithError("listing failed");
    }
}
BENCHMARK(listInbox)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
