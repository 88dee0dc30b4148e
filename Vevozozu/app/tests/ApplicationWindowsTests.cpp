// The live application as the program builds it, once, on a private X server: the delegate over the
// desktop half of the composition root, the shell's platform and the application's one engine. Every
// window a person can open from the tray, the menu and the player opens, and each one's views are in that
// engine. The getting-started page opens the settings at the shortcuts, the player's life is in the flight
// recorder, and Play in the idle large view keeps the player as it is.

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app/LivePlayback.h"
#include "Vevozozu/app/detail/AppDelegate.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/CaptureDesktopServices.h"
#include "Vevozozu/app/detail/ChromeConflictPresenter.h"
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/OwnXServerMain.h"
#include "Vevozozu/app/tests/ShownItems.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/onboarding/views/HugeReadingGettingStartedModel.h"
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"
#include "Vevozozu/player-chrome/ReadNowSharedMessagePanelQtWindow.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/settings/SettingsNavigation.h"
#include "Vevozozu/settings/views/SettingsWindowController.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/privacy-access/DesktopPrivacyAccess.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vz::test {
namespace {

// The engine of a window's views: its content's first item was made by it.
QQmlEngine* engineOf(QQuickWindow* window)
{
    for (QQuickItem* item : window->contentItem()->childItems())
        if (QQmlEngine* engine = qmlEngine(item))
            return engine;
    return nullptr;
}

struct ApplicationWindowsTest : ::testing::Test, CompositionFixture {
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        desktop.mainLoop = &loop;
        desktop.standardPreferences = standard;
        desktop.views = &views;
        desktop.shell = &shell;
        desktop.capture = &capture;
        desktop.conflictChooser = &chooser;
        desktop.privacy = std::make_shared<DesktopPrivacyAccess>();

        AppDelegate::Dependencies deps;
        deps.mainLoop = &loop;
        deps.standardPreferences = standard;
        deps.platform = &shell;
        deps.windowing = &windowing;
        deps.makeConflictPresenter = [this] {
            return std::make_shared<ChromeConflictPresenter>(chooser.presenter());
        };
        deps.composeState = [this](std::shared_ptr<ConflictAndFeedbackPresenting> presenter) {
            CompositionEnvironment environment = this->environment();
            // The program's own panel, which the fixture leaves out.
            environment.makeIdleUnloadOverlayPresenter =
                CompositionEnvironment::live(loop, standard).makeIdleUnloadOverlayPresenter;
            return composeDesktopApplication(desktop, std::move(presenter), std::move(environment));
        };
        deps.makeOperations = &makeLiveStartupOperations;
        deps.claimInstance = [] { return ApplicationInstanceClaim::claimed; };
        AppDelegate& app = delegate.emplace(std::move(deps));
        shell.attachSettings(app.live().shortcuts, app.appState(), app.live().voicePreviews, app.updates(),
                             [&app] { app.showOnboardingWindow(); });
        app.applicationDidFinishLaunching();
    }
    void TearDown() override
    {
        if (delegate) {
            if (auto player = this->player())
                player->dismiss();
            serveUntil([] { return false; }, 50);
            // The launch drains the article inboxes on the store's thread; its pass must end before the
            // state goes, or the loop's end would resume it over the state it refers to.
            EXPECT_TRUE(
                serveUntil([this] { return !state().capture().isBrowserArticleImportInProgress(); }, 10000));
        }
    }

    AppState& state() { return delegate->appState(); }
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player()
    {
        return std::dynamic_pointer_cast<ReadNowOverlayApplicationPresenter>(
            state().services().readNowOverlayPresenter);
    }
    bool opens(QWindow* window)
    {
        return window && serveUntil([&] { return window->isExposed(); }, 10000);
    }
    AppStateFlightRecorder& recorder() { return delegate->live().playback->flightRecorder(); }
    // The recorder's event lines of this launch, once everything queued has reached it.
    QStringList recordedEvents()
    {
        auto refreshing = spawn(loop, recorder().refreshDeveloperPlaybackFlightRecorderSummary());
        EXPECT_TRUE(serveUntil([&] { return refreshing.isDone(); }));
        QDirIterator it(paths().url(AppStoragePaths::Directory::developerPlaybackDiagnostics).toLocalFile(),
                        {QStringLiteral("interaction-state.jsonl")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (!it.hasNext())
            return {};
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    static qsizetype countOf(const QStringList& events, const char* kind)
    {
        const QString field = QStringLiteral("\"kind\":\"%1\"").arg(QLatin1String(kind));
        return std::ranges::count_if(events, [&](const QString& line) { return line.contains(field); });
    }

    // In the program's order: the engine first, the delegate last, so it goes first.
    ApplicationViews views;
    CaptureDesktopServices capture{loop, views};
    QtShellPlatform shell{views};
    QtApplicationWindowing windowing;
    ReadNowPlaybackConflictApplication chooser{views.engine(), views.appearance()};
    DesktopPlatform desktop;
    std::optional<AppDelegate> delegate;
};

TEST_F(ApplicationWindowsTest, EveryWindowOpensWithItsViewsInTheOneEngine)
{
    const auto expectOpensInTheEngine = [&](QWindow* window, const char* what) {
        ASSERT_TRUE(opens(window)) << what;
        auto* quick = qobject_cast<QQuickWindow*>(window);
        ASSERT_TRUE(quick) << what;
        EXPECT_EQ(engineOf(quick), &views.engine()) << what;
    };
    const auto shownWindow = [&](const std::function<bool(QWindow*)>& matches) -> QWindow* {
        QWindow* found = nullptr;
        serveUntil(
            [&] {
                for (QWindow* window : QGuiApplication::topLevelWindows())
                    if (matches(window) && window->isExposed())
                        found = window;
                return found != nullptr;
            },
            10000);
        return found;
    };

    ASSERT_TRUE(shell.showStatusPopoverAtPointer());
    expectOpensInTheEngine(
        shownWindow([](QWindow* w) { return w->title() == QStringLiteral("Vevozozu menu"); }), "the popover");
    shell.statusItemController()->closePopover();

    delegate->showSettingsWindow();
    ASSERT_TRUE(shell.settingsWindow());
    expectOpensInTheEngine(shell.settingsWindow()->window(), "Settings");

    delegate->showAboutNoticesWindow();
    ASSERT_TRUE(shell.aboutWindow());
    expectOpensInTheEngine(shell.aboutWindow()->window(), "About");

    delegate->showOnboardingWindow();
    ASSERT_TRUE(shell.onboardingWindow());
    expectOpensInTheEngine(shell.onboardingWindow()->window(), "Welcome & Setup");

    delegate->openPlaylist();
    ASSERT_TRUE(delegate->live().playlist->windowController());
    expectOpensInTheEngine(delegate->live().playlist->windowController()->window(), "the Playlist");

    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    expectOpensInTheEngine(player()->panel()->window(), "the player's large view");

    chooser.presenter()->present(MenuBarActionFeedback{QStringLiteral("Nothing to read"),
                                                       QStringLiteral("Select some text first."),
                                                       MenuBarActionFeedback::Kind::readAction});
    ASSERT_TRUE(chooser.presenter()->panel());
    expectOpensInTheEngine(
        static_cast<ReadNowSharedMessagePanelQtWindow*>(chooser.presenter()->panel())->window(),
        "the action notice");

    state().runtimeUnload().setIdleRuntimeUnloadDebugOverlayEnabled(true);
    expectOpensInTheEngine(shownWindow([](QWindow* w) {
                               return w->objectName() ==
                                      QStringLiteral("idleRuntimeUnloadCountdownOverlayPanel");
                           }),
                           "the model-unload panel");

    // Nothing shown has views of another engine.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            if (QQmlEngine* engine = engineOf(quick))
                EXPECT_EQ(engine, &views.engine()) << window->title().toStdString();
}

// The large view with nothing to read offers to set the shortcuts: its button opens the settings at the
// shortcuts, whichever section they showed last.
TEST_F(ApplicationWindowsTest, TheGettingStartedPageOpensTheSettingsAtTheShortcuts)
{
    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    ASSERT_TRUE(opens(player()->panel()->window()));
    QQuickItem* page = nullptr;
    ASSERT_TRUE(serveUntil(
        [&] {
            page = findItem(player()->panel()->window()->contentItem(),
                            QStringLiteral("hugeReadingGettingStartedView"));
            return page != nullptr;
        },
        10000))
        << "no getting-started page";
    auto* gettingStarted =
        qobject_cast<HugeReadingGettingStartedModel*>(page->property("gettingStarted").value<QObject*>());
    ASSERT_TRUE(gettingStarted);

    for (const char* last : {"theme", "readNowBar"}) {
        SCOPED_TRACE(last);
        if (shell.settingsWindow()) {
            shell.settingsWindow()->navigation().chooseSection(QLatin1String(last));
            shell.settingsWindow()->window()->hide();
            ASSERT_TRUE(serveUntil([&] { return !shell.settingsWindow()->window()->isVisible(); }, 10000));
        }
        gettingStarted->openShortcutSettings();
        ASSERT_TRUE(shell.settingsWindow());
        ASSERT_TRUE(opens(shell.settingsWindow()->window()));
        EXPECT_EQ(shell.settingsWindow()->navigation().selectedSection(), SettingsSection::shortcuts);
        EXPECT_FALSE(state().status().requestedSettingsSection()) << "the request is taken";
    }
}

// With recording on, the player's life is in the flight recorder: shown, its presentation asked for and
// applied (with the presentation's name), and dismissed.
TEST_F(ApplicationWindowsTest, ThePlayersLifecycleIsInTheFlightRecorder)
{
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    ASSERT_TRUE(opens(player()->panel()->window()));
    player()->panel()->model().changePresentation(QStringLiteral("miniStrip"), QStringLiteral("test"));
    ASSERT_TRUE(serveUntil(
        [&] { return player()->panel()->model().presentation() == QLatin1String("miniStrip"); }, 10000));
    player()->dismiss();

    const QStringList events = recordedEvents();
    const struct {
        const char* kind;
        const char* fields;
    } rows[] = {
        {"player_presented", "\"playerLifecycle\":\"created\""},
        {"player_presentation_requested",
         "\"playerLifecycle\":\"presentationRequested\",\"requestedPresentation\":\"miniStrip\""},
        {"player_presentation_applied",
         "\"playerLifecycle\":\"presentationApplied\",\"requestedPresentation\":\"miniStrip\""},
        {"player_dismissed", "\"playerLifecycle\":\"dismissed\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const QString kind = QStringLiteral("\"kind\":\"%1\"").arg(QLatin1String(row.kind));
        const auto line = std::ranges::find_if(events, [&](const QString& e) { return e.contains(kind); });
        ASSERT_NE(line, events.end()) << "not recorded";
        EXPECT_TRUE(line->contains(QLatin1String(row.fields))) << line->toStdString();
    }
}

// Play in the large view with nothing playing starts the Playlist's entry in the view that shows it:
// the player is refreshed, not presented again.
TEST_F(ApplicationWindowsTest, PlayInTheIdleLargeViewKeepsThePlayerAsItIs)
{
    QList<PlaylistSegment> segments{
        {QUuid::createUuid(), 0, QStringLiteral("One sentence to read. Another one."), std::nullopt, 10}};
    const PlaylistItem entry =
        *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("Read"), ContentSource::clipboard,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), segments);
    ASSERT_TRUE(state().services().playlistStore->appendItem(entry).ok());
    auto loading = spawn(loop, delegate->live().playlist->operations().loadSavedPlaylist());
    ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    ASSERT_TRUE(opens(player()->panel()->window()));
    ASSERT_TRUE(serveUntil([&] { return player()->panel()->model().hasReadingRequest(); }, 10000))
        << "the large view shows no Playlist entry";

    player()->panel()->model().togglePause();
    ASSERT_TRUE(serveUntil([&] { return countOf(recordedEvents(), "playback_session_starting") > 0; }, 30000))
        << "the entry did not start";
    const QStringList events = recordedEvents();
    EXPECT_EQ(countOf(events, "player_presented"), 1);
    EXPECT_EQ(countOf(events, "player_represented"), 0) << "the player was presented again";
    EXPECT_EQ(player()->panel()->model().presentation(), QStringLiteral("hugeReading"));
}

TEST_F(ApplicationWindowsTest, TheDesktopCompositionFillsEveryDesktopSlotAndAnEmptiedOneIsNamed)
{
    const AppStateServices& composed = state().services();
    EXPECT_TRUE(emptyDesktopSlots(composed, false).isEmpty());

    using Empty = std::function<void(AppStateServices&)>;
    const struct {
        const char* slot;
        Empty empty;
    } cases[] = {
        {"selectionCaptureService",
         [](auto& s) { s.selectionCaptureService = noService<SelectionCapturing>(); }},
        {"sourceApplicationResolver", [](auto& s) { s.sourceApplicationResolver = nullptr; }},
        {"ocrCaptureService", [](auto& s) { s.ocrCaptureService = noService<OCRCapturing>(); }},
        {"bookOCRRecognizer", [](auto& s) { s.bookOCRRecognizer = nullptr; }},
        {"bookPageTurner", [](auto& s) { s.bookPageTurner = noService<BookPageTurning>(); }},
        {"saveFilePanel", [](auto& s) { s.saveFilePanel = std::make_shared<NoSaveFilePanel>(); }},
        {"readURLArticleLoader",
         [](auto& s) { s.readURLArticleLoader = noService<ReadURLArticleLoading>(); }},
    };
    for (const auto& c : cases) {
        AppStateServices services = composed;
        c.empty(services);
        const QList<const char*> empty = emptyDesktopSlots(services, false);
        ASSERT_EQ(empty.size(), 1) << c.slot;
        EXPECT_STREQ(empty.front(), c.slot);
    }
    // Without its parser Read URL has no loader; the status line says why, and start-up goes on.
    AppStateServices withoutParser = composed;
    withoutParser.readURLArticleLoader = noService<ReadURLArticleLoading>();
    EXPECT_TRUE(emptyDesktopSlots(withoutParser, true).isEmpty());
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    return vz::test::runTestsOnOwnXServer(argc, argv);
}
