// The delegate's launch with fakes of the desktop and of the state's operations: the order of the
// initialiser, of the launch and of the start-up task, foreground and background launches, a second
// instance, a quit during the start-up, reopening, and the status line of a desktop that lacks services.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/AppDelegate.h"
#include "Vevozozu/shell/tests/ShellFakes.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"
#include "shared-identity/ProductIdentity.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

using Trace = QStringList;

// One line for a whole trace, so that a failed comparison prints both orders in full and a short
// trace can be compared with a plain literal: the steps "platform closeOnboarding" and "ops
// showPlayer" become "platform closeOnboarding | ops showPlayer".
std::string text(const Trace& trace)
{
    return trace.join(QStringLiteral(" | ")).toStdString();
}

// The desktop as the delegate sees it. Calls that matter to an order append a "platform ..." entry
// to the shared trace; the public fields are the desktop's answers, which a test sets before the
// launch or between two calls. The overrides with empty bodies leave no entry, so a launch shows
// them only through the delegate's own steps, such as "mainMenu" and "statusItem".
class FakePlatform final : public ApplicationShellPlatform {
public:
    // Keeps a reference to the trace, which therefore has to be constructed before this object and
    // outlive it; the fixture declares it first.
    explicit FakePlatform(Trace& trace) : m_trace(trace) {}
    bool tray = true;
    bool onboardingVisible = false;
    // Empty until the delegate prepares the welcome window; calling it afterwards stands for the
    // press of that window's last button.
    std::function<void()> finishOnboarding;
    bool visibleWindows = false;
    bool minimizedPlayer = false;
    int terminations = 0;

    void keepRunningWithoutWindows() override {}
    bool installApplicationIcon() override { return false; }
    void installMainMenu(NativeApplicationMenuController&) override {}
    void configureStatusItem(AppState&, std::function<void()>) override {}
    void redrawStatusItem(MenuBarStatusIcon, MenuBarStatusIconColor) override
    {
        m_trace << "platform redraw";
    }
    bool hasStatusItemArea() const override { return tray; }
    void activate() override { m_trace << "platform activate"; }
    bool hasVisibleWindows() const override { return visibleWindows; }
    void bringVisibleWindowsToFront() override { m_trace << "platform front"; }
    bool restoreMinimizedPlayerPanel() override
    {
        // Traced only when there is a panel to restore, so the delegate may ask on every reopen
        // without an entry appearing in the other cases.
        if (minimizedPlayer)
            m_trace << "platform restorePlayer";
        // Returns the old value and clears it in one step: a minimised player is restored once,
        // and a second call answers false.
        return std::exchange(minimizedPlayer, false);
    }
    void prepareOnboardingWindow(AppState&, OnboardingController&, std::function<void()> finish) override
    {
        finishOnboarding = std::move(finish);
    }
    void showSettingsWindow() override { m_trace << "platform settings"; }
    bool isOnboardingWindowVisible() const override { return onboardingVisible; }
    void showOnboardingWindow() override { m_trace << "platform onboarding"; }
    void closeOnboardingWindow() override { m_trace << "platform closeOnboarding"; }
    void showAboutNoticesWindow() override { m_trace << "platform about"; }
    // Counts instead of ending the process, so a test carries on after a quit and can tell one
    // termination from two.
    void terminate() override { ++terminations; }
    bool showStatusPopoverAtPointer() override
    {
        m_trace << "platform popoverAtPointer";
        return true;
    }
    bool confirmAnswer = false;
    bool confirm(const QString& message, const QString&, const QStringList& buttons) override
    {
        // The message and the button titles are part of the entry, in button order; the unnamed
        // second text is not, so its wording can change without touching a test.
        m_trace << "platform confirm " + message + " " + buttons.join(u'|');
        return confirmAnswer;
    }
    bool openURL(const QUrl& url) override
    {
        // Records the scheme alone, which keeps the page's address out of the expected traces.
        m_trace << "platform open " + url.scheme();
        return true;
    }

private:
    Trace& m_trace;
};

// The notices the delegate presents, by title.
class RecordingPresenter final : public vz::test::ShowsNothingPresenter {
public:
    void present(const MenuBarActionFeedback& feedback) override { titles << feedback.title; }
    QStringList titles;
};

// The state's start-up operations reduced to trace entries. They share the trace with the
// delegate's own steps, so one list shows how the two interleave. The fields steer a launch (how
// long the playlist loads, whether the pending request starts playback) or keep what was seen
// during it.
class FakeOperations final : public StartupOperations {
public:
    // The state belongs to the delegate's composition, and the QPointer neither owns it nor keeps
    // it alive.
    FakeOperations(Trace& trace, AppState& state) : m_trace(trace), m_state(&state) {}
    std::optional<ShortcutLaunchRequest> pending;
    // Seconds on the fixture's manual clock, not real time. Zero lets the whole start-up finish in
    // one run of the loop.
    double playlistLoadSeconds = 0;
    // What the player's presentation override was when the playlist load began. The override is
    // gone again by the end of the start-up, so it has to be sampled here for a test to see it.
    std::optional<ReadNowOverlayIdlePresentation> overrideDuringLoad;
    int shutdowns = 0;

    std::optional<ShortcutLaunchRequest> acknowledgeClosedAppShortcutRequest() override
    {
        m_trace << "ops acknowledge";
        return pending;
    }
    Task<void> loadSavedPlaylist() override { return load(this, playlistLoadSeconds); }
    Task<void> recoverClosedAppShortcutHelper() override { return mark(this, "ops recoverHelper"); }
    void registerGlobalShortcut(AppShortcutKind kind, const KeyboardShortcut&, QStringList& failures) override
    {
        m_trace << QStringLiteral("ops register %1").arg(AppShortcutKinds::rawValue(kind));
        // One shortcut fails on every launch. The foreground test relies on it twice: the text
        // must reach the capture status, and the steps after the registration must still run.
        if (kind == AppShortcutKind::ocrCapture)
            failures << QStringLiteral("OCR Capture: invalid");
    }
    void scheduleBrowserArticleImport() override { m_trace << "ops scheduleImport"; }
    StartupHooks::BrowserArticleInboxes browserArticleInboxes() const override
    {
        // The same two stores the fixture put into the state's environment, the application's own
        // inbox first and Safari's second.
        return {m_state->services().browserArticleInbox, m_state->services().safariBrowserArticleInbox};
    }
    std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequests() const override
    {
        return m_state->services().shortcutLaunchRequestStore;
    }
    void installMemoryPressureWakeObserver() override { m_trace << "ops wakeObserver"; }
    void scheduleWarmIdleWorker() override { m_trace << "ops warmUp"; }
    void reevaluateMemoryPressureRuntimeUnload() override { m_trace << "ops reevaluate"; }
    void updateIdleRuntimeUnloadDebugOverlay() override { m_trace << "ops overlay"; }
    Task<void> importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore>,
                                            std::optional<BrowserArticleSource> assumed) override
    {
        // Only the presence of an assumed source decides the entry: with one it is "ops import
        // safari", without one "ops import app". The store itself is not read.
        return mark(this, assumed ? "ops import safari" : "ops import app");
    }
    bool pendingRequestStartsPlayback = false;
    Task<void> handlePendingClosedAppShortcutRequest() override
    {
        // Plays a request that leaves a read running. The metrics are copied, changed in one field
        // and written back, so the other fields keep their values, and this happens before the
        // returned task can complete, so the delegate finds playback active when it looks after
        // the request.
        if (pendingRequestStartsPlayback) {
            auto metrics = m_state->queue().queueTransportMetrics();
            metrics.hasActiveTimelinePlayback = true;
            m_state->queue().setQueueTransportMetrics(metrics);
        }
        return mark(this, "ops runPending");
    }
    void showReadNowPlayer() override { m_trace << "ops showPlayer"; }
    void openWorkspace() override { m_trace << "ops openWorkspace"; }
    Task<void> shutdown() override
    {
        // Counted as well as traced, so that a test can assert exactly one shutdown across
        // repeated quit requests.
        ++shutdowns;
        return mark(this, "ops shutdown");
    }

private:
    // A static coroutine that takes everything it needs as parameters, which the coroutine frame
    // copies. Of `step` it copies the pointer and not the text, so callers pass string literals; a
    // temporary buffer could be gone by the time the body runs.
    static Task<void> mark(FakeOperations* self, const char* step)
    {
        self->m_trace << QString::fromLatin1(step);
        co_return;
    }
    static Task<void> load(FakeOperations* self, double seconds)
    {
        self->overrideDuringLoad = self->m_state->playerTransport().startupPlayerPresentationOverride();
        // With a positive time the start-up task stops here until the test advances the loop's
        // clock, which gives a test a moment in the middle of the start-up at which to quit.
        if (seconds > 0)
            co_await sleepFor(seconds);
        // Written after the wait, so the entry means that the load ran to its end and not merely
        // that it began.
        self->m_trace << "ops loadPlaylist";
    }
    Trace& m_trace;
    QPointer<AppState> m_state;
};

// A store whose request is fixed by the test: every read, take or acknowledgement returns the same
// `pending`, and writes and removals report success without changing it. A launch therefore cannot
// use the request up, and the trace, not the store, tells whether it was acknowledged.
class PendingRequestStore final : public ShortcutLaunchRequestStoring {
public:
    std::optional<ShortcutLaunchRequest> pending;
    Outcome<Unit> writePendingRequest(const ShortcutLaunchRequest&) override { return Unit{}; }
    Outcome<std::optional<ShortcutLaunchRequest>> readPendingRequest() override { return pending; }
    Outcome<Unit> removePendingRequest() override { return Unit{}; }
    Outcome<Unit> removePendingRequest(const QUuid&) override { return Unit{}; }
    Outcome<std::optional<ShortcutLaunchRequest>> acknowledge() override { return pending; }
    Outcome<bool> isAcknowledged(const QUuid&) override { return false; }
    Outcome<Unit> removeAcknowledgement(const QUuid&) override { return Unit{}; }
    Outcome<std::optional<ShortcutLaunchRequest>> takePendingRequest() override { return pending; }
};

// Everything a launch needs, with the delegate on top. Members are destroyed in reverse order, and
// the delegate is given plain pointers to the loop, the platform, the windowing and the
// notification centre, so it stays the last member and goes first.
struct StartupTest : ::testing::Test {
    QTemporaryDir dir;
    ManualExecutor loop;
    Trace trace;
    FakePlatform platform{trace};
    testing::RecordingMenuHost windowing;
    InProcessNotificationCenter notifications;
    // Outlives a single delegate: a second make() reads the values the first one stored, which is
    // how a test plays the next launch. Values a launch should find are set before make().
    std::shared_ptr<InMemoryPreferenceStore> standard = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<PendingRequestStore> requests = std::make_shared<PendingRequestStore>();
    ApplicationInstanceClaim claim = ApplicationInstanceClaim::claimed;
    // Null until the delegate asks for its operations. The tests use it straight after make(), so
    // the delegate's constructor has to call makeOperations.
    std::shared_ptr<FakeOperations> operations;
    std::shared_ptr<RecordingPresenter> notices = std::make_shared<RecordingPresenter>();
    std::unique_ptr<AppDelegate> delegate;

    // Builds a delegate over the fixture's fakes without launching it. On a second call the new
    // delegate is constructed before the old one is destroyed, and both write to the same trace,
    // so a test clears the trace after the launch it is not interested in.
    void make()
    {
        vz::testing::ensureCoreApplication();
        AppDelegate::Dependencies deps;
        deps.mainLoop = &loop;
        deps.standardPreferences = standard;
        deps.platform = &platform;
        deps.windowing = &windowing;
        deps.composeState = [this](std::shared_ptr<ConflictAndFeedbackPresenting> presenter) {
            AppStateEnvironment environment = AppStateEnvironment::inMemory(loop);
            // The state reads the very store the test writes to, so a preference set through
            // `standard` before make() takes part in the launch.
            environment.preferences = AppStatePreferenceStores::sharing(standard);
            environment.services.shortcutLaunchRequestStore = requests;
            environment.services.browserArticleInbox =
                std::make_shared<BrowserArticleInboxStore>(QUrl::fromLocalFile(dir.filePath("inbox")));
            environment.services.safariBrowserArticleInbox =
                std::make_shared<BrowserArticleInboxStore>(QUrl::fromLocalFile(dir.filePath("safari")));
            // The presenter is created before the state because the state's environment takes it;
            // the expected trace has "conflictPresenter" before "appState" for that reason.
            environment.services.readNowPlaybackConflictPresenter = presenter;
            LiveAppState live;
            live.state = std::make_unique<AppState>(std::move(environment));
            // No hot key can be had in any of these launches. That is why the status line test
            // finds global hot keys among the missing services although it changes only the tray
            // and the claim.
            live.globalShortcuts = std::make_shared<SystemGlobalShortcuts>(
                std::make_unique<UnavailableHotKeyRegistrar>(QStringLiteral("test")));
            // A fixed answer with both permissions granted, so a refresh has a known result
            // whatever the machine running the test allows.
            live.permissions = [] {
                return PermissionSnapshot{AccessibilityPermissionState::granted,
                                          ScreenRecordingPermissionState::granted};
            };
            return live;
        };
        deps.makeConflictPresenter = [this] { return notices; };
        deps.makeOperations = [this](LiveAppState& live) {
            // Kept by the fixture as well as handed to the delegate, so a test can steer the fake
            // between make() and the launch. Each make() replaces it, and settings made on the
            // earlier one do not carry over.
            operations = std::make_shared<FakeOperations>(trace, *live.state);
            return operations;
        };
        deps.notificationCenter = &notifications;
        // Captures the fixture and not the value, so the claim is read at the moment the delegate
        // asks.
        deps.claimInstance = [this] { return claim; };
        deps.trace = [this](const QString& step) { trace << step; };
        delegate = std::make_unique<AppDelegate>(std::move(deps));
    }

    // Sets up a launch caused by a shortcut pressed while the application was closed. It calls
    // make() itself: preferences and the claim are set before it, and another make() afterwards
    // would replace the fake operations and lose the request they hold.
    void pendingRequest(AppShortcutKind action)
    {
        ShortcutLaunchRequest request;
        request.id = QUuid::createUuid();
        request.action = action;
        request.createdAt = QDateTime::currentDateTimeUtc();
        // The request goes into the store before the delegate is built and into the fake
        // operations after it, because make() is what creates that fake.
        requests->pending = request;
        make();
        operations->pending = request;
    }

    // The trace from the first entry that begins with `from`.
    Trace from(const QString& first) const { return trace.mid(trace.indexOf(first)); }
};

TEST_F(StartupTest, AForegroundLaunchRunsTheInitialiserTheLaunchAndTheStartupTaskInOrder)
{
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();

    // Entries that begin with "platform" or "ops" come from the fakes, the others from the
    // delegate's trace hook. Where a step has both, the fake's entry comes first because the
    // delegate reports a step once its work is done: "ops loadPlaylist", then "startup playlist".
    const Trace expected{"updateController", "statusItemController", "conflictPresenter", "appState",
                         "onboarding", "activationPolicy", "launchIntent foreground", "singleInstance only",
                         "reopenObserver", "icon", "updates", "mainMenu", "statusItem", "statusAppearance",
                         "startupTask", "platform activate", "activate",
                         // Never completed: the welcome window opens on a foreground launch.
                         "platform activate", "platform onboarding", "onboardingWindow",
                         // The task: nothing to acknowledge on a foreground launch.
                         "startup acknowledge", "ops loadPlaylist", "startup playlist", "ops recoverHelper",
                         "startup shortcutHelper", "ops register readSelection", "ops register ocrCapture",
                         "services shortcuts", "services importObserver", "ops wakeObserver", "ops warmUp",
                         "ops reevaluate", "ops overlay", "services warmUp unload", "services desktop",
                         "ops runPending", "startup pendingShortcut", "startup done"};
    // The inbox drain of a foreground launch runs in a task of its own, beside the start-up's last steps.
    Trace task = trace;
    // The drain's place among the last steps is not part of the contract, so its two entries are
    // taken out of a copy before the exact comparison. The original trace is then checked for what
    // does hold: both imports come after "services desktop", the application's inbox before
    // Safari's. A missing import has the index -1 and fails there too.
    task.removeAll("ops import app");
    task.removeAll("ops import safari");
    EXPECT_EQ(text(task), text(expected));
    EXPECT_GT(trace.indexOf("ops import app"), trace.indexOf("services desktop"));
    EXPECT_GT(trace.indexOf("ops import safari"), trace.indexOf("ops import app"));
    AppState& state = delegate->appState();
    EXPECT_TRUE(state.hasStartedServices);
    // The failed registration ended up in the status line while `hasStartedServices` is true: a
    // bad shortcut is reported and does not stop the start-up.
    EXPECT_EQ(state.status().captureStatus(), QStringLiteral("OCR Capture: invalid"));
    EXPECT_FALSE(state.playerTransport().startupPlayerPresentationOverride());
    EXPECT_FALSE(state.capture().isBrowserArticleImportInProgress());
}

TEST_F(StartupTest, ABackgroundLaunchAcknowledgesOpensSmallDrainsInsideTheTaskAndNeverActivates)
{
    // With the first run unfinished a foreground launch would open the welcome window, so its
    // absence below is due to the background launch alone.
    standard->setValue(OnboardingController::completedKey, false);
    pendingRequest(AppShortcutKind::ocrCapture);
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();

    EXPECT_TRUE(delegate->isBackgroundLaunch());
    EXPECT_FALSE(trace.contains("platform activate"));
    EXPECT_FALSE(trace.contains("platform onboarding"));
    // The small player is in force while the playlist loads and lifted by the end of the start-up,
    // as the last check of this test shows.
    EXPECT_EQ(operations->overrideDuringLoad, ReadNowOverlayIdlePresentation::miniStrip);
    // From "services desktop" to the end of the trace, with nothing left out: here the drain is a
    // step of the start-up task, and the pending request waits for it.
    const Trace tail = from("services desktop");
    EXPECT_EQ(text(tail), text({"services desktop", "ops import app", "ops import safari", "startup drain",
                                "ops runPending", "startup pendingShortcut", "startup done"}));
    EXPECT_TRUE(trace.indexOf("ops acknowledge") < trace.indexOf("ops loadPlaylist"));
    EXPECT_FALSE(delegate->appState().playerTransport().startupPlayerPresentationOverride());
}

TEST_F(StartupTest, AnIconPillDefaultSizeKeepsABackgroundLaunchAnIconPill)
{
    // The override only ever makes the player smaller than usual: a default that is already the
    // icon pill is kept, where the test above gets the mini strip. The preference has to be stored
    // before the delegate is built.
    standard->setValue(QStringLiteral("readNowOverlayDefaultSize"), QStringLiteral("iconPill"));
    pendingRequest(AppShortcutKind::ocrCapture);
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    EXPECT_EQ(operations->overrideDuringLoad, ReadNowOverlayIdlePresentation::iconPill);
}

TEST_F(StartupTest, AReadSelectionRequestOnChatterboxDefersTheWarmUpUntilAfterTheRequestRan)
{
    pendingRequest(AppShortcutKind::readSelection);
    // Selected on the composed state after make() and before the launch. The deferral needs both
    // this engine and a read request.
    delegate->appState().services().voiceSelection->selectBackend(
        QString(EngineIdentifier::chatterboxTurbo4Bit), delegate->appState().voices().selectedVoiceID());
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    // Exactly one entry, and after the request: the warm-up was moved, not run a second time.
    EXPECT_EQ(trace.count("ops warmUp"), 1);
    EXPECT_GT(trace.indexOf("ops warmUp"), trace.indexOf("ops runPending"));
    // Compares whole entries, so the "services warmUp unload" of an ordinary launch would not
    // match. The step's name leaves the warm-up out when it is deferred.
    EXPECT_TRUE(trace.contains("services unload"));
}

TEST_F(StartupTest, ADeferredWarmUpIsDroppedWhenTheRequestLeftPlaybackRunning)
{
    pendingRequest(AppShortcutKind::readSelection);
    // The only difference from the test above, so the missing warm-up can be put down to the
    // playback that the request left running.
    operations->pendingRequestStartsPlayback = true;
    delegate->appState().services().voiceSelection->selectBackend(
        QString(EngineIdentifier::chatterboxTurbo4Bit), delegate->appState().voices().selectedVoiceID());
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    // Shows that the start-up got as far as the request; without it the missing warm-up could also
    // mean a launch that stopped early.
    EXPECT_TRUE(trace.contains("ops runPending"));
    EXPECT_FALSE(trace.contains("ops warmUp"));
}

TEST_F(StartupTest, ASecondInstanceAsksTheFirstToComeForwardAndQuitsBeforeInstallingAnything)
{
    claim = ApplicationInstanceClaim::heldByAnother;
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();

    // Posted once and before the termination, which is the last entry. The claim is checked before
    // the reopen observer is installed, so this instance has no observer that could answer its own
    // request.
    ASSERT_EQ(notifications.posted().size(), 1);
    EXPECT_EQ(notifications.posted().first().name, foregroundReopenRequestNotificationName());
    EXPECT_EQ(trace.last(), QStringLiteral("terminate"));
    EXPECT_FALSE(trace.contains("reopenObserver"));
    EXPECT_FALSE(trace.contains("mainMenu"));
    EXPECT_EQ(platform.terminations, 1);
}

TEST_F(StartupTest, ABackgroundSecondInstanceQuitsWithoutPostingOrAcknowledging)
{
    claim = ApplicationInstanceClaim::heldByAnother;
    pendingRequest(AppShortcutKind::readSelection);
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    // A launch made for a shortcut has no reason to bring the first instance's windows forward,
    // and the request stays unacknowledged.
    EXPECT_TRUE(notifications.posted().isEmpty());
    EXPECT_FALSE(trace.contains("ops acknowledge"));
    EXPECT_EQ(platform.terminations, 1);
}

TEST_F(StartupTest, TheFirstInstanceReopensWhenASecondOneAsks)
{
    standard->setValue(OnboardingController::completedKey, true);
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    trace.clear();
    // Sent as the second instance sends it, with the main bundle identifier as the object. The
    // first run is marked as completed, so reopening leads to the player and not to the welcome
    // window.
    notifications.post(foregroundReopenRequestNotificationName(),
                       QString(ProductIdentity::mainBundleIdentifier));
    loop.runUntilIdle();
    EXPECT_EQ(text(trace), "ops showPlayer");
}

TEST_F(StartupTest, AQuitDuringTheStartupCancelsItAndShutsDownOnce)
{
    make();
    // The start-up task stops inside the playlist load, five seconds long on the manual clock, and
    // the assertion below makes sure the quit really arrives in the middle of it.
    operations->playlistLoadSeconds = 5;
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    ASSERT_FALSE(delegate->startupTask().isDone());

    delegate->requestQuit();
    // Six seconds pass the end of the five-second load. A start-up that ignored the cancellation
    // would now go on and register its shortcuts, which the check for "services shortcuts" would
    // catch.
    loop.advance(6);
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->startupTask().isDone());
    EXPECT_TRUE(trace.contains("startup cancelled"));
    EXPECT_FALSE(trace.contains("services shortcuts"));
    // The cancelled path lifts the override as well, not only a start-up that ran to its end.
    EXPECT_FALSE(delegate->appState().playerTransport().startupPlayerPresentationOverride());
    EXPECT_EQ(operations->shutdowns, 1);
    EXPECT_EQ(platform.terminations, 1);

    // A second request while (or after) handling terminates at once.
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
    EXPECT_EQ(operations->shutdowns, 1);
}

// The tray redraws each time the settings choose another icon or colour, and only then.
TEST_F(StartupTest, TheTrayRedrawsWhenTheSettingsChangeItsIconOrColour)
{
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    AppState& state = delegate->appState();
    // The launch sets the tray icon up without a redraw, so the counts below start from zero.
    // Setting the headphones twice gives one redraw because the second call changes nothing, and
    // the colour then brings the count to two.
    ASSERT_EQ(trace.count("platform redraw"), 0);
    AppearanceSettings::setMenuBarStatusIcon(state, MenuBarStatusIcon::headphones);
    AppearanceSettings::setMenuBarStatusIcon(state, MenuBarStatusIcon::headphones);
    EXPECT_EQ(trace.count("platform redraw"), 1);
    AppearanceSettings::setMenuBarStatusIconColor(state, MenuBarStatusIconColor::darkPurple);
    EXPECT_EQ(trace.count("platform redraw"), 2);
}

// An article queued once the application quits is left for the next launch.
TEST_F(StartupTest, TheInboxObserverSchedulesImportsUntilTheQuitBegins)
{
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    const QString articleQueued(ProductIdentity::browserArticleNotificationName);
    notifications.post(articleQueued);
    // Checked without running the loop: the observer schedules the import during the delivery of
    // the notification.
    EXPECT_EQ(trace.count("ops scheduleImport"), 1);

    delegate->requestQuit();
    loop.runUntilIdle();
    ASSERT_EQ(operations->shutdowns, 1);
    // The same notification after the quit leaves the count at one, so the observer no longer acts
    // once the shutdown has begun.
    notifications.post(articleQueued);
    EXPECT_EQ(trace.count("ops scheduleImport"), 1);
}

TEST_F(StartupTest, ReopenFollowsTheOnboardingAndTheWindows)
{
    // `visible` is passed to the reopen call, while `minimized` and `welcomeVisible` become the
    // fake desktop's answers. `stepAfter` is the welcome step expected afterwards, counted from
    // the step 2 that each case starts at.
    struct Case {
        const char* name;
        bool completed, visible, minimized, welcomeVisible;
        Trace expected;
        int stepAfter;
    };
    const std::vector<Case> cases{
        {"finished, nothing shown", true, false, false, false, {"ops showPlayer"}, 2},
        {"finished, windows shown", true, true, false, false, {"platform activate", "platform front"}, 2},
        {"finished, player minimised",
         true,
         false,
         true,
         false,
         {"platform restorePlayer", "platform activate"},
         2},
        {"unfinished, player minimised",
         false,
         false,
         true,
         false,
         {"platform restorePlayer", "platform activate"},
         2},
        // The welcome window comes back at its first step unless it is on screen.
        {"unfinished",
         false,
         false,
         false,
         false,
         {"platform activate", "platform onboarding", "onboardingWindow"},
         0},
        {"unfinished, welcome shown",
         false,
         true,
         false,
         true,
         {"platform activate", "platform onboarding", "onboardingWindow"},
         2},
    };
    // Each case is a launch of its own with a new delegate over the same fixture. The platform and
    // the preferences live on between cases, so every field a case depends on is set again here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standard->setValue(OnboardingController::completedKey, c.completed);
        make();
        delegate->applicationDidFinishLaunching();
        loop.runUntilIdle();
        // A step other than the first, so that a restart of the welcome window (step 0) can be
        // told from one left where it was (step 2).
        delegate->onboarding().setCurrentStepIndex(2);
        // Set after the launch, so that these answers affect the reopening alone.
        platform.minimizedPlayer = c.minimized;
        platform.onboardingVisible = c.welcomeVisible;
        trace.clear();
        // False in every case: the delegate has dealt with the reopening itself and leaves nothing
        // to a default handling.
        EXPECT_FALSE(delegate->applicationShouldHandleReopen(c.visible));
        EXPECT_EQ(text(trace), text(c.expected));
        EXPECT_EQ(delegate->onboarding().currentStepIndex(), c.stepAfter);
    }
}

TEST_F(StartupTest, WithoutATrayStartingAgainOpensTheStatusPopoverAtThePointer)
{
    platform.tray = false;
    standard->setValue(OnboardingController::completedKey, true);
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    trace.clear();
    // No tray icon means no other way to the popover, so it takes the place that the player has on
    // a desktop with a tray.
    EXPECT_FALSE(delegate->applicationShouldHandleReopen(false));
    EXPECT_EQ(text(trace), text(Trace{"platform popoverAtPointer"}));

    // Before the first run is done the welcome window still comes first.
    standard->setValue(OnboardingController::completedKey, false);
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    trace.clear();
    delegate->applicationShouldHandleReopen(false);
    EXPECT_FALSE(trace.contains("platform popoverAtPointer"));
    EXPECT_TRUE(trace.contains("platform onboarding"));
}

// Settings opens its window (which takes the requested section itself), the support entry asks before
// the page opens, and starting again after a finished first run shows the player (or the popover without
// a tray).
TEST_F(StartupTest, SettingsAndSupportOpenTheirWindowsAndStartingAgainShowsThePlayer)
{
    standard->setValue(OnboardingController::completedKey, true);
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    EXPECT_FALSE(trace.contains("platform onboarding")) << text(trace);

    trace.clear();

    // The popover's "Set Shortcut" asks for the shortcuts' section; the window takes the request.
    delegate->appState().status().setRequestedSettingsSection(SettingsSection::shortcuts);
    delegate->showSettingsWindow();
    EXPECT_EQ(text(trace), "platform settings");
    // The request is still there because opening the window does not consume it; the fake window
    // only records that it was shown.
    EXPECT_EQ(delegate->appState().status().requestedSettingsSection(), SettingsSection::shortcuts);

    trace.clear();
    delegate->openSupport();
    // The answer is no at first, and the question is then the only entry: nothing is opened
    // without a yes.
    EXPECT_EQ(text(trace), "platform confirm Open Support Website? Open Website|Cancel");
    platform.confirmAnswer = true;
    trace.clear();
    delegate->openSupport();
    EXPECT_EQ(text(trace), text(Trace{"platform confirm Open Support Website? Open Website|Cancel",
                                      "platform open https"}));

    // The main menu's Open Workspace shows the player in its large reading view.
    trace.clear();
    delegate->openWorkspace();
    EXPECT_EQ(text(trace), "ops openWorkspace");

    trace.clear();
    EXPECT_FALSE(delegate->applicationShouldHandleReopen(false));
    EXPECT_EQ(text(trace), "ops showPlayer");
    // Changed long after the launch, and the next reopening already follows it: the delegate asks
    // for the tray each time and does not rely on what it found at the start.
    platform.tray = false;
    trace.clear();
    delegate->applicationShouldHandleReopen(false);
    EXPECT_EQ(text(trace), "platform popoverAtPointer");
}

TEST_F(StartupTest, ShowingWelcomeAgainStartsAtTheFirstStepAndKeepsACompletedRunCompleted)
{
    standard->setValue(OnboardingController::completedKey, true);
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    EXPECT_FALSE(trace.contains("platform onboarding"));
    // Help's item and the settings' button reach the same action.
    delegate->onboarding().setCurrentStepIndex(5);
    trace.clear();
    delegate->showOnboardingWindow();
    EXPECT_EQ(text(trace), text({"platform activate", "platform onboarding", "onboardingWindow"}));
    // Back from step 5 to the first one, while the completed mark stays, so looking at the welcome
    // window again does not turn the next launch into a first run.
    EXPECT_EQ(delegate->onboarding().currentStepIndex(), 0);
    EXPECT_TRUE(delegate->onboarding().hasCompletedOnboarding());
}

TEST_F(StartupTest, ADesktopWithoutTrayBusOrHotKeysSaysSoInOneStatusLine)
{
    // Unlike a claim held by another instance, a missing session bus does not end the launch; it
    // only adds to the list of what the desktop lacks.
    claim = ApplicationInstanceClaim::noSessionBus;
    platform.tray = false;
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    EXPECT_EQ(delegate->appState().status().interactionStatus(),
              QStringLiteral("This desktop lacks a system tray, a D-Bus session bus and global hot keys."));
    // An empty list gives no text at all, so a complete desktop gets no status line. One entry
    // stands alone, and three are joined with a comma and "and", as in the line above.
    EXPECT_EQ(AppDelegate::desktopLacksStatus({}), std::nullopt);
    EXPECT_EQ(AppDelegate::desktopLacksStatus({"a system tray"}),
              QStringLiteral("This desktop lacks a system tray."));
}

TEST_F(StartupTest, BecomingActiveRefreshesPermissionsAndAlwaysSetsTheStatus)
{
    make();
    // Called on a delegate that has not been launched, and checked without running the loop: the
    // refresh needs no start-up and is finished when the call returns.
    delegate->applicationDidBecomeActive();
    AppState& state = delegate->appState();
    EXPECT_EQ(state.permissions().accessibilityPermissionState(), AccessibilityPermissionState::granted);
    EXPECT_EQ(state.status().interactionStatus(),
              QStringLiteral("Permission status refreshed from the system."));
}

TEST_F(StartupTest, FinishingOnboardingStoresItClosesTheWindowAndShowsThePlayer)
{
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    // A late step, so that the return to step 0 after finishing is visible.
    delegate->onboarding().setCurrentStepIndex(8);
    trace.clear();
    // The window's last button runs what the delegate gave the platform.
    ASSERT_TRUE(platform.finishOnboarding);
    platform.finishOnboarding();
    // Checked in the store and in the controller: the store is what the next launch reads, the
    // controller is what the running application goes by.
    EXPECT_EQ(standard->boolValue(OnboardingController::completedKey), true);
    EXPECT_TRUE(delegate->onboarding().hasCompletedOnboarding());
    EXPECT_EQ(delegate->onboarding().currentStepIndex(), 0);
    EXPECT_EQ(text(trace), "platform closeOnboarding | ops showPlayer");

    // The next launch over the same preferences opens no welcome window.
    trace.clear();
    make();
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
    EXPECT_FALSE(trace.contains("platform onboarding"));
}

} // namespace
} // namespace vz::test
