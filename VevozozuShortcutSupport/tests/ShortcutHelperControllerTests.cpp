/*
 * Drives the helper's hand-off from a hot key press to the acknowledgement by the main
 * application, with virtual time in place of real waiting. A press goes from the fake registrar
 * through the manager to the controller, which writes a request file, launches the application and
 * then polls for the acknowledgement. The fixture shares one executor and one folder between the
 * controller and the pretend application. Tests call refresh first, because the hot keys are not
 * held before that, then press, run the ready work and advance the clock.
 */
#include "FakeHotKeyRegistrar.h"
#include "VevozozuShortcutSupport/ShortcutHelperController.h"
#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;
// The identifier 1 is the one belonging to the Read Selection kind, so a press with this key must
// produce a request for that action.
constexpr HotKeyIdentifier readSelectionKey{GlobalShortcutManager::signature, 1};
const QString timedOut =
    QStringLiteral("Closed-app shortcut handoff timed out before Vevozozu acknowledged the request.");

struct FakeSettings final : ShortcutSettingsProviding {
    bool enabled = true;
    // Both kinds need an entry, since at() throws for a kind that is not in the map. Tests change
    // a shortcut by assigning to its entry and calling refresh again.
    std::map<AppShortcutKind, KeyboardShortcut> shortcuts{
        {AppShortcutKind::readSelection, {15, Set::control | Set::shift, {}}},
        {AppShortcutKind::ocrCapture, {31, Set::control | Set::shift, {}}}};
    bool closedAppShortcutsEnabled() const override { return enabled; }
    KeyboardShortcut shortcut(AppShortcutKind kind) const override { return shortcuts.at(kind); }
};

struct FakeRunning final : MainApplicationRunningChecking {
    bool running = false;
    bool isMainApplicationRunning() const override { return running; }
};

// Launching does what the test says: fail, or have the "application" acknowledge after a delay.
struct FakeLauncher final : MainApplicationLaunching {
    ManualExecutor& executor;
    ShortcutLaunchRequestStoring& store;
    std::optional<MainApplicationLaunchError> failure;
    std::optional<double> acknowledgeAfterSeconds;
    int launches = 0;
    // Keeps references, so the executor and the store have to outlive the launcher.
    FakeLauncher(ManualExecutor& e, ShortcutLaunchRequestStoring& s) : executor(e), store(s) {}
    Task<Status<MainApplicationLaunchError>> launchMainApplication(bool activate) override
    {
        EXPECT_FALSE(activate) << "the helper starts the application in the background";
        ++launches;
        // The acknowledgement is scheduled before the failure is returned, which lets a test have
        // a launch that reports an error and an application that answers all the same.
        if (acknowledgeAfterSeconds)
            executor.postAfter(*acknowledgeAfterSeconds, [this] { (void)store.acknowledge(); });
        if (failure)
            co_return fail(*failure);
        co_return Unit{};
    }
};

struct FakePresenter final : ShortcutHelperEmergencyFeedbackPresenting {
    int alerts = 0;
    void presentHandoffFailure() override { ++alerts; }
};

// A store whose reads or writes can be made to fail.
struct FlakyStore final : ShortcutLaunchRequestStoring {
    ShortcutLaunchRequestStoring& inner;
    // Each switch affects one operation: writing or reading the pending request. Removal and
    // acknowledgement still reach the real store, so a test can check the clean-up that follows a
    // failed read.
    bool failWrites = false, failReads = false;
    explicit FlakyStore(ShortcutLaunchRequestStoring& i) : inner(i) {}
    // Returns the bare failure because the two callers have different result types, and it
    // converts to both.
    static Failure<ShortcutLaunchRequestError> broken()
    {
        return fail(ShortcutLaunchRequestError{QStringLiteral("disk gone")});
    }
    Outcome<Unit> writePendingRequest(const ShortcutLaunchRequest& r) override
    {
        if (failWrites)
            return broken();
        return inner.writePendingRequest(r);
    }
    Outcome<std::optional<ShortcutLaunchRequest>> readPendingRequest() override
    {
        if (failReads)
            return broken();
        return inner.readPendingRequest();
    }
    Outcome<Unit> removePendingRequest() override { return inner.removePendingRequest(); }
    Outcome<Unit> removePendingRequest(const QUuid& id) override { return inner.removePendingRequest(id); }
    Outcome<std::optional<ShortcutLaunchRequest>> acknowledge() override { return inner.acknowledge(); }
    Outcome<bool> isAcknowledged(const QUuid& id) override { return inner.isAcknowledged(id); }
    Outcome<Unit> removeAcknowledgement(const QUuid& id) override { return inner.removeAcknowledgement(id); }
    Outcome<std::optional<ShortcutLaunchRequest>> takePendingRequest() override
    {
        return inner.takePendingRequest();
    }
};

struct ControllerTest : ::testing::Test {
    // Members are initialised in the order they are declared and later ones refer to earlier ones:
    // the storage needs the folder, the flaky store wraps the real one, and the manager uses the
    // registrar. Keep that order when adding a member.
    ManualExecutor executor;
    QTemporaryDir dir;
    ShortcutHelperSharedStorage storage{QUrl::fromLocalFile(dir.path()), QStringLiteral("production")};
    ShortcutLaunchRequestStore files{storage, [this] { return executor.wallClock(); }};
    FlakyStore store{files};
    testing::FakeHotKeyRegistrar registrar;
    GlobalShortcutManager manager{registrar};
    FakeSettings settings;
    FakeRunning running;
    // Gets the real store and not the flaky one, so injected failures hit the helper's side while
    // the pretend application can still acknowledge.
    FakeLauncher launcher{executor, files};
    FakePresenter presenter;

    // With 20 attempts and 250,000,000 ns, a quarter of a second, between them, the looks fall at
    // 0, 0.25 and so on up to 19 × 0.25 = 4.75 seconds. The controller and the store read the same
    // virtual clock.
    std::shared_ptr<ShortcutHelperController> controller(int attempts = 20)
    {
        return ShortcutHelperController::create(
            executor, {manager, store, settings, running, launcher, presenter}, attempts, 250'000'000,
            [this] { return executor.wallClock(); });
    }
    bool pendingFileExists() const { return QFile::exists(storage.pendingRequestURL().toLocalFile()); }
    // Presses the hot key and lets the hand-off run its course.
    void pressAndWait(double seconds = 6)
    {
        registrar.press(readSelectionKey);
        // Runs the work the press has queued before time moves, so that the polling starts at the
        // moment of the press.
        executor.runUntilIdle();
        // The default of 6 seconds lies beyond the last look at 4.75, so the hand-off has ended by
        // the time this returns.
        executor.advance(seconds);
    }
};

TEST_F(ControllerTest, refreshHoldsTheValidShortcutsOnlyWhileOnAndTheApplicationIsClosed)
{
    auto c = controller();
    c->refresh();
    EXPECT_EQ(registrar.held.size(), 2);
    EXPECT_EQ(c->lastRegistrationIssue(), std::nullopt);

    settings.enabled = false;
    c->refresh();
    EXPECT_TRUE(registrar.held.isEmpty());
    EXPECT_EQ(c->lastRegistrationIssue(), std::nullopt);

    settings.enabled = true;
    running.running = true;
    c->refresh();
    EXPECT_TRUE(registrar.held.isEmpty());

    running.running = false;
    // An unassigned shortcut is a user's choice and not an error: the kind is skipped and no issue
    // is recorded.
    settings.shortcuts[AppShortcutKind::readSelection] = KeyboardShortcut::unassigned;
    c->refresh();
    ASSERT_EQ(registrar.held.size(), 1);
    EXPECT_EQ(registrar.held.first().name, u"ocrCapture");
    EXPECT_EQ(c->lastRegistrationIssue(), std::nullopt);

    settings.shortcuts[AppShortcutKind::readSelection] = {15, Set::control | Set::shift, {}};
    // Control with key code 8 is Control+C, which validation reserves for Copy. The kind is
    // reported as invalid, while the other one is still registered.
    settings.shortcuts[AppShortcutKind::ocrCapture] = {8, Set::control, {}};
    c->refresh();
    ASSERT_EQ(registrar.held.size(), 1);
    EXPECT_EQ(registrar.held.first().name, u"readSelection");
    EXPECT_EQ(c->lastRegistrationIssue(), u"OCR Capture has an invalid global shortcut configuration.");
}

TEST_F(ControllerTest, aRefusedKindIsTheIssueAndTheOtherKindIsStillTried)
{
    // The expected issue joins the title of the kind to the error's own text, which carries the
    // status 10 given here.
    registrar.registrationFailure = HotKeyError{HotKeyError::Kind::refused, 10, {}};
    auto c = controller();
    c->refresh();
    EXPECT_EQ(c->lastRegistrationIssue(), u"Global ocr capture shortcut registration failed: Global shortcut "
                                          u"registration failed with status 10.");
}

TEST_F(ControllerTest, aPressTheApplicationAcknowledgesEndsQuietlyAndCleansUp)
{
    auto c = controller();
    c->refresh();
    launcher.acknowledgeAfterSeconds = 4.7; // seen at the twentieth look, 4.75 s in
    pressAndWait();
    EXPECT_EQ(launcher.launches, 1);
    EXPECT_EQ(presenter.alerts, 0);
    EXPECT_EQ(c->lastRegistrationIssue(), std::nullopt);
    ASSERT_TRUE(c->latestHandoffRequestID());
    EXPECT_FALSE(*files.isAcknowledged(*c->latestHandoffRequestID()))
        << "the acknowledgement file is removed";
    const auto pending = *files.readPendingRequest();
    ASSERT_TRUE(pending) << "the acknowledged request stays for the application to take";
    EXPECT_EQ(pending->action, AppShortcutKind::readSelection);
}

TEST_F(ControllerTest, anApplicationThatNeverAnswersGetsTheAlertAndThePressIsWithdrawn)
{
    auto c = controller();
    c->refresh();
    launcher.acknowledgeAfterSeconds = 4.8; // after the last look
    registrar.press(readSelectionKey);
    executor.runUntilIdle();
    // Stops between the last look at 4.75 and the acknowledgement due at 4.8, so the alert is seen
    // before any answer could arrive.
    executor.advance(4.76);
    EXPECT_EQ(presenter.alerts, 1);
    EXPECT_EQ(c->lastRegistrationIssue(), timedOut);
    EXPECT_FALSE(pendingFileExists());
}

TEST_F(ControllerTest, aRequestReplacedByAnotherSettlesAndLeavesTheOtherAlone)
{
    auto c = controller();
    c->refresh();
    registrar.press(readSelectionKey);
    executor.runUntilIdle();
    // Written straight to the files, as another process would do it, while the controller is still
    // polling for its own request. Finding a different request in place ends the hand-off without
    // an alert, and the newer request must survive the clean-up.
    const auto other = ShortcutLaunchRequest::make(AppShortcutKind::ocrCapture, executor.wallClock());
    ASSERT_TRUE(files.writePendingRequest(other).ok());
    executor.advance(6);
    EXPECT_EQ(presenter.alerts, 0);
    EXPECT_EQ(*files.readPendingRequest(), other);
}

TEST_F(ControllerTest, onlyTheNewestOfTwoPressesMayAlert)
{
    auto c = controller();
    c->refresh();
    registrar.press(readSelectionKey);
    executor.runUntilIdle();
    executor.advance(1);
    const QUuid first = *c->latestHandoffRequestID();
    registrar.press(readSelectionKey);
    executor.runUntilIdle();
    EXPECT_NE(*c->latestHandoffRequestID(), first);
    // The second press comes 1 second after the first, so its last look is at 5.75 seconds; 6 more
    // seconds cover both hand-offs. Each press launches the application, but the older one has to
    // finish silently.
    executor.advance(6);
    EXPECT_EQ(presenter.alerts, 1);
    EXPECT_EQ(launcher.launches, 2);
}

TEST_F(ControllerTest, fewerThanOneAttemptStillLooksOnce)
{
    auto c = controller(0);
    EXPECT_EQ(c->handoffPollAttempts(), 1);
    c->refresh();
    // No time needs to pass, because the single look happens at once.
    pressAndWait(0);
    EXPECT_EQ(presenter.alerts, 1);
    EXPECT_EQ(c->lastRegistrationIssue(), timedOut);
}

TEST_F(ControllerTest, aFailedLaunchStillCountsWhenTheApplicationAcknowledges)
{
    auto c = controller();
    c->refresh();
    // A launch error alone does not end the hand-off, since the application may be running after
    // all. The polling goes on and the acknowledgement at 1 second clears the matter.
    launcher.failure = MainApplicationLaunchError{
        MainApplicationLaunchError::Case::applicationNotFound, QStringLiteral("com.vevozozu.app"), {}};
    launcher.acknowledgeAfterSeconds = 1;
    pressAndWait();
    EXPECT_EQ(presenter.alerts, 0);
    EXPECT_EQ(c->lastRegistrationIssue(), std::nullopt);

    // Now nobody answers, and the issue names the launch error, which says more than the general
    // timeout text would.
    launcher.acknowledgeAfterSeconds.reset();
    pressAndWait();
    EXPECT_EQ(presenter.alerts, 1);
    EXPECT_EQ(c->lastRegistrationIssue(),
              u"Closed-app shortcut request failed: Vevozozu could not be found.");
}

TEST_F(ControllerTest, storageFailuresAlertWithTheirOwnTexts)
{
    auto c = controller();
    c->refresh();
    store.failWrites = true;
    pressAndWait();
    EXPECT_EQ(presenter.alerts, 1);
    EXPECT_EQ(c->lastRegistrationIssue(), u"Closed-app shortcut request failed: disk gone");
    // The request has to be stored before the application starts, so a failed write means no
    // launch.
    EXPECT_EQ(launcher.launches, 0);

    store.failWrites = false;
    store.failReads = true;
    pressAndWait();
    EXPECT_EQ(presenter.alerts, 2);
    EXPECT_EQ(c->lastRegistrationIssue(), u"Closed-app shortcut handoff failed: disk gone");
    // The request was written before reading failed, so it is withdrawn; otherwise the application
    // could act later on a press already reported as failed.
    EXPECT_FALSE(pendingFileExists());
}

TEST_F(ControllerTest, aPressWhileTheApplicationRunsReleasesTheKeysAndWritesNothing)
{
    auto c = controller();
    c->refresh();
    // The application starts without a refresh in between, so the helper still holds the keys. The
    // press itself has to notice this, release them and leave the work to the application.
    running.running = true;
    pressAndWait();
    EXPECT_TRUE(registrar.held.isEmpty());
    EXPECT_FALSE(pendingFileExists());
    EXPECT_EQ(launcher.launches, 0);
    c->refresh();
    EXPECT_TRUE(registrar.held.isEmpty());
    running.running = false;
    c->refresh();
    EXPECT_EQ(registrar.held.size(), 2);
    c->suspendShortcuts();
    EXPECT_TRUE(registrar.held.isEmpty());
}

} // namespace
} // namespace vz
