/*
 * Turns the login item's status, the helper's presence on disk and its running state into one
 * health value, and brings the helper up when asked. ensureHelperRunning goes through fixed
 * stages: find the program, register it, then launch it or replace an outdated one, and it returns
 * at the first stage that fails. Expected failures come back as health values, while disableHelper
 * throws. Waiting is done by bounded polling with sleeps, so other work can run between two looks.
 */
#include "Vevozozu/app-shortcuts/ShortcutHelperLoginItemController.h"

#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Errors.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

const QLoggingCategory& logger()
{
    return logCategory("shortcut-helper");
}

const QString notRegisteredMessage = QStringLiteral("The helper is not registered.");

} // namespace

QString ShortcutHelperHealthText::message(const ShortcutHelperHealth& health)
{
    using Plain = ShortcutHelperHealth::Plain;
    if (std::holds_alternative<ShortcutHelperHealth::HelperMissing>(health.state))
        return QStringLiteral("The shortcut helper is missing from the app bundle. Reinstall ") +
               QString(ProductIdentity::displayName) + QStringLiteral(", then retry.");
    if (const auto* failure = std::get_if<ShortcutHelperHealth::LaunchFailure>(&health.state))
        return QStringLiteral("The shortcut helper could not be registered: ") + failure->message;
    // std::get throws when the variant holds something else, so the two alternatives that carry
    // data must be handled above, and a new one would need its own check there.
    switch (std::get<Plain>(health.state)) {
    case Plain::disabled:
        return QStringLiteral("Closed-app shortcuts are disabled.");
    case Plain::checking:
        return QStringLiteral("Checking the closed-app shortcut helper...");
    case Plain::healthy:
        return QStringLiteral("Closed-app shortcuts are enabled.");
    case Plain::requiresApproval:
        return QStringLiteral(
            "Allow the shortcut helper in your desktop's Startup Applications settings, then retry.");
    case Plain::serviceNotDiscovered:
        return QStringLiteral(
            "The shortcut helper is packaged but its login entry points to a program that is not "
            "there. Retry Helper after installing the app.");
    case Plain::helperStopped:
        return QStringLiteral(
            "The shortcut helper is registered but is not running. Retry Helper to start it.");
    }
    return {};
}

ShortcutHelperLoginItemController::ShortcutHelperLoginItemController(
    std::shared_ptr<ShortcutHelperLoginItemServicing> service,
    std::shared_ptr<ShortcutHelperBundleInspecting> inspector,
    std::shared_ptr<ShortcutHelperRuntimeManaging> runtime, QUrl applicationFolder,
    std::shared_ptr<PreferenceStore> sharedDefaults, std::function<QDateTime()> clock, Timing timing)
    : m_service(std::move(service)), m_inspector(std::move(inspector)), m_runtime(std::move(runtime)),
      m_applicationFolder(std::move(applicationFolder)), m_sharedDefaults(std::move(sharedDefaults)),
      m_clock(std::move(clock)), m_timing(timing)
{
}

// Only an enabled login item leads to a look at the process; for the other statuses the answer is
// the same whether or not a helper is running.
ShortcutHelperHealth ShortcutHelperLoginItemController::healthOfStatus(LoginItemStatus status) const
{
    switch (status) {
    case LoginItemStatus::notRegistered:
        return ShortcutHelperHealth::launchFailure(notRegisteredMessage);
    case LoginItemStatus::enabled:
        return m_runtime->isHelperRunning() ? ShortcutHelperHealth::healthy()
                                            : ShortcutHelperHealth::helperStopped();
    case LoginItemStatus::requiresApproval:
        return ShortcutHelperHealth::requiresApproval();
    case LoginItemStatus::notFound:
        break;
    }
    return ShortcutHelperHealth::serviceNotDiscovered();
}

// Purely a query: it registers, launches and stops nothing. A disabled feature is reported before
// the disk is checked, so a missing helper does not show as a problem to a user who has the
// feature off.
Task<ShortcutHelperHealth> ShortcutHelperLoginItemController::currentHealth(bool isEnabled)
{
    if (!isEnabled)
        co_return ShortcutHelperHealth::disabled();
    if (!m_inspector->helperBundleURL(m_applicationFolder))
        co_return ShortcutHelperHealth::helperMissing(m_applicationFolder);
    co_return healthOfStatus(m_service->status());
}

Task<ShortcutHelperHealth> ShortcutHelperLoginItemController::ensureHelperRunning()
{
    const std::optional<QUrl> helperURL = m_inspector->helperBundleURL(m_applicationFolder);
    if (!helperURL)
        co_return ShortcutHelperHealth::helperMissing(m_applicationFolder);

    LoginItemStatus status = m_service->status();
    // An item waiting for approval is not registered again, since only the user can resolve that;
    // it falls through to the status check below.
    if (status == LoginItemStatus::notRegistered || status == LoginItemStatus::notFound) {
        if (auto registered = m_service->registerItem(); !registered.ok())
            co_return ShortcutHelperHealth::launchFailure(registered.error());
    }
    // Read again because a successful registration does not prove the item is enabled; it may
    // still need approval.
    status = m_service->status();
    if (status != LoginItemStatus::enabled)
        co_return healthOfStatus(status);

    // No version check is needed on this path, because a new launch uses the program just found in
    // the application folder.
    if (!m_runtime->isHelperRunning())
        co_return co_await launchAndPoll(*helperURL);
    if (!shouldRestartOutdatedHelper(*helperURL))
        co_return ShortcutHelperHealth::healthy();

    logInfo(logger(), u"Restarting the shortcut helper because it predates the installed app version.");
    // Declared outside the try block because the result is needed after it. Cancellation during
    // the wait becomes a health value, so the caller sees no exception from it.
    bool quit = false;
    try {
        quit = co_await terminateHelperAndWait();
    } catch (const CancellationError&) {
        co_return ShortcutHelperHealth::launchFailure(QStringLiteral("The check was cancelled."));
    }
    // Launching while the old helper still runs would let the poll see the old process and report
    // healthy, so this stops here.
    if (!quit) {
        logError(logger(), u"The outdated shortcut helper did not quit in time.");
        co_return ShortcutHelperHealth::launchFailure(
            QStringLiteral("The shortcut helper from the previous version did not quit. Retry Helper, or log "
                           "out and back in."));
    }
    co_return co_await launchAndPoll(*helperURL);
}

// The URL is taken by value so that the coroutine keeps its own copy across the sleeps.
Task<ShortcutHelperHealth> ShortcutHelperLoginItemController::launchAndPoll(QUrl helperURL)
{
    if (auto launched = m_runtime->launchHelper(helperURL); !launched.ok())
        co_return ShortcutHelperHealth::launchFailure(launched.error());
    // Looks first and sleeps only between looks: with the default 4 attempts and 0.25 s there are
    // 3 sleeps, so failure is reported after about 0.75 s. With 0 attempts it fails without
    // looking.
    for (int look = 0; look < m_timing.postLaunchPollAttempts; ++look) {
        if (m_runtime->isHelperRunning())
            co_return ShortcutHelperHealth::healthy();
        if (look + 1 < m_timing.postLaunchPollAttempts) {
            try {
                co_await sleepFor(m_timing.pollIntervalSeconds);
            } catch (const CancellationError&) {
                co_return ShortcutHelperHealth::launchFailure(QStringLiteral("The check was cancelled."));
            }
        }
    }
    co_return ShortcutHelperHealth::launchFailure(
        QStringLiteral("The desktop registered the helper, but it did not remain running."));
}

// Decides from the version string the running helper left in the shared preferences, compared with
// the installed one. An unknown installed version means no restart, as there is nothing to compare
// with.
bool ShortcutHelperLoginItemController::shouldRestartOutdatedHelper(const QUrl& helperURL) const
{
    const std::optional<QString> installed = m_inspector->installedVersion(helperURL);
    if (!installed)
        return false;
    // A helper started moments ago may not have stored its version yet. With the default 15 s the
    // limit is 15000 ms: one launched 10 s ago is left alone, one launched 20 s ago is compared.
    // An unknown launch date gives no grace.
    if (const auto launched = m_runtime->helperLaunchDate();
        launched && launched->msecsTo(m_clock()) < qint64(m_timing.freshLaunchGracePeriodSeconds * 1000))
        return false;
    const std::optional<QString> running =
        m_sharedDefaults ? ShortcutHelperRunningVersionStore::runningVersion(*m_sharedDefaults)
                         : std::nullopt;
    // An empty optional differs from any installed version, so a helper without a recorded
    // version, or a controller without a preference store, leads to a restart.
    return running != installed;
}

// Sends one quit request, then polls. The defaults of 20 looks with 19 sleeps of 0.25 s allow
// about 4.75 s. A CancellationError from the sleep passes through to ensureHelperRunning, which
// handles it.
Task<bool> ShortcutHelperLoginItemController::terminateHelperAndWait()
{
    m_runtime->terminateHelper();
    for (int look = 0; look < m_timing.terminationPollAttempts; ++look) {
        if (!m_runtime->isHelperRunning())
            co_return true;
        if (look + 1 < m_timing.terminationPollAttempts)
            co_await sleepFor(m_timing.pollIntervalSeconds);
    }
    co_return false;
}

Task<void> ShortcutHelperLoginItemController::disableHelper()
{
    // An item whose program is not found is removed too; only one that is not registered at all
    // skips this step.
    if (m_service->status() != LoginItemStatus::notRegistered) {
        if (auto removed = m_service->unregisterItem(); !removed.ok())
            throw DomainError(ProductIdentity::errorDomain(u"ShortcutHelper"), 1, removed.error());
    }
    // Comes after the removal, so when that throws, the helper keeps running and still matches its
    // remaining login entry. Does not wait for the process to end.
    m_runtime->terminateHelper();
    co_return;
}

} // namespace vz
