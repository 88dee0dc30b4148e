// The helper's login item and health, with the system's parts faked.
#include "Vevozozu/app-shortcuts/ShortcutHelperLoginItemController.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/async/Errors.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Stands in for the desktop's login item. A set error makes the matching call fail after it is
// logged but before the status changes, so a failed call leaves the item as it was.
struct FakeService final : ShortcutHelperLoginItemServicing {
    LoginItemStatus current = LoginItemStatus::enabled;
    // The status a successful registration leads to. Empty means that registering succeeds but
    // leaves the status unchanged.
    std::optional<LoginItemStatus> afterRegistering = LoginItemStatus::enabled;
    std::optional<QString> registerError, unregisterError;
    // Points at the fixture's log and is not owned. It has to be set before registerItem or
    // unregisterItem is called, which the fixture's constructor does.
    QStringList* log = nullptr;
    LoginItemStatus status() const override { return current; }
    Status<QString> registerItem() override
    {
        log->append(QStringLiteral("register"));
        if (registerError)
            return fail(*registerError);
        if (afterRegistering)
            current = *afterRegistering;
        return Unit{};
    }
    Status<QString> unregisterItem() override
    {
        log->append(QStringLiteral("unregister"));
        if (unregisterError)
            return fail(*unregisterError);
        current = LoginItemStatus::notRegistered;
        return Unit{};
    }
};

// Answers from its two fields and does not touch the disk. The version is the same for whatever
// URL is passed, and the tests record "2.0|40" when the running helper should count as current.
struct FakeInspector final : ShortcutHelperBundleInspecting {
    bool present = true;
    std::optional<QString> version = QStringLiteral("2.0|40");
    std::optional<QUrl> helperBundleURL(const QUrl& folder) const override
    {
        return present ? std::optional(QUrl(folder.toString() + QStringLiteral("/VevozozuShortcutHelper")))
                       : std::nullopt;
    }
    std::optional<QString> installedVersion(const QUrl&) const override { return version; }
};

// Plays the helper process. Launching and terminating only write to the log; the running state
// changes through changesTo, after a set number of looks, so a test can model a helper that is
// slow to start or to quit.
struct FakeRuntime final : ShortcutHelperRuntimeManaging {
    ManualExecutor* executor = nullptr;
    QStringList* log = nullptr;
    bool running = false;
    // Looks after a launch (or a quit request) that still see the old state.
    int looksBeforeChange = 0;
    // The state the helper will switch to, used once and then cleared. Empty means that running
    // stays as the test set it.
    std::optional<bool> changesTo;
    std::optional<QDateTime> launchedAt;
    std::optional<QString> launchError;

    bool isHelperRunning() const override
    {
        auto* self = const_cast<FakeRuntime*>(this);
        // The count is compared before it is lowered, so with 3 the first three looks see the old
        // state and the fourth sees the new one. A look made before the launch or quit request
        // uses up one of them.
        if (self->changesTo && self->looksBeforeChange-- <= 0) {
            self->running = *self->changesTo;
            self->changesTo.reset();
        }
        // Logged after a due change is applied, so the entry holds the value the caller receives.
        // The time is the executor's simulated uptime, which lets tests check the polling
        // intervals.
        log->append(QStringLiteral("look %1 at %2ms").arg(running).arg(qint64(executor->uptime() * 1000)));
        return running;
    }
    std::optional<QDateTime> helperLaunchDate() const override { return running ? launchedAt : std::nullopt; }
    Status<QString> launchHelper(const QUrl& url) override
    {
        log->append(QStringLiteral("launch ") + url.fileName());
        if (launchError)
            return fail(*launchError);
        return Unit{};
    }
    void terminateHelper() override { log->append(QStringLiteral("terminate")); }
};

// The service and the runtime write to one shared log, so a test can check the order of calls
// across both. The executor supplies the time as well, so waits pass in simulated time.
class LoginItemControllerTest : public ::testing::Test {
protected:
    LoginItemControllerTest()
    {
        service->log = &log;
        runtime->log = &log;
        runtime->executor = &executor;
    }
    // Each call builds a new controller over the same fakes. What carries over between two calls
    // in a test is therefore held in the fakes and the preference store.
    ShortcutHelperLoginItemController controller()
    {
        return ShortcutHelperLoginItemController(service, inspector, runtime, folder, sharedDefaults,
                                                 [this] { return executor.wallClock(); });
    }
    // Drives a task to its end by advancing the executor in steps of 0.05 s, at most 400 times,
    // which allows 20 simulated seconds. The longest wait in these tests is the 4.75 s for an old
    // helper to quit.
    template <class T> T run(Task<T> task)
    {
        auto result = std::make_shared<std::optional<T>>();
        // The lambda captures nothing and takes the task and the result slot as parameters,
        // because a coroutine keeps its parameters in its own frame while captures would die with
        // the temporary lambda at the end of this statement.
        auto handle = spawn(executor, [](Task<T> t, std::shared_ptr<std::optional<T>> r) -> Task<void> {
            *r = co_await std::move(t);
        }(std::move(task), result));
        for (int i = 0; i < 400 && !result->has_value(); ++i)
            executor.advance(0.05);
        EXPECT_TRUE(result->has_value());
        return std::move(**result);
    }
    // True when disabling succeeded; the error's message is kept otherwise.
    bool disabled()
    {
        auto failure = run(disableFailureOf(controller()));
        if (failure)
            disableFailure = failure;
        return !failure.has_value();
    }
    // Turns the DomainError thrown by disableHelper into a value that run can hand back. The
    // controller is taken by value so that it lives in the coroutine's frame for as long as the
    // call is suspended.
    static Task<std::optional<QString>> disableFailureOf(ShortcutHelperLoginItemController disabling)
    {
        std::optional<QString> failure;
        try {
            co_await disabling.disableHelper();
        } catch (const DomainError& error) {
            failure = error.message();
        }
        co_return failure;
    }
    std::optional<QString> disableFailure;

    // Writes the version the running helper would have reported, under the key the controller
    // compares with the installed version.
    void recordRunningVersion(const QString& version)
    {
        sharedDefaults->setString(ShortcutHelperRunningVersionStore::runningVersionKey(), version);
    }

    ManualExecutor executor;
    QStringList log;
    QUrl folder = QUrl::fromLocalFile(QStringLiteral("/opt/vevozozu/bin"));
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<FakeInspector> inspector = std::make_shared<FakeInspector>();
    std::shared_ptr<FakeRuntime> runtime = std::make_shared<FakeRuntime>();
    std::shared_ptr<InMemoryPreferenceStore> sharedDefaults = std::make_shared<InMemoryPreferenceStore>();
};

TEST(ShortcutHelperHealthText, eachStateHasItsText)
{
    using H = ShortcutHelperHealth;
    EXPECT_EQ(ShortcutHelperHealthText::message(H::helperMissing(QUrl(QStringLiteral("file:///x")))),
              QStringLiteral(
                  "The shortcut helper is missing from the app bundle. Reinstall Vevozozu, then retry."));
    // The reason is appended as it stands after a fixed introduction, so it has to be a full
    // sentence with its own full stop.
    EXPECT_EQ(
        ShortcutHelperHealthText::message(H::launchFailure(QStringLiteral("The helper is not registered."))),
        QStringLiteral("The shortcut helper could not be registered: The helper is not registered."));
    EXPECT_EQ(ShortcutHelperHealthText::message(H::disabled()),
              QStringLiteral("Closed-app shortcuts are disabled."));
    EXPECT_EQ(ShortcutHelperHealthText::message(H::checking()),
              QStringLiteral("Checking the closed-app shortcut helper..."));
    EXPECT_EQ(ShortcutHelperHealthText::message(H::healthy()),
              QStringLiteral("Closed-app shortcuts are enabled."));
    // These three states need something from the user, so their texts must point to a retry,
    // either as the last word or by naming Retry Helper.
    for (const H& h : {H::requiresApproval(), H::serviceNotDiscovered(), H::helperStopped()})
        EXPECT_TRUE(ShortcutHelperHealthText::message(h).endsWith(u"retry.") ||
                    ShortcutHelperHealthText::message(h).contains(u"Retry Helper"));
}

// The rows fix which finding wins. A missing helper is reported even though its item is enabled
// and its process runs, and a login item that needs approval or is not found outranks a running
// process. Only an enabled item lets the running state decide between healthy and stopped.
TEST_F(LoginItemControllerTest, currentHealthTable)
{
    using H = ShortcutHelperHealth;
    struct Case {
        const char* name;
        bool enabled;
        bool present;
        LoginItemStatus status;
        bool running;
        H expected;
    };
    const Case cases[] = {
        {"off", false, false, LoginItemStatus::notRegistered, false, H::disabled()},
        {"missing helper", true, false, LoginItemStatus::enabled, true, H::helperMissing(folder)},
        {"not registered", true, true, LoginItemStatus::notRegistered, false,
         H::launchFailure(QStringLiteral("The helper is not registered."))},
        {"running", true, true, LoginItemStatus::enabled, true, H::healthy()},
        {"stopped", true, true, LoginItemStatus::enabled, false, H::helperStopped()},
        {"switched off by the user", true, true, LoginItemStatus::requiresApproval, true,
         H::requiresApproval()},
        {"stale entry", true, true, LoginItemStatus::notFound, true, H::serviceNotDiscovered()},
    };
    for (const Case& c : cases) {
        log.clear();
        inspector->present = c.present;
        service->current = c.status;
        runtime->running = c.running;
        EXPECT_EQ(run(controller().currentHealth(c.enabled)), c.expected) << c.name;
        // Asking for the health must not change the login item, not even in the row where it is
        // not registered.
        EXPECT_FALSE(log.contains(QStringLiteral("register"))) << c.name;
    }
}

// The steps share one set of fakes, so each builds on the state the previous one left behind.
TEST_F(LoginItemControllerTest, ensureRegistersALoginItemThatIsNotThereAndRespectsOneTheUserSwitchedOff)
{
    service->current = LoginItemStatus::notRegistered;
    runtime->running = true;
    // The recorded version equals the installed one, so the running helper counts as current and
    // is not restarted after the registration.
    recordRunningVersion(QStringLiteral("2.0|40"));
    EXPECT_EQ(run(controller().ensureHelperRunning()), ShortcutHelperHealth::healthy());
    // Registration comes before the first look at the process.
    EXPECT_EQ(log.first(), QStringLiteral("register"));

    log.clear();
    service->current = LoginItemStatus::requiresApproval;
    EXPECT_EQ(run(controller().ensureHelperRunning()), ShortcutHelperHealth::requiresApproval());
    // Registering again would override the user's decision to switch the item off.
    EXPECT_FALSE(log.contains(QStringLiteral("register")));

    service->current = LoginItemStatus::notRegistered;
    service->registerError = QStringLiteral("The autostart folder could not be created.");
    EXPECT_EQ(run(controller().ensureHelperRunning()), ShortcutHelperHealth::launchFailure(QStringLiteral(
                                                           "The autostart folder could not be created.")));

    // The item is still unregistered and registerError is still set, yet the missing helper is
    // what gets reported, so its presence is checked before any registration.
    inspector->present = false;
    EXPECT_EQ(run(controller().ensureHelperRunning()), ShortcutHelperHealth::helperMissing(folder));
}

TEST_F(LoginItemControllerTest, aStoppedHelperIsLaunchedAndPolledFourTimesAtMost)
{
    runtime->changesTo = true;
    runtime->looksBeforeChange = 3; // seen at the third look after the launch
    EXPECT_EQ(run(controller().ensureHelperRunning()), ShortcutHelperHealth::healthy());
    // The first look finds the helper stopped and leads to the launch. The next follows at once
    // and the others at 250 ms intervals, and polling ends with the first look that sees it
    // running.
    EXPECT_EQ(log, QStringList({"look 0 at 0ms", "launch VevozozuShortcutHelper", "look 0 at 0ms",
                                "look 0 at 250ms", "look 1 at 500ms"}));

    log.clear();
    EXPECT_EQ(run(controller().currentHealth(true)), ShortcutHelperHealth::healthy());
    runtime->running = false;
    EXPECT_EQ(run(controller().ensureHelperRunning()),
              ShortcutHelperHealth::launchFailure(
                  QStringLiteral("The desktop registered the helper, but it did not remain running.")));
    // One look from currentHealth, one before the launch and four after it. The pending change was
    // used up in the first part, so the helper stays stopped through all four.
    EXPECT_EQ(log.filter(QStringLiteral("look")).size(), 1 + 1 + 4);

    // A launch that fails outright passes its own message on, in place of the text about not
    // remaining running.
    runtime->launchError = QStringLiteral("No such file");
    EXPECT_EQ(run(controller().ensureHelperRunning()),
              ShortcutHelperHealth::launchFailure(QStringLiteral("No such file")));
}

// A running helper is replaced when its recorded version differs from the installed one or is
// absent, but only once it is old enough: 10 s is too young and 20 s is enough. A helper that just
// started may not have recorded its version yet.
TEST_F(LoginItemControllerTest, anOutdatedHelperIsRestartedUnlessItJustStarted)
{
    struct Case {
        const char* name;
        std::optional<QString> recorded;
        int secondsSinceLaunch;
        bool restarted;
    };
    const Case cases[] = {
        {"other version, 20 s old", QStringLiteral("1.9|30"), 20, true},
        {"other version, 10 s old", QStringLiteral("1.9|30"), 10, false},
        {"no recorded version, 20 s old", std::nullopt, 20, true},
        {"current version, 20 s old", QStringLiteral("2.0|40"), 20, false},
    };
    for (const Case& c : cases) {
        log.clear();
        // Removes the version left by the previous row, which the row without a recorded version
        // depends on.
        sharedDefaults->remove(ShortcutHelperRunningVersionStore::runningVersionKey());
        if (c.recorded)
            recordRunningVersion(*c.recorded);
        runtime->running = true;
        // Taken from the executor's clock anew for each row, because the waits in earlier rows
        // have moved it on.
        runtime->launchedAt = executor.wallClock().addSecs(-c.secondsSinceLaunch);
        if (c.restarted) {
            runtime->changesTo = false; // quits at the second look
            // The look that finds the helper running uses up one of the two, and the first look
            // after the quit request uses the other. The next one sees it gone.
            runtime->looksBeforeChange = 2;
        }
        const ShortcutHelperHealth health = run(controller().ensureHelperRunning());
        if (c.restarted) {
            // After the quit, a fresh launch: the fake helper does not come back, which the poll reports.
            EXPECT_TRUE(log.contains(QStringLiteral("terminate"))) << c.name;
            EXPECT_TRUE(log.contains(QStringLiteral("launch VevozozuShortcutHelper"))) << c.name;
        } else {
            EXPECT_EQ(health, ShortcutHelperHealth::healthy()) << c.name;
            EXPECT_FALSE(log.contains(QStringLiteral("terminate"))) << c.name;
        }
    }
}

// A new helper must not be launched while the old one still runs, so a quit that does not happen
// ends in a launch failure. The fake leaves running true because changesTo is empty.
TEST_F(LoginItemControllerTest, anOldHelperThatDoesNotQuitIsReportedAfterTwentyLooks)
{
    runtime->running = true;
    runtime->launchedAt = executor.wallClock().addSecs(-60);
    recordRunningVersion(QStringLiteral("1.0|1"));
    const double started = executor.uptime();
    const ShortcutHelperHealth health = run(controller().ensureHelperRunning());
    EXPECT_TRUE(std::holds_alternative<ShortcutHelperHealth::LaunchFailure>(health.state));
    EXPECT_TRUE(ShortcutHelperHealthText::message(health).contains(u"previous version did not quit"));
    // One look finds the old helper running, then twenty wait for it to quit.
    EXPECT_EQ(log.filter(QStringLiteral("look")).size(), 1 + 20);
    EXPECT_FALSE(log.contains(QStringLiteral("launch VevozozuShortcutHelper")));
    // Twenty looks have 19 gaps of 0.25 s between them, which makes 4.75 s. The tolerance covers
    // the 0.05 s steps in which run advances the time.
    EXPECT_NEAR(executor.uptime() - started, 4.75, 0.06);
}

// Unregistering comes first, so that a failure there leaves the helper both registered and running
// instead of stopped until the next login.
TEST_F(LoginItemControllerTest, disablingUnregistersThenAsksTheHelperToQuitAndStopsOnFailure)
{
    EXPECT_TRUE(disabled());
    EXPECT_EQ(log, QStringList({"unregister", "terminate"}));

    log.clear();
    EXPECT_TRUE(disabled()); // not registered any more: only the quit request
    // The first call left the fake service at notRegistered, so there is nothing to unregister,
    // but a helper that still runs must be asked to quit.
    EXPECT_EQ(log, QStringList({"terminate"}));

    log.clear();
    service->current = LoginItemStatus::enabled;
    service->unregisterError = QStringLiteral("Permission denied");
    // Cleared so that the message checked below can only come from this call.
    disableFailure.reset();
    EXPECT_FALSE(disabled());
    EXPECT_EQ(disableFailure, QStringLiteral("Permission denied"));
    EXPECT_EQ(log, QStringList({"unregister"})); // the helper keeps running
}

} // namespace
} // namespace vz::test
