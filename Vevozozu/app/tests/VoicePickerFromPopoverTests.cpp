// The voice picker as a person reaches it, over the state composed as the program composes it with the
// Kokoro voice installed: the tray's popover opened, its voice selector clicked, "Choose a Voice" shown
// from the shell's own windows, a voice picked there, and the selector naming it with its speed. While a
// read plays the same click shows the lock notice instead. The large view's voice toolbar, as the program
// puts it into the player's title row, opens the same picker. On a private X server.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/ComposedViewTestSupport.h"
#include "Vevozozu/app/tests/OwnXServerMain.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/voice-picker/ReadVoiceToolbarPane.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Stands in as the presenter handed to makeLiveAppState; it adds nothing to its base, so these
// tests watch the player, popover and picker instead.
class QuietPresenter final : public vz::test::ShowsNothingPresenter {};

// Composes the live state around one QtShellPlatform, so popover, picker and lock notice come from
// the same shell. SetUp wires the pieces in dependency order and TearDown takes them apart
// explicitly. Both test paths, the popover's selector and the large view's toolbar, end at the
// same unifiedVoicePickerPresenter.
struct VoicePickerFromPopoverTest : ::testing::Test, CompositionFixture {
    void SetUp() override
    {
        // A skip returns from SetUp, yet TearDown still runs; live and player are then empty,
        // which is why TearDown tests both before using them.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        CompositionEnvironment composed = environment();
        // Wraps the platform's own factory to keep a plain pointer to the picker window. Ownership
        // moves on with the returned windowing, so pickerWindow must not be used once the composed
        // state is gone. The cast is unchecked and relies on the platform making a
        // UnifiedVoicePickerQtWindow.
        composed.makeVoicePickerWindowing = [this](std::shared_ptr<VoicePreviews> previews) {
            auto windowing = platform->makeVoicePickerWindowing(std::move(previews));
            pickerWindow = static_cast<UnifiedVoicePickerQtWindow*>(windowing.get());
            return windowing;
        };
        // The player as the program installs it, its large view with the voice toolbar.
        composed.installDesktopServices = [this](AppStateServices& services) {
            // The player is created by this callback while the state is composed, so the pointer
            // is set before SetUp goes on to give it a transport.
            player = installReadNowOverlayPresenter(services, loop, standard, views.engine(),
                                                    views.colorScheme(), views.compositing());
        };
        // Both callbacks must be in place by now, because composed is moved from here. What
        // follows needs live: the platform takes its services and read actions from it, then the
        // player its transport and state.
        live.emplace(makeLiveAppState(std::make_shared<QuietPresenter>(), std::move(composed)));
        platform->useServices(desktopShellServices(*live));
        platform->menuBarReadActions = liveMenuBarReadActions(*live);
        platform->configureStatusItem(*live->state, {});
        player->useTransport(live->playback->transport(), live->playback->scrubbing(),
                             live->playback->sentenceSteps());
        player->attach(*live->state);
        ReadNowOverlayRootViewOptions panes;
        // The toolbar gets the presenter held in the state's services, the one the tests query and
        // dismiss, so its picker is the one the popover's selector opens.
        panes.voiceToolbar = readVoiceToolbarPane(
            *live->state, live->state->services().unifiedVoicePickerPresenter,
            live->state->services().ttsService, liveWarmIdleWorker(*live), live->voicePreviews);
        player->usePanelView(makeReadNowOverlayRootView(std::move(panes)));
    }
    void TearDown() override
    {
        // Closes the picker while its presenter and the state still exist.
        if (live)
            live->state->services().unifiedVoicePickerPresenter->dismiss(false);
        // The condition never holds, so this serves events for the whole limit of 50, letting the
        // dismissal finish before the next step.
        serveUntil([] { return false; }, 50);
        if (player)
            player->dismiss();
        serveUntil([] { return false; }, 50);
        // The platform holds services and read actions drawn from live, so it goes first. Left to
        // member destruction the order would be reversed, as live is declared after platform. The
        // loop is then drained of work still queued.
        platform.reset();
        live.reset();
        loop.runUntilIdle();
    }
    AppState& state() { return *live->state; }

    // The popover under a tray icon at the top of the screen, and its voice selector.
    QQuickItem* openPopoverSelector()
    {
        // This is a toggle: called with the popover already open it would close it, so callers
        // check first or call it once from the closed state.
        platform->statusItemController()->togglePopover(QRect(700, 0, 24, 24));
        QQuickItem* selector = nullptr;
        // The item is looked up again on every pass, and must have a width and an exposed window,
        // since a click needs a laid-out target on screen. If the wait runs out, the last lookup
        // is returned, null when nothing was found.
        serveUntil([&] {
            selector = findShown(QStringLiteral("menuBarVoiceSelector"));
            return selector && selector->width() > 0 && QTest::qWaitForWindowExposed(selector->window(), 10);
        });
        return selector;
    }
    QString selectorText(const char* name)
    {
        // A missing item gives an empty string, not a failure, so the call can be polled while the
        // popover is still building its views.
        QQuickItem* item = findShown(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }

    ApplicationViews views;
    std::unique_ptr<QtShellPlatform> platform = std::make_unique<QtShellPlatform>(views);
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player;
    std::optional<LiveAppState> live;
    // Not owned; null until the picker's windowing has been made.
    UnifiedVoicePickerQtWindow* pickerWindow = nullptr;
};

TEST_F(VoicePickerFromPopoverTest, TheSelectorOpensThePickerAndAPickedVoiceIsNamedWithItsSpeed)
{
    // Emma can be picked only with the real engine speaking, so the test stops here when the test
    // tones stand in.
    ASSERT_FALSE(state().engines().speaksWithTestModel());
    const QString before = state().voices().selectedVoiceID();
    // Two forms of the voice's name are in play: the row's object name carries this
    // engine-qualified key, while selectedVoiceID holds the bare "bf_emma".
    const QString emma = engineVoiceKey(EngineIdentifier::tindrel, QStringLiteral("bf_emma"));
    // Without a different voice at the start, the later check for "bf_emma" would pass even if the
    // click did nothing.
    ASSERT_NE(before, QStringLiteral("bf_emma"));

    QQuickItem* selector = openPopoverSelector();
    ASSERT_TRUE(selector) << "the popover showed no voice selector";
    click(selector);

    UnifiedVoicePickerQtWindow* window = pickerWindow;
    ASSERT_TRUE(window) << "the composition root made no picker window";
    ASSERT_TRUE(serveUntil([&] { return window->popup().isShown(); })) << "no picker from the selector";
    QQuickWindow* picker = window->popup().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    EXPECT_EQ(picker->objectName(), unifiedVoicePickerIdentifier);
    EXPECT_TRUE(state().services().unifiedVoicePickerPresenter->isPresented());
    // Saving an image does not create missing directories.
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    EXPECT_TRUE(picker->grabWindow().save(
        vz::test::treePath(APP_SCREENSHOT_DIR "/app-voice-picker-from-popover.png")));

    QQuickItem* row = nullptr;
    // Rows may appear after the popup does, so the row is sought afresh each pass and accepted
    // once it has a height to click.
    ASSERT_TRUE(serveUntil([&] {
        row = findItem(window->popup().contentItem(), QStringLiteral("voicePickerRow.") + emma);
        return row && row->height() > 0;
    })) << "the picker lists no Emma";
    // Searching beneath Emma's row keeps the match to her button, whatever other rows hold.
    QQuickItem* select = findItem(row, QStringLiteral("voicePickerRowSelect"));
    ASSERT_TRUE(select);
    click(select);
    ASSERT_TRUE(serveUntil([&] { return state().voices().selectedVoiceID() == QStringLiteral("bf_emma"); }));

    // Back in the popover, the selector names the voice and the engine's speed.
    if (!findShown(QStringLiteral("menuBarVoiceSelector")))
        ASSERT_TRUE(openPopoverSelector());
    EXPECT_TRUE(serveUntil([&] { return selectorText("menuBarVoiceName") == QStringLiteral("Emma"); }))
        << selectorText("menuBarVoiceName").toStdString();
    // Checked for presence alone; no particular speed is expected.
    EXPECT_FALSE(selectorText("menuBarVoiceSpeed").isEmpty());
}

TEST_F(VoicePickerFromPopoverTest, WhileAReadPlaysTheSelectorShowsTheLockNoticeInstead)
{
    // Setting the flag is enough to lock the selection; no audio has to play. The next line
    // confirms the lock before the click depends on it.
    state().playback().setIsPlayingAudio(true);
    ASSERT_TRUE(VoiceSelection::isVoiceSelectionLocked(state()));
    QQuickItem* selector = openPopoverSelector();
    ASSERT_TRUE(selector);
    click(selector);
    ASSERT_TRUE(serveUntil([&] { return platform->voiceLockNotice() != nullptr; }));
    QQuickItem* message = nullptr;
    ASSERT_TRUE(serveUntil([&] {
        message = findShown(QStringLiteral("voiceSelectionLockNoticeMessage"));
        return message != nullptr;
    }));
    EXPECT_EQ(message->property("text").toString(), VoiceSelection::voiceSelectionHelpText(state()));
    // Checked after the notice is up, so the click has been handled by then and an absent picker
    // means it was refused.
    EXPECT_FALSE(state().services().unifiedVoicePickerPresenter->isPresented());
}

TEST_F(VoicePickerFromPopoverTest, TheLargeViewsToolbarOpensThePickerAndSaysWhyNotWhileAReadPlays)
{
    // Shows the large view directly, with no read started, so the voice is still unlocked for the
    // first half of the test.
    player->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    QQuickItem* voice = nullptr;
    ASSERT_TRUE(serveUntil([&] {
        voice = findShown(QStringLiteral("readVoiceToolbarVoiceButton"));
        return voice && voice->width() > 0 && QTest::qWaitForWindowExposed(voice->window(), 10);
    })) << "the large view shows no voice toolbar";
    QQuickItem* name = findShown(QStringLiteral("voiceConfigurationVoiceName"));
    ASSERT_TRUE(name);
    // Named as the tray's popover names what speaks (the test tones where the voice is not installed).
    EXPECT_EQ(name->property("text").toString(), VoiceSelection::speakingVoiceName(state()));
    QQuickItem* engine = findShown(QStringLiteral("voiceConfigurationEngineName"));
    ASSERT_TRUE(engine);
    // Unlike the popover test, this one also runs on the test tones, and the engine's name is
    // compared in that case alone.
    if (state().engines().speaksWithTestModel())
        EXPECT_EQ(engine->property("text").toString(), VoiceSelection::speakingEngineName(state()));
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    EXPECT_TRUE(voice->window()->grabWindow().save(
        vz::test::treePath(APP_SCREENSHOT_DIR "/app-large-view-voice-toolbar.png")));

    click(voice);
    ASSERT_TRUE(pickerWindow);
    ASSERT_TRUE(serveUntil([&] { return pickerWindow->popup().isShown(); })) << "no picker from the toolbar";
    // The picker must be closed before the lock is set, or the final check could find this first
    // one still open.
    state().services().unifiedVoicePickerPresenter->dismiss(true);

    state().playback().setIsPlayingAudio(true);
    // The dimmed button shows that the view has taken up the flag, so the second click meets the
    // lock and not the earlier state.
    ASSERT_TRUE(serveUntil([&] { return voice->opacity() < 1; })) << "the toolbar does not show the lock";
    click(voice);
    QQuickItem* message = nullptr;
    ASSERT_TRUE(serveUntil([&] {
        message = findShown(QStringLiteral("voiceSelectionLockNoticeMessage"));
        return message != nullptr;
    }));
    EXPECT_EQ(message->property("text").toString(), VoiceSelection::voiceSelectionHelpText(state()));
    EXPECT_FALSE(pickerWindow->popup().isShown());
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    return vz::test::runTestsOnOwnXServer(argc, argv);
}
