// The popover's mini strip over the composed application, real speech into a headless output: during a
// read it draws the player's snapshot (the read's times, its sentence and Playlist steps) and its
// scrubber and steps reach the player's transport; after a restart it shows the Playlist entry the store
// kept. On an X server of its own it also grabs the popover during the read and after the restart for a
// person to look at.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/TrayPopoverHarness.h"
#include "Vevozozu/menu-bar/MenuBarPopoverModel.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class Presenter final : public vz::test::ShowsNothingPresenter {};

// The player's view model needs the GUI application before the fixture's core one would be made.
struct GuiApplicationFirst {
    GuiApplicationFirst() { testing::ensureGuiApplication(); }
};

struct PopoverStripTest : ::testing::Test, GuiApplicationFirst, CompositionFixture {
    PopoverStripTest()
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        live.emplace(makeLiveAppState(std::make_shared<Presenter>(), environment()));
        tray.emplace(loop, *live, QRect(900, 0, 24, 24));
    }
    ~PopoverStripTest() override
    {
        // A read left playing would go on completing its buffers into this loop after the test.
        if (live && live->playback->transport().stopReadNow(false, true, false, false))
            serveUntil([&] { return !state().playback().isPlayingAudio(); }, 10000);
        tray.reset();
        live.reset();
        loop.runUntilIdle();
    }

    AppState& state() { return *live->state; }
    // What the strip draws once the popover's coalesced refresh has run.
    const ReadNowOverlayPresentationState& strip()
    {
        QCoreApplication::processEvents();
        return stripModel().state();
    }
    ReadNowPlayerViewModel& stripModel()
    {
        return *static_cast<ReadNowPlayerViewModel*>(tray->popover->player());
    }

    // The main loop's work, the speech service's replies and the loop's timers in real time.
    bool serveUntil(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        return serveInRealTimeUntil(done, timeoutMilliseconds);
    }

    std::optional<LiveAppState> live;
    std::optional<TrayPopoverHarness> tray;
};

TEST_F(PopoverStripTest, DuringAReadTheStripMovesOffersItsStepsAndScrubsThroughTheTransport)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    // An earlier read in the Playlist, so that the new one has one before it.
    const auto earlier =
        *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("Earlier"), ContentSource::clipboard,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                            {{QUuid::createUuid(), 0, QStringLiteral("An earlier read."), std::nullopt, 2}});
    ASSERT_TRUE(state().services().playlistStore->appendItem(earlier).ok());
    auto loading = spawn(loop, live->playlist->operations().loadSavedPlaylist());
    ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));

    QStringList sentences;
    for (int i = 1; i <= 8; ++i)
        sentences
            << QStringLiteral("Sentence %1 of the read goes on for a good while before it ends.").arg(i);
    auto start = spawn(loop, live->readStart->startReadNow(sentences.join(u' '), ContentSource::clipboard,
                                                           std::nullopt, std::nullopt, std::nullopt,
                                                           ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveUntil([&] { return start.isDone(); }));
    ASSERT_TRUE(serveUntil([&] { return strip().readNowOverlayCurrentMessageDurationSeconds > 0; }))
        << "the strip never showed the read's length";

    const double before = strip().readNowOverlayCurrentMessageElapsedSeconds;
    ASSERT_TRUE(serveUntil([&] { return strip().readNowOverlayCurrentMessageElapsedSeconds > before + 0.2; }))
        << "the strip's scrubber did not move from " << before << " in "
        << strip().readNowOverlayCurrentMessageDurationSeconds << " s; playing "
        << state().playback().isPlayingAudio() << " elapsed text "
        << strip().readNowOverlayCurrentElapsedText.toStdString();
    EXPECT_TRUE(strip().readNowOverlayCanStepToNextSentence);
    EXPECT_TRUE(strip().readNowOverlayCanStepToPreviousQueueItem);

    // The strip's scrubber: grabbing it pauses the read and shows the word nearest to where it is dragged;
    // letting go there moves the read.
    stripModel().scrubBegan();
    EXPECT_TRUE(state().playback().isPlaybackPaused());
    stripModel().scrubChanged(1.5);
    const auto preview = state().playerTransport().overlayScrubPreview();
    ASSERT_TRUE(preview);
    EXPECT_NEAR(preview->currentMessageElapsedSeconds, 1.5, 0.5);
    EXPECT_EQ(strip().readNowOverlayCurrentMessageElapsedSeconds, preview->currentMessageElapsedSeconds);
    stripModel().scrubCommitted(preview->currentMessageElapsedSeconds);
    EXPECT_FALSE(state().playerTransport().overlayScrubPreview());
    ASSERT_TRUE(serveUntil([&] {
        return state().playback().isPlayingAudio() && !state().playback().isPlaybackPaused() &&
               strip().readNowOverlayCurrentMessageElapsedSeconds >= preview->currentMessageElapsedSeconds;
    })) << "the read did not go on from where the strip let go";

    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto& window = tray->togglePopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    serveUntil([] { return false; }, 400);
    const QImage image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(vz::test::treePath(APP_SCREENSHOT_DIR "/app-popover-strip-during-read.png")));
}

// After a restart the Playlist entry the store kept is what the idle players show, wherever its saved
// position lies: the floating player's snapshot and the popover's strip carry its text, never the text of
// a read being prepared, for nothing is.
TEST_F(PopoverStripTest, AfterARestartBothIdlePlayersShowTheSavedEntrysText)
{
    const QString shortText = QStringLiteral("A saved read waits here. It ends here.");
    QStringList sentences;
    for (int i = 1; i <= 12; ++i)
        sentences << QStringLiteral("Sentence %1 of the longer saved read goes on for a while.").arg(i);
    const QString longText = sentences.join(u' ');
    const QUuid entryID = QUuid::createUuid(), segmentID = QUuid::createUuid();
    // Where a read that played to its end leaves the position: the text's end, in its last chunk.
    const auto ended = [&](const QString& text, qint64 lastChunk) {
        return PlaylistPlaybackLocation{entryID, segmentID, text.size(), lastChunk, 3.0, true};
    };
    struct Case {
        const char* name;
        QString text;
        std::optional<PlaylistPlaybackLocation> location;
    } cases[] = {
        {"played to its end", shortText, ended(shortText, 0)},
        {"stopped part way", shortText,
         PlaylistPlaybackLocation{entryID, segmentID, 27, 0, 1.5, std::nullopt}},
        {"never played", shortText, std::nullopt},
        {"a longer one played to its end", longText, ended(longText, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tray.reset();
        live.reset();
        loop.runUntilIdle();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // The run before: the entry and its position in the Playlist's store on disk.
        {
            LiveAppState before = makeLiveAppState(std::make_shared<Presenter>(), environment());
            const auto entry =
                *PlaylistItem::make(entryID, 0, QStringLiteral("Saved"), ContentSource::clipboard,
                                    std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                                    {{segmentID, 0, c.text, std::nullopt, 3}});
            ASSERT_TRUE(before.state->services().playlistStore->appendItem(entry).ok());
            ASSERT_TRUE(before.state->services().playlistStore->saveLocation(c.location).ok());
        }
        loop.runUntilIdle();

        live.emplace(makeLiveAppState(std::make_shared<Presenter>(), environment()));
        tray.emplace(loop, *live, QRect(900, 0, 24, 24));
        const auto operations = makeLiveStartupOperations(*live); // the load runs on it: kept until it ends
        auto loading = spawn(loop, operations->loadSavedPlaylist());
        ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));
        ASSERT_EQ(state().playlist().playlistItems().size(), 1);
        ASSERT_TRUE(state().playerTransport().idleHugeReadingRequest()) << "no idle reading of the entry";
        EXPECT_FALSE(state().playback().isSynthesizing());

        ReadNowOverlayPresentationRequest floating;
        floating.presentation = ReadNowOverlayIdlePresentation::miniStrip;
        // The page of the position: the whole of the short text, the last page of the longer one.
        for (const QString& shown :
             {makeReadNowOverlayPresentationState(live->playback->transport(), floating)
                  .readNowOverlayDisplayedText,
              strip().readNowOverlayDisplayedText}) {
            EXPECT_FALSE(shown.trimmed().isEmpty());
            EXPECT_TRUE(c.text.endsWith(shown)) << shown.toStdString();
            if (c.text == shortText)
                EXPECT_EQ(shown, shortText);
        }

        if (c.text == longText && QGuiApplication::platformName() == "xcb") {
            auto& window = tray->togglePopover();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            serveUntil([] { return false; }, 400);
            QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
            EXPECT_TRUE(window.grabWindow().save(
                vz::test::treePath(APP_SCREENSHOT_DIR "/app-popover-strip-after-restart.png")));
            tray->togglePopover();
        }
    }
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
