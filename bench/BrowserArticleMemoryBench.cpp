// The memory that browser articles of 16 MiB (the largest the browser inbox takes) cost the application as
// the composition root puts it together over a kestrine process with the test payload: `count` articles
// put in the browser inbox one after another, each imported and read as the extension's article is, then
// the next run over the same home, opening the Playlist they left as the start does. For each stretch it
// prints the peak resident memory (VmHWM, restarted before it) and what stays resident at its end, both
// as growth over the figure before it, in MiB. Target: both under 1 GB whatever the count.
//
//   vz_browser_article_memory_bench [--count=40] [--seconds=3] [--exit-after-imports]
//
// --exit-after-imports ends the process right after the imports' figures, nothing torn down, so that a
// heap profiler lists what the imports left as what was never freed.

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "bench/LiveAppRig.h"
#include "bench/LoadAverage.h"
#include "browser-bridge/BrowserArticleInboxStore.h"
#include "browser-bridge/NativeMessagingCodec.h"
#include "platform/async/QtExecutor.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vz;
using namespace vz::bench;

namespace {

double mib(std::optional<quint64> bytes)
{
    return double(bytes.value_or(0)) / (1024 * 1024);
}

// Resident memory now; the peak restarts from it.
double startMeasuring()
{
    const ProcessFacts facts;
    (void)facts.restartPeakResidentMemory();
    return mib(facts.residentMemoryBytes());
}

void report(const char* what, double before)
{
    const ProcessFacts facts;
    const double peak = mib(facts.peakResidentMemoryBytes()) - before;
    const double held = mib(facts.residentMemoryBytes()) - before;
    std::printf("%s: peak +%.0f MiB, held +%.0f MiB (target under 1024 MiB each)\n", what, peak, held);
}

// An article whose envelope comes to the inbox's largest file: prose, different for each article.
BrowserArticleInboxEnvelope envelope(int index)
{
    static const QString prose = textOfSize(1 << 20);
    const qsizetype characters = NativeMessagingCodec::maximumPayloadSize - 4096;
    BrowserArticleInboxEnvelope e;
    e.sourceBrowser = BrowserArticleSource::zen;
    e.article.url = QStringLiteral("https://example.com/article/%1").arg(index);
    e.article.title = QStringLiteral("Article %1").arg(index);
    QString text;
    text.reserve(characters);
    text += QStringLiteral("Article %1 begins. ").arg(index);
    while (text.size() < characters)
        text += prose;
    text.truncate(characters);
    e.article.textContent = std::move(text);
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    (void)ProcessFacts::mapLargeBlocksOnTheirOwn(); // as the application's main does
    int count = 40;
    double seconds = 3;
    bool exitsAfterImports = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--count="))
            count = std::max(1, arg.mid(8).toInt());
        else if (arg.startsWith("--seconds="))
            seconds = std::max(0.5, arg.mid(10).toDouble());
        else if (arg == "--exit-after-imports")
            exitsAfterImports = true;
    }
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "vz_browser_article_memory_bench";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    speakWithTheTestPayload();
    std::printf("load average %s\n", loadAverage().constData());

    QTemporaryDir home;
    QtExecutor loop;
    {
        LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
        serveFor(2);
        const BrowserArticleInboxStore& inbox = *live.state->services().browserArticleInbox;
        const double before = startMeasuring();
        for (int i = 0; i < count; ++i) {
            if (const auto written = inbox.write(envelope(i)); !written) {
                std::fprintf(stderr, "the inbox refused an article: %s\n", qPrintable(written.error()));
                return 1;
            }
            spawn(loop, live.readActions->browserArticleImport->importPendingBrowserArticles());
            const qsizetype want = i + 1;
            if (!serveUntil([&] { return live.state->playlist().playlistItems().size() >= want; }, 120)) {
                std::fprintf(stderr, "article %d did not enter the Playlist: %s / %s\n", i,
                             qPrintable(live.state->status().captureStatus()),
                             qPrintable(live.state->status().playbackStatus()));
                return 1;
            }
        }
        serveFor(seconds);
        std::printf("the Playlist holds %lld items; %s\n",
                    qlonglong(live.state->playlist().playlistItems().size()),
                    qPrintable(live.state->status().playbackStatus()));
        report("the imports", before);
        if (exitsAfterImports)
            std::_Exit(0);
        live.state->services().readNowPlaybackCoordinator->interruptActiveSession();
        serveFor(2); // the Playlist's cursor is written
    }

    const double before = startMeasuring();
    LiveAppState next = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
    auto loading = spawn(loop, next.playlist->operations().loadSavedPlaylist());
    if (!serveUntil([&] { return loading.isDone(); }, 120)) {
        std::fprintf(stderr, "the next run's Playlist did not load: %s\n",
                     qPrintable(next.state->status().playbackStatus()));
        return 1;
    }
    serveFor(seconds); // the idle reading view of the current item follows
    std::printf("the next run: %lld Playlist items\n",
                qlonglong(next.state->playlist().playlistItems().size()));
    report("the next run's start", before);
    return 0;
}
