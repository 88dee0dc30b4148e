// Screenshots of the popover for a person to look at, on an X server of the test's own.
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/BookReadingSessionStandIn.h"
#include "Vevozozu/menu-bar/tests/PopoverFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "shared-identity/EngineIdentifiers.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>

namespace vz {
namespace {

// Each test puts the state into one situation, opens the popover and saves a picture. Apart from
// the corner test, the checks only make sure that the pictured items exist and a picture was
// saved; how it looks is left to a person.
struct PopoverScreenshots : testing::PopoverFixture {
    void SetUp() override
    {
        // The base comes first, because it sets up the views and the controller that the tests
        // use.
        testing::PopoverFixture::SetUp();
        // A skip in SetUp ends it at once and GoogleTest does not run the test body. The base
        // TearDown still runs and releases the controller.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        // QImage::save does not create missing directories, so without this every save would fail
        // on a fresh tree.
        QDir().mkpath(vz::test::treePath(MENU_BAR_SCREENSHOT_DIR));
        // A neutral status line for the tests that do not set their own.
        state.status().setPlaybackStatus(
            QStringLiteral("Ready. Select text anywhere and press the shortcut."));
    }
    // Saves the popover as it is now, so "read-url" becomes menu-bar-read-url.png and a repeated
    // name overwrites the earlier picture. The assertion returns only from this function; the
    // calling test goes on.
    void shoot(const char* name)
    {
        settle();
        // settle() runs pending work but lets hardly any time pass. The real wait gives timed
        // changes a chance to finish, and the second settle() handles what they queued.
        QTest::qWait(100);
        settle();
        const QImage image = popover().window().grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(
            vz::test::treePath(MENU_BAR_SCREENSHOT_DIR "/menu-bar-%1.png").arg(QLatin1String(name))));
    }
};

// A theme of fixed colours on a dark desktop: the voice selector's help shows in the light scheme.
TEST_F(PopoverScreenshots, VoiceHelpOfAFixedThemeOnADarkDesktop)
{
    // The override and the theme are set before the popover opens, so it appears in this
    // combination from the start.
    system.setDarkOverride(true);
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    open();
    settle();
    QQuickItem* selector = item(QStringLiteral("menuBarVoiceSelector"));
    ASSERT_TRUE(selector);
    // The help opens on hover, so the pointer goes to the middle of the selector, mapped from its
    // own coordinates to those of the window.
    QTest::mouseMove(&popover().window(),
                     selector->mapToScene(QPointF(selector->width() / 2, selector->height() / 2)).toPoint());
    settle();
    // Searched among the selector's QObject children, not through the visual tree as item() does.
    QObject* tip = selector->findChild<QObject*>(QStringLiteral("menuBarVoiceHelp"));
    ASSERT_TRUE(tip);
    // The help opens after some time. This polls up to 100 times with 50 ms each, about 5 s, and
    // stops as soon as it is open; the assertion below then reports a timeout.
    for (int i = 0; i < 100 && !tip->property("opened").toBool(); ++i) {
        QTest::qWait(50);
        settle();
    }
    ASSERT_TRUE(tip->property("opened").toBool());
    shoot("voice-help-fixed-theme-dark-desktop");
    system.setDarkOverride(std::nullopt);
}

TEST_F(PopoverScreenshots, PopoverInTwoThemes)
{
    struct Shot {
        ReadNowBarTheme theme;
        const char* name;
    } shots[] = {{ReadNowBarTheme::macOSPlain, "popover-system"},
                 {ReadNowBarTheme::hearth, "popover-hearth"},
                 {ReadNowBarTheme::minimalBlack, "popover-minimal-black"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        state.look().setReadNowOverlayBarTheme(shot.theme);
        open();
        // Selects a row so that the pictures also show how each theme draws the selection.
        controller->keyboardNavigation().setSelectedAction(MenuBarPopoverAction::readClipboard);
        shoot(shot.name);
        // open() toggles the popover, so it has to be closed here or the next round would close it
        // instead of showing it.
        controller->closePopover();
        settle();
    }
}

// A build without the Kokoro weights: the header and the voice row say the voice is not installed.
TEST_F(PopoverScreenshots, PopoverWithoutTheKokoroVoice)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    // The engine flag and the notice are separate pieces of state, so the test sets both.
    state.engines().setSpeaksWithTestModel(true);
    state.status().setPlaybackStatus(EngineSetup::testModelNotice());
    open();
    shoot("popover-without-voice");
}

// Get the Voice… under way, then failed.
TEST_F(PopoverScreenshots, PopoverGettingTheKokoroVoice)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    state.engines().setSpeaksWithTestModel(true);
    state.status().setPlaybackStatus(EngineSetup::testModelNotice());
    // Only the state is set and nothing is downloaded, so the progress stays at 0.42 for the
    // picture.
    state.engines().setKokoroVoiceInstall({KokoroVoiceInstall::Phase::downloading, 0.42, {}});
    open();
    shoot("popover-voice-downloading");
    // Changed while the popover is open, to show the move from progress to failure in the same
    // window.
    state.engines().setKokoroVoiceInstall(
        {KokoroVoiceInstall::Phase::failed, 0,
         QStringLiteral(
             "There is not enough free disk space for the voice: it needs 663 MB in "
             "/home/ada/.local/share/com.vevozozu.app/production/models, and 120 MB are free. Free "
             "some space and try again.")});
    // The long failure text needs a different height than the progress display, so the window is
    // fitted again before the picture is taken.
    controller->refitToContent();
    shoot("popover-voice-failed");
}

// The Playlist file did not open: the header says that new reads are not being saved, and why.
TEST_F(PopoverScreenshots, PopoverWhileNewReadsAreNotSaved)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    // Only the notice text is set; no Playlist file is opened or damaged for this test.
    state.playlist().setPlaylistNotSavingNotice(
        QStringLiteral("New reads are not being saved: the Playlist file could not be opened (the file was "
                       "written by a newer version of Vevozozu, schema version 3; this version reads up to "
                       "1)."));
    open();
    shoot("popover-playlist-not-saving");
}

// The test's X server has no compositing manager: told so, the popover is square and opaque on the screen
// itself, where rounded corners would show black.
TEST_F(PopoverScreenshots, PopoverOnTheScreenWithoutACompositor)
{
    // Set before open(), so that the popover is shown without compositing from the beginning.
    compositing.setComposited(false);
    open();
    settle();
    QTest::qWait(100);
    QWindow& window = popover().window();
    // Reads the pixels from the screen, where window id 0 means the whole screen and the rectangle
    // cuts out the popover. shoot() grabs the window's own content, which would not show what the
    // X server puts behind the corners.
    const QImage shown =
        window.screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height()).toImage();
    EXPECT_TRUE(
        shown.save(vz::test::treePath(MENU_BAR_SCREENSHOT_DIR "/menu-bar-popover-no-compositor.png")));
    // The last pixel lies at width - 1 and height - 1; a coordinate equal to the width would fall
    // outside the image.
    for (const QPoint corner : {QPoint(0, 0), QPoint(shown.width() - 1, 0), QPoint(0, shown.height() - 1),
                                QPoint(shown.width() - 1, shown.height() - 1)})
        EXPECT_NE(shown.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
}

// A desktop without global shortcuts (sway): the header and the guidance under the actions say what to
// bind, and where.
TEST_F(PopoverScreenshots, PopoverWithoutGlobalShortcuts)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    // Replaces the line from SetUp, which tells the user to press a shortcut that this desktop
    // does not offer.
    state.status().setPlaybackStatus(StatusTexts::initialPlaybackStatus);
    state.shortcuts().setGlobalShortcutsAvailable(false);
    state.shortcuts().setCurrentDesktop(QStringLiteral("sway"));
    open();
    shoot("popover-without-global-shortcuts");
}

TEST_F(PopoverScreenshots, PopoverWithPocketAndNoVoice)
{
    // Changes only the backend and passes on the voice ID that is already selected.
    state.services().voiceSelection->selectBackend(QString(EngineIdentifier::pocketTTS),
                                                   state.voices().selectedVoiceID());
    open();
    shoot("pocket-without-voices");
}

TEST_F(PopoverScreenshots, ReadURLPanelWithItsMessage)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::ocean);
    open();
    // Goes through the dispatcher, the way a chosen row does, so the panel opens inside the
    // popover that is already showing.
    controller->dispatcher().dispatch(MenuBarPopoverAction::readURL);
    settle();
    controller->readURLState().setAddress(QStringLiteral("http://example.com/article"));
    // This address is really submitted, so its message comes from the controller's own check of
    // the http scheme. The two feedbacks below are set directly and need no network.
    controller->submitReadURL(controller->readURLState().address());
    shoot("read-url");
    // A certificate the system does not trust: said so, and the button offers no retry.
    controller->readURLState().setAddress(QStringLiteral("https://self-signed.example/article"));
    state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::certificateRejected));
    shoot("read-url-certificate");
    state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::connectionRefused));
    shoot("read-url-refused");
}

TEST_F(PopoverScreenshots, BookSetupPanel)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::paper);
    open();
    controller->dispatcher().dispatch(MenuBarPopoverAction::bookReading);
    shoot("book-setup");
}

// A reading that paused because its page did not change: the status line says so, the book entry is busy.
class PausedBookReading final : public test::BookReadingSessionStandIn {
public:
    // The phase never changes, so the reading stays paused for as long as the picture takes.
    BookReadingPhase phase() const override
    {
        return BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView);
    }
};

TEST_F(PopoverScreenshots, BookPanelDuringAReading)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::paper);
    const BookReadingPhase phase = BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView);
    // Registers the reading as active under a random ID. The notice and the two status lines are
    // then set by hand to match it.
    state.capture().setActiveBookReadingSession(QUuid::createUuid(), std::make_shared<PausedBookReading>());
    state.player().setBookReadingSuspensionNotice(BookReadingSuspensionReason::unchangedView);
    state.status().setCaptureStatus(*phase.statusText());
    state.status().setInteractionStatus(*phase.statusText());
    open();
    controller->dispatcher().dispatch(MenuBarPopoverAction::bookReading);
    shoot("book-during-reading");
}

} // namespace
} // namespace vz

// Chooses the Qt platform before any test runs. The variables must be set before the first fixture
// creates the QGuiApplication, because Qt reads them only then.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The size matches the 1440 x 900 screen that the fixture reports to the controller. The
    // server is a local of main, so it outlives all the tests.
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    if (display.isRunning()) {
        qputenv("DISPLAY", display.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        // Without an X server the tests still start, but SetUp sees a platform other than xcb and
        // skips each of them.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return RUN_ALL_TESTS();
}
