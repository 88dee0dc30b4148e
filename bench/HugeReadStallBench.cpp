// The main loop's longest stall around a read of a text of millions of characters, in the application as
// the composition root puts it together over a kestrine process with the test payload (as
// vz_long_read_bench): a read started as a read of the clipboard is, from its start until `seconds` after
// its first sound; then the next run over the same home, from its start on the Playlist that read left
// (the idle reading view built, its saved audio hydrated) for `seconds`. For each it prints the longest
// stall (a 5 ms timer on the main loop that fires late by that much) and every stall over 50 ms with what
// the thread did meanwhile. Then, each over a home of its own, the same text reaching playback as the page
// of a Read URL (the page's load answered at once), as a browser article through the inbox, and as a read
// queued behind a short one that plays, which the timeline reaches when the short one ends: each from its
// start until `seconds` after its first sound. Target: no stall over 50 ms.
//
//   vz_huge_read_stall_bench [seconds] [--characters=2600000] [--cases=clipboard,url,article,queued]

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "bench/LiveAppRig.h"
#include "bench/LoadAverage.h"
#include "browser-bridge/BrowserArticleInboxStore.h"
#include "platform/async/QtExecutor.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

using namespace vz;
using namespace vz::bench;

namespace {

void report(const char* what, const StallMeter& stalls)
{
    std::printf("%s: longest main-loop stall %.1f ms (target 50 ms), %zu stalls over 50 ms\n", what,
                stalls.worst(), stalls.stalls().size());
    for (const auto& stall : stalls.stalls())
        std::printf(
            "  at %.1f s: %.0f ms late, the thread computing %.0f ms and waiting for a processor %.0f ms\n",
            stall.atSeconds, stall.lateMs, stall.computingMs, stall.waitingMs);
}

// Answers every page with the same article at once, as a page of that text would after its load.
class ArticleOfText final : public ReadURLArticleLoading {
public:
    explicit ArticleOfText(QString text) : m_text(std::move(text)) {}
    Task<ReadURLArticleResult> loadArticle(QString address) override
    {
        co_return ReadURLArticle{QUrl(address), QStringLiteral("A long page"), QStringLiteral("example.com"),
                                 m_text};
    }
    void cancelActiveRequest() override {}

private:
    QString m_text;
};

// Serves the loop until the read sounds, then for `seconds`; false (said on stderr) when it does not
// sound within two minutes.
bool soundsThenServe(LiveAppState& live, const char* what, double seconds)
{
    QElapsedTimer started;
    started.start();
    if (!serveUntil([&] { return live.state->playback().isPlayingAudio(); }, 120)) {
        std::fprintf(stderr, "%s did not sound: %s / %s\n", what,
                     qPrintable(live.state->status().playbackStatus()),
                     qPrintable(live.state->status().captureStatus()));
        return false;
    }
    std::printf("%s: first sound after %.2f s\n", what, double(started.elapsed()) / 1000);
    serveFor(seconds);
    return true;
}

// The text as a Read URL page, its load answered at once.
bool readURL(QtExecutor& loop, const QString& text, double seconds)
{
    QTemporaryDir home;
    CompositionEnvironment env = environment(loop, home);
    const auto page = std::make_shared<ArticleOfText>(text);
    env.installDesktopServices = [page](AppStateServices& services) { services.readURLArticleLoader = page; };
    LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), std::move(env));
    serveFor(2);
    StallMeter stalls;
    spawn(loop, live.readActions->actions->readURL(QStringLiteral("https://example.com/long")));
    if (!soundsThenServe(live, "a Read URL page", seconds))
        return false;
    report("the Read URL page", stalls);
    return true;
}

// The text as a browser article, put in the inbox and imported as the extension's article is.
bool readBrowserArticle(QtExecutor& loop, const QString& text, double seconds)
{
    QTemporaryDir home;
    LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
    serveFor(2);
    BrowserArticleInboxEnvelope envelope;
    envelope.sourceBrowser = BrowserArticleSource::zen;
    envelope.article.url = QStringLiteral("https://example.com/article");
    envelope.article.title = QStringLiteral("A long article");
    envelope.article.textContent = text;
    if (const auto written = live.state->services().browserArticleInbox->write(envelope); !written) {
        std::fprintf(stderr, "the inbox refused the article: %s\n", qPrintable(written.error()));
        return false;
    }
    StallMeter stalls;
    spawn(loop, live.readActions->browserArticleImport->importPendingBrowserArticles());
    if (!soundsThenServe(live, "a browser article", seconds))
        return false;
    report("the browser article", stalls);
    return true;
}

// A short read plays; the text is read meanwhile, so it is queued behind it, and the timeline starts it
// when the short one ends.
bool readQueuedBehindAShortOne(QtExecutor& loop, const QString& text, double seconds)
{
    QTemporaryDir home;
    LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
    serveFor(2);
    const QString shortText =
        QStringLiteral("A short read plays first. The long one waits behind it, until this one ends.");
    if (!readUntilItSounds(loop, live, shortText))
        return false;
    StallMeter stalls;
    spawn(loop, live.readStart->startReadNow(text, ContentSource::clipboard, std::nullopt, std::nullopt,
                                             std::nullopt, ReadActionOrigin::menuBar));
    const auto longOnePlays = [&] {
        const auto& items = live.state->queue().queueItems();
        const auto& current = live.state->timeline().currentPlaybackItemID();
        return live.state->playback().isPlayingAudio() && items.size() >= 2 && current &&
               items.back().id == *current;
    };
    QElapsedTimer started;
    started.start();
    if (!serveUntil(longOnePlays, 60)) {
        const auto& items = live.state->queue().queueItems();
        const auto& current = live.state->timeline().currentPlaybackItemID();
        qsizetype at = -1;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (current && items[i].id == *current)
                at = i;
        std::fprintf(stderr, "the queued read did not sound after %.1f s (%lld queue items, at %lld): %s\n",
                     double(started.elapsed()) / 1000, qlonglong(items.size()), qlonglong(at),
                     qPrintable(live.state->status().playbackStatus()));
        serveFor(0.1); // the meter's timer sees the turn that held the loop
        report("the queued read", stalls);
        return false;
    }
    std::printf("a read queued behind a short one: first sound after %.2f s\n",
                double(started.elapsed()) / 1000);
    serveFor(seconds);
    report("the queued read", stalls);
    return true;
}

bool readClipboardThenTheNextRun(QtExecutor& loop, const QString& text, double seconds)
{
    QTemporaryDir home;
    {
        LiveAppState live = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
        // No read before it: the next run's Playlist holds this read alone, so its idle reading view is
        // this read's.
        serveFor(2);

        StallMeter stalls;
        const auto sounded = readUntilItSounds(loop, live, text);
        if (!sounded)
            return false;
        std::printf("a read of %lld characters: first sound after %.2f s\n", qlonglong(text.size()),
                    *sounded);
        serveFor(seconds);
        report("the read", stalls);
        std::printf("the Playlist holds %lld items\n",
                    qlonglong(live.state->playlist().playlistItems().size()));
        live.state->services().readNowPlaybackCoordinator->interruptActiveSession();
        serveFor(2); // the Playlist's cursor is written
    }

    StallMeter stalls;
    LiveAppState next = makeLiveAppState(std::make_shared<Presenter>(), environment(loop, home));
    // As the application's start does: the saved Playlist is loaded, and the idle reading view of its
    // current item follows.
    spawn(loop, next.playlist->operations().loadSavedPlaylist());
    serveFor(seconds);
    std::printf("the next run: %lld Playlist items; %s\n",
                qlonglong(next.state->playlist().playlistItems().size()),
                qPrintable(next.state->status().interactionStatus()));
    report("the next run's start", stalls);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double seconds = 20;
    qsizetype characters = 2'600'000;
    QList<QByteArray> cases{"clipboard", "url", "article", "queued"};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--characters="))
            characters = std::max<qsizetype>(1000, arg.mid(13).toLongLong());
        else if (arg.startsWith("--cases="))
            cases = arg.mid(8).split(',');
        else
            seconds = std::max(1.0, arg.toDouble());
    }
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "vz_huge_read_stall_bench";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv); // the mini strip measures its pages with the application's font
    speakWithTheTestPayload();
    std::printf("load average %s\n", loadAverage().constData());

    QtExecutor loop;
    const QString text = textOfSize(characters);
    if (cases.contains("clipboard") && !readClipboardThenTheNextRun(loop, text, seconds))
        return 1;
    if (cases.contains("url") && !readURL(loop, text, seconds))
        return 1;
    if (cases.contains("article") && !readBrowserArticle(loop, text, seconds))
        return 1;
    if (cases.contains("queued") && !readQueuedBehindAShortOne(loop, text, seconds))
        return 1;
    return 0;
}
