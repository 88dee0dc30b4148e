// The large view as the program composes it, on the X server of this program: the real player's window
// with the reader and the side panes of the composition. The side pane opens at its minimum beside a
// reader that keeps its room, its divider drags wider and the width is kept for the next pane (switching
// panes keeps the divider), and the Playlist and statistics panes close from their own buttons. The reader
// switches to the comparison of the captured and the final text, and a click on the final text moves the
// read. A read started after another shows its own text whole, and the statistics pane shows the time a
// read played while it stays open. The player's steps and scrubs bring the reader back to the playing
// passage, and the Playlist pane reveals its row once per opening.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/LiveReadingWindowViews.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/ComposedViewTestSupport.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-views/HugeReadingSidePaneSplit.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/reading-workspace/HugeReadingTextViewModel.h"
#include "Vevozozu/reading-workspace/InteractiveTextView.h"
#include "Vevozozu/statistics/window/PlaybackStatisticsViewModel.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickLayoutChecks.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct ReadingWindowLiveTest : ::testing::Test, GuiApplicationFirst, CompositionFixture {
    ReadingWindowLiveTest()
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        CompositionEnvironment composed = environment();
        composed.installDesktopServices = [this](AppStateServices& services) {
            player = installReadNowOverlayPresenter(services, loop, standard, views.engine(),
                                                    views.colorScheme(), views.compositing());
        };
        live.emplace(makeLiveAppState(std::make_shared<QuietConflictPresenter>(), std::move(composed)));
        player->useTransport(live->playback->transport(), live->playback->scrubbing(),
                             live->playback->sentenceSteps());
        player->attach(*live->state);
        player->usePanelView(makeReadNowOverlayRootView(liveReadingWindowViews(*live, *standard, QString())));
    }
    ~ReadingWindowLiveTest() override
    {
        if (player)
            player->dismiss();
        // A read left playing would go on completing its buffers into this loop after the test.
        if (live && live->playback->transport().stopReadNow(false, true, false, false))
            serveInRealTimeUntil([&] { return !state().playback().isPlayingAudio(); }, 10000);
        serveUntil([] { return false; }, 50);
        live.reset();
        // The player's panes hold the speech service: it goes with them, while the loop it posts to
        // is still there.
        player.reset();
        loop.runUntilIdle();
    }

    AppState& state() { return *live->state; }
    HugeReadingSession& session() { return player->presenter().chromeState().hugeReadingSession(); }
    QQuickWindow* window() { return player->panel() ? player->panel()->window() : nullptr; }
    QQuickItem* item(const char* name)
    {
        return player->panel() ? findItem(player->panel()->contentItem(), QLatin1String(name)) : nullptr;
    }
    bool shown(const char* name)
    {
        QQuickItem* found = item(name);
        return found && found->isVisible() && found->width() > 0;
    }
    void click(QQuickItem* target, QPointF at = {-1, -1})
    {
        ASSERT_TRUE(target);
        if (at.x() < 0)
            at = {target->width() / 2, target->height() / 2};
        QTest::mouseClick(window(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }
    void showLargeView(std::optional<HugeReadingSidePane> pane)
    {
        player->showPlayer(state(), pane);
        ASSERT_TRUE(serveInRealTimeUntil([&] { return window() && window()->isExposed(); }, 10000));
        ASSERT_TRUE(serveInRealTimeUntil(
            [&] { return player->panel()->model().presentation() == QLatin1String("hugeReading"); }, 10000));
        serveInRealTimeUntil([] { return false; }, 400); // the size change animates
    }
    // Whether the Playlist pane showed beside the reader.
    bool showLargeViewWithPlaylist()
    {
        showLargeView(HugeReadingSidePane::playlist);
        return serveInRealTimeUntil([&] { return shown("playlistWindowView"); }, 10000);
    }
    void shoot(const char* name)
    {
        QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
        EXPECT_TRUE(window()->grabWindow().save(
            vz::test::treePath(APP_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
    }
    // Once the last change has painted.
    void shootSettled(const char* name)
    {
        serveInRealTimeUntil([] { return false; }, 300);
        shoot(name);
    }

    ApplicationViews views;
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player;
    std::optional<LiveAppState> live;
};

TEST_F(ReadingWindowLiveTest, TheSidePaneOpensAtItsMinimumDragsWiderAndKeepsItsWidth)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(showLargeViewWithPlaylist()) << "the Playlist pane did not show";
    QQuickItem* pane = item("readNowHugeReadingSidePane");
    QQuickItem* reader = item("readNowHugeReadingGettingStarted");
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->width(), hugeReadingSidePane::minimumWidth) << "nothing stored yet";
    ASSERT_TRUE(reader);
    EXPECT_GE(reader->width(), hugeReadingSidePane::readerKeptWidth) << "the window gives both their room";
    EXPECT_FALSE(shown("hugeReadingSidePaneTitle")) << "the Playlist carries its own title";
    EXPECT_TRUE(shown("playlistCloseButton"));
    EXPECT_TRUE(shown("readNowHugeReadingTitle"));
    shoot("reading-window-side-pane-minimum");

    // A drag 150 points to the left widens the pane by as much, written once the button is let go.
    QQuickItem* grip = item("readNowHugeReadingSidePaneGrip");
    ASSERT_TRUE(grip);
    const QPoint from = grip->mapToScene({grip->width() / 2, grip->height() / 2}).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(window(), from - QPoint(15 * step, 0));
        serveInRealTimeUntil([] { return false; }, 10);
    }
    EXPECT_FALSE(standard->contains(hugeReadingSidePane::widthKey)) << "nothing written while dragging";
    QTest::mouseRelease(window(), Qt::LeftButton, {}, from - QPoint(150, 0));
    serveInRealTimeUntil([] { return false; }, 100);
    EXPECT_NEAR(pane->width(), 870, 1);
    ASSERT_TRUE(standard->doubleValue(hugeReadingSidePane::widthKey));
    EXPECT_NEAR(*standard->doubleValue(hugeReadingSidePane::widthKey), 870, 1);

    // A narrower window takes the room from the reader down to its 380 points, then from the pane down to
    // its minimum, then, with the reader at 320, from the pane again; wider again, the pane has its kept
    // width back.
    const QSize size = window()->size();
    const auto paneWidthAt = [&](QSize at, double expected) {
        window()->resize(at);
        return serveInRealTimeUntil([&] { return std::abs(pane->width() - expected) < 1; }, 5000);
    };
    // Without a compositor the surface fills the window: 24 points of margin each side, 8 either side of
    // the divider, the divider and the reader's 380.
    EXPECT_TRUE(paneWidthAt({1200, size.height()}, 1200 - 48 - 16 - 1 - 380)) << pane->width();
    EXPECT_TRUE(
        paneWidthAt({1000, size.height()}, 1000 - 48 - 16 - 1 - hugeReadingSidePane::readerMinimumWidth))
        << pane->width();
    EXPECT_TRUE(paneWidthAt(size, 870)) << pane->width();
    EXPECT_NEAR(*standard->doubleValue(hugeReadingSidePane::widthKey), 870, 1) << "resizing writes nothing";

    // The Playlist's own close button closes the pane; the next pane opens at the kept width.
    click(item("playlistCloseButton"));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return !session().selectedSidePane(); }, 5000));
    EXPECT_FALSE(item("hugeReadingSidePane"));
    standard->setDouble(hugeReadingSidePane::widthKey, 900); // as a restart would read it
    session().showSidePane(HugeReadingSidePane::playbackStatistics);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("playbackStatisticsView"); }, 10000));
    EXPECT_NEAR(item("readNowHugeReadingSidePane")->width(), 900, 0.5);
    EXPECT_TRUE(shown("playbackStatisticsTitle"));
    EXPECT_FALSE(shown("hugeReadingSidePaneTitle")) << "one title, the statistics' own";
    shoot("reading-window-statistics-pane");
    // Another pane in the open split keeps the divider where it is.
    standard->setDouble(hugeReadingSidePane::widthKey, 760);
    session().showSidePane(HugeReadingSidePane::experiments);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("experimentsPane"); }, 10000));
    EXPECT_NEAR(item("readNowHugeReadingSidePane")->width(), 900, 0.5);
    serveInRealTimeUntil([] { return false; }, 200);
    shoot("reading-window-experiments-pane");
    session().showSidePane(HugeReadingSidePane::playbackStatistics);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("closePlaybackStatisticsButton"); }, 10000));
    click(item("closePlaybackStatisticsButton"));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return !session().selectedSidePane(); }, 5000));
}

// A read that starts after another ended, with the large view open, shows its whole text: every one of
// its lines is drawn and nothing of the longer read before it is left below them.
TEST_F(ReadingWindowLiveTest, ASecondReadShowsItsWholeTextWithNothingOfTheFirstLeft)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    const auto read = [&](const QString& text) {
        auto start =
            spawn(loop, live->readStart->startReadNow(text, ContentSource::clipboard, std::nullopt,
                                                      std::nullopt, std::nullopt, ReadActionOrigin::menuBar));
        return serveInRealTimeUntil([&] { return start.isDone(); });
    };
    const auto textView = [&] { return qobject_cast<InteractiveTextView*>(item("hugeReadingTextView")); };
    const auto shows = [&](const QString& text) {
        InteractiveTextView* view = textView();
        return view && view->isVisible() && view->source() && view->source()->content().text == text;
    };
    const QString first = QStringLiteral("Alpha.\nBravo.\nCharlie.\nDelta.\nEcho.\nFoxtrot.");
    ASSERT_TRUE(read(first));
    showLargeView(std::nullopt);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shows(first); }, 20000)) << "the first read never showed";
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] { return !state().playback().isPlayingAudio() && !state().playback().isSynthesizing(); }, 30000))
        << "the first read did not end";

    const QString second = QStringLiteral("Zulu starts the second read on a line that runs on for a while.\n"
                                          "Yankee follows it.\nXray ends it.");
    ASSERT_TRUE(read(second));
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] {
            InteractiveTextView* view = textView();
            return shows(second) && view->liveHighlightStateStore().appliedState().activeChunkID;
        },
        20000))
        << "the second read never played in the large view";
    shootSettled("reading-window-second-read");

    InteractiveTextView* view = textView();
    const QImage shown = window()->grabWindow();
    const qreal scale = shown.devicePixelRatio();
    const QPointF origin = view->mapToScene({0, 0});
    const QColor background = shown.pixelColor((origin * scale).toPoint() + QPoint(2, 2));
    // Whether the band of the view between these content heights holds any drawn text.
    const auto inked = [&](qreal top, qreal bottom) {
        const qreal left = origin.x() + view->decorations().leftInset(),
                    right = origin.x() + view->width() - 24;
        for (qreal y = std::max<qreal>(top - view->contentY(), 0); y < bottom - view->contentY(); y += 1)
            for (qreal x = left; x < right; x += 1) {
                const QColor c = shown.pixelColor((QPointF(x, origin.y() + y) * scale).toPoint());
                if (std::abs(c.lightness() - background.lightness()) > 80)
                    return true;
            }
        return false;
    };
    qint64 at = 0;
    qreal bottom = 0;
    for (const QString& line : second.split(u'\n')) {
        const QRectF rect = view->rangeRect({at, line.size()});
        EXPECT_TRUE(inked(rect.top(), rect.bottom())) << "no text drawn for \"" << line.toStdString() << '"';
        bottom = rect.bottom();
        at += line.size() + 1;
    }
    EXPECT_FALSE(inked(bottom + 4, bottom + 6 * view->lineStep())) << "the first read is left below";
}

// The player's own moves of a read (a sentence step, a committed scrub) bring the reader back to the
// playing passage however the user left it: scrolled away, looking for a word or in the captured text.
// It follows the read from there on.
TEST_F(ReadingWindowLiveTest, ThePlayersMovesBringTheReaderBackToThePlayingPassage)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    state().textInspection().setTextInspectionFollowPlaybackEnabled(true);
    QStringList sentences;
    for (const char* name :
         {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India", "Juliet"})
        sentences << QStringLiteral("%1 walked along the river for a long while before the evening came.")
                         .arg(QLatin1String(name));
    const QString text = sentences.join(u' ');
    auto start = spawn(loop, live->readStart->startReadNow(text, ContentSource::clipboard, text, std::nullopt,
                                                           std::nullopt, ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return start.isDone(); }));
    showLargeView(std::nullopt);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("hugeReadingReader"); }, 20000)) << "no reader";
    auto* reader = qobject_cast<HugeReadingTextViewModel*>(
        item("hugeReadingReader")->property("reader").value<QObject*>());
    ASSERT_TRUE(reader);
    HugeReadingLiveTextContent& live = *reader->text();
    ASSERT_TRUE(serveInRealTimeUntil([&] { return live.content().activeChunkID.has_value(); }, 30000))
        << "the read never played";
    ReadNowPlayerViewModel& player = this->player->panel()->model();

    const struct {
        const char* name;
        std::function<void()> leave;
        std::function<void()> move;
    } cases[] = {
        {"scrolled away, then the next sentence", [&] { live.userNavigation(); },
         [&] { player.stepSentence(1); }},
        {"a word looked for, then a scrub", [&] { reader->setSearchQuery(QStringLiteral("evening")); },
         [&] {
             player.scrubBegan();
             player.scrubCommitted(1.0);
         }},
        {"the captured text, then the previous sentence",
         [&] { reader->setMode(QStringLiteral("original")); }, [&] { player.stepSentence(-1); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        row.leave();
        ASSERT_FALSE(session().followsPlayback(true)) << "the reader did not leave the playing passage";
        ASSERT_FALSE(reader->followPlaybackToggleValue());
        const qint64 returns = session().returnRequest();
        row.move();
        EXPECT_FALSE(session().isBrowsing());
        EXPECT_FALSE(session().pendingPlaybackNavigationTarget());
        EXPECT_EQ(session().mode(), TextInspectionMode::current);
        EXPECT_GT(session().returnRequest(), returns)
            << "the reader was not asked back to the playing passage";
        EXPECT_TRUE(reader->followPlaybackToggleValue());
        EXPECT_TRUE(live.content().followPlaybackEnabled) << "the text does not follow the read";
    }
    shootSettled("reading-window-back-to-playback");
}

// The Playlist pane reveals its current row once per opening: shown again it asks for nothing more, and
// another pane that takes its place before a pending open completes leaves nothing waiting.
TEST_F(ReadingWindowLiveTest, ThePlaylistRevealsItsRowOncePerOpeningAndAnotherPaneEndsTheWait)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(showLargeViewWithPlaylist());
    ASSERT_TRUE(serveInRealTimeUntil([&] { return !session().hasPendingPlaylistReveal(); }, 10000))
        << "the pane never took its reveal";
    const qint64 version = session().playlistRevealRequestVersion();
    player->showPlayer(state(), HugeReadingSidePane::playlist);
    serveInRealTimeUntil([] { return false; }, 100);
    EXPECT_EQ(session().playlistRevealRequestVersion(), version);
    EXPECT_FALSE(session().hasPendingPlaylistReveal());

    // An open that still waits for the window to grow (as one from the mini strip does) ends when the
    // statistics pane takes its place: nothing is left waiting for the Playlist.
    session().beginPlaylistOpen();
    player->showPlayer(state(), HugeReadingSidePane::playbackStatistics);
    EXPECT_EQ(session().selectedSidePane(), HugeReadingSidePane::playbackStatistics);
    EXPECT_FALSE(session().awaitsPlaylistOpenCompletion());
    EXPECT_FALSE(session().hasPendingPlaylistReveal());
}

// The statistics pane stays open through a read: the played time the read records shows in it without
// the pane being opened again.
TEST_F(ReadingWindowLiveTest, TheOpenStatisticsPaneShowsThePlayedTimeAReadRecords)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    showLargeView(HugeReadingSidePane::playbackStatistics);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("playbackStatisticsView"); }, 10000));
    auto* pane = qobject_cast<PlaybackStatisticsViewModel*>(
        item("playbackStatisticsView")->property("statistics").value<QObject*>());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(
        serveInRealTimeUntil([&] { return pane->contentState() == QLatin1String("summary"); }, 10000));
    ASSERT_TRUE(pane->isEmpty()) << "nothing played yet";

    auto start = spawn(loop, live->readStart->startReadNow(
                                 QStringLiteral("Alpha plays. Bravo plays too."), ContentSource::clipboard,
                                 std::nullopt, std::nullopt, std::nullopt, ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return start.isDone(); }));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return state().playback().isPlayingAudio(); }, 20000));
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] { return !state().playback().isPlayingAudio() && !state().playback().isSynthesizing(); }, 30000))
        << "the read did not end";
    EXPECT_TRUE(serveInRealTimeUntil([&] { return !pane->isEmpty(); }, 10000))
        << "the pane still shows " << pane->emptyTitle().toStdString();
    EXPECT_EQ(pane->voicesCountText(), QStringLiteral("1"));
    EXPECT_TRUE(shown("playbackStatisticsView")) << "the same pane, never reopened";
    shootSettled("reading-window-statistics-after-read");
}

// At the sizes a tiling desktop gives the large view, the Playlist open: at half a screen the reader keeps
// its 320 points beside a narrower pane; in a narrower tile the pane waits for room and the reader has the
// width; the Playlist is back once the window is wider. Pictures of both for a person to look at.
TEST_F(ReadingWindowLiveTest, InATilingDesktopsHalfOrTileThePlaylistLeavesTheReaderItsMinimum)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(showLargeViewWithPlaylist());
    QQuickItem* pane = item("readNowHugeReadingSidePane");
    QQuickItem* reader = item("readNowHugeReadingGettingStarted");
    ASSERT_TRUE(pane && reader);
    const QSize size = window()->size();
    struct Row {
        const char* name;
        int width;
        bool paneShown;
    };
    for (const Row& row : {Row{"half-screen", 720, true}, Row{"tile", 636, false}, Row{"narrow", 480, false},
                           Row{"wide", 1440, true}}) {
        SCOPED_TRACE(row.name);
        window()->resize(row.width, 860);
        ASSERT_TRUE(serveInRealTimeUntil(
            [&] { return window()->width() == row.width && pane->isVisible() == row.paneShown; }, 5000))
            << pane->isVisible() << " at " << window()->width();
        serveInRealTimeUntil([] { return false; }, 100);
        // The voice toolbar ends before the Panels button beside it.
        QQuickItem* toolbar = item("readVoiceToolbarButtons");
        QQuickItem* panels = item("hugeReadingPanelsControlLabel");
        ASSERT_TRUE(toolbar && panels);
        EXPECT_LE(toolbar->mapToScene(QPointF(toolbar->width(), 0)).x(),
                  panels->mapToScene(QPointF(0, 0)).x());
        EXPECT_GE(reader->width(), hugeReadingSidePane::readerMinimumWidth);
        const QRectF readerFrame = reader->mapRectToScene(QRectF(0, 0, reader->width(), reader->height()));
        EXPECT_GE(readerFrame.left(), 0);
        const QStringList cut = vz::testing::itemsOutside(*reader, readerFrame);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        if (row.paneShown) {
            const QRectF paneFrame = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
            EXPECT_GE(paneFrame.left(), readerFrame.right()) << "the pane lies beside the reader";
            EXPECT_LE(paneFrame.right(), window()->width());
        }
        if (row.width < 1000)
            shoot(QStringLiteral("reading-window-playlist-%1")
                      .arg(QLatin1String(row.name))
                      .toLatin1()
                      .constData());
    }
    window()->resize(size);
}

TEST_F(ReadingWindowLiveTest, TheReaderComparesTheCapturedTextWithTheFinalTextAndAClickMovesTheRead)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    QStringList captured, prepared;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"}) {
        captured << QStringLiteral("%1 paid $5 for a ticket & went on for a while before it ended.")
                        .arg(QLatin1String(name));
        prepared << QStringLiteral(
                        "%1 paid five dollars for a ticket and went on for a while before it ended.")
                        .arg(QLatin1String(name));
    }
    state().textInspection().setTextInspectionFollowPlaybackEnabled(true);
    auto start = spawn(loop, live->readStart->startReadNow(prepared.join(u' '), ContentSource::clipboard,
                                                           captured.join(u' '), std::nullopt, std::nullopt,
                                                           ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return start.isDone(); }));
    showLargeView(std::nullopt);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("hugeReadingReader"); }, 20000)) << "no reader";
    auto* reader = qobject_cast<HugeReadingTextViewModel*>(
        item("hugeReadingReader")->property("reader").value<QObject*>());
    ASSERT_TRUE(reader);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return reader->hasOriginalChanges(); }, 20000))
        << "the read kept no original text";

    // From the reading options menu, as a user does.
    click(item("hugeReadingOptionsButton"));
    QQuickItem* compare = nullptr;
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] {
            compare = findItem(window()->contentItem(), QStringLiteral("hugeReadingCompareItem"));
            return compare && compare->isVisible() && compare->height() > 0;
        },
        5000))
        << "no Compare with original in the menu";
    serveInRealTimeUntil([] { return false; }, 300); // the menu's opening transition
    click(compare);
    ASSERT_TRUE(serveInRealTimeUntil([&] { return shown("textInspectionCurrentPaneText"); }, 5000))
        << "no comparison";
    TextInspectionPanel* panel = reader->comparison();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(shown("textInspectionOriginalPaneText"));
    EXPECT_FALSE(shown("hugeReadingTextView"));
    EXPECT_TRUE(panel->textsDiffer());
    EXPECT_EQ(panel->original()->content().text, captured.join(u' '));
    EXPECT_EQ(panel->current()->content().text, prepared.join(u' '));
    EXPECT_FALSE(panel->original()->content().diffHighlightRanges.isEmpty());
    EXPECT_FALSE(panel->current()->content().diffHighlightRanges.isEmpty());
    ASSERT_TRUE(serveInRealTimeUntil([&] { return panel->current()->content().activeChunkID.has_value(); }))
        << "the playing passage is not marked over the final text";
    // The comparison has no live text of its own: Follow playback shows the preference, and ticking it
    // stays in the comparison.
    EXPECT_FALSE(reader->text()->hasActivePlaybackChunk());
    EXPECT_TRUE(reader->followPlaybackToggleValue());
    reader->setFollowPlayback(true);
    EXPECT_EQ(reader->mode(), QStringLiteral("sideBySide"));
    EXPECT_TRUE(shown("textInspectionCurrentPaneText"));
    serveInRealTimeUntil([] { return false; }, 200);
    shoot("reading-window-comparison");

    // A click on the seventh sentence of the final text plays from there.
    auto* finalText = qobject_cast<InteractiveTextView*>(item("textInspectionCurrentPaneText"));
    ASSERT_TRUE(finalText);
    const InteractiveTextContent& content = panel->current()->content();
    const qint64 seventh = content.text.indexOf(QStringLiteral("Golf paid"));
    const auto later =
        std::find_if(content.chunkSpans.cbegin(), content.chunkSpans.cend(),
                     [&](const TextInspectionChunkSpan& span) { return span.range.contains(seventh); });
    ASSERT_NE(later, content.chunkSpans.cend());
    const TextInspectionChunkID target = later->id();
    ASSERT_NE(std::optional(target), content.activeChunkID) << "the seventh sentence plays already";
    finalText->setContentY(finalText->rangeRect({seventh, 4}).top() - 40);
    const QRectF at = finalText->rangeRect({seventh, 4});
    click(finalText, {at.left() + 4, at.center().y() - finalText->contentY()});
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] { return reader->text()->content().activeChunkID == std::optional(target); }, 30000))
        << "the read did not go on from the clicked passage";
    EXPECT_EQ(reader->mode(), QStringLiteral("current")) << "following playback returns to the final text";
}

} // namespace
} // namespace vz::test
