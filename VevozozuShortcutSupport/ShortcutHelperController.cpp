#include "VevozozuShortcutSupport/ShortcutHelperController.h"

#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"
#include "platform/async/Async.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

const QLoggingCategory& helperLog()
{
    return logCategory("shortcuts.helper");
}

} // namespace

std::shared_ptr<ShortcutHelperController> ShortcutHelperController::create(Executor& executor,
                                                                           Dependencies dependencies,
                                                                           int attempts, quint64 interval,
                                                                           std::function<QDateTime()> clock)
{
    return std::shared_ptr<ShortcutHelperController>(
        new ShortcutHelperController(executor, dependencies, attempts, interval, std::move(clock)));
}

ShortcutHelperController::ShortcutHelperController(Executor& executor, Dependencies dependencies,
                                                   int attempts, quint64 interval,
                                                   std::function<QDateTime()> clock)
    : m_executor(executor), m_deps(dependencies), m_handoffPollAttempts(attempts < 1 ? 1 : attempts),
      m_handoffPollIntervalNanoseconds(interval), m_clock(std::move(clock))
{
}

void ShortcutHelperController::refresh()
{
    m_deps.shortcutManager.unregisterAll();
    m_lastRegistrationIssue.reset();
    if (!m_deps.settingsProvider.closedAppShortcutsEnabled() ||
        m_deps.runningChecker.isMainApplicationRunning())
        return;
    for (AppShortcutKind kind : AppShortcutKinds::allCases) {
        const KeyboardShortcut shortcut = m_deps.settingsProvider.shortcut(kind);
        if (!shortcut.keyCode)
            continue;
        if (KeyboardShortcutValidation::validate(shortcut).isInvalid()) {
            m_lastRegistrationIssue = AppShortcutKinds::title(kind) +
                                      QStringLiteral(" has an invalid global shortcut configuration.");
            continue;
        }
        auto registered =
            m_deps.shortcutManager.registerShortcut(kind, shortcut, [weak = weak_from_this(), kind] {
                if (auto self = weak.lock())
                    self->startHandoff(kind);
            });
        if (!registered)
            recordRegistrationFailure(kind, registered.error());
    }
}

void ShortcutHelperController::suspendShortcuts()
{
    m_deps.shortcutManager.unregisterAll();
}

void ShortcutHelperController::recordRegistrationFailure(AppShortcutKind kind,
                                                         const GlobalShortcutError& error)
{
    m_lastRegistrationIssue =
        AppShortcutKinds::registrationFailureTitle(kind) + QStringLiteral(": ") + error.localizedDescription;
    logWarning(helperLog(), u"global shortcut not registered",
               {{"kind", AppShortcutKinds::rawValue(kind)}, {"code", error.code}});
}

void ShortcutHelperController::startHandoff(AppShortcutKind kind)
{
    std::erase_if(m_handoffs, [](const TaskHandle<>& handle) { return handle.isDone(); });
    m_handoffs.push_back(spawn(m_executor, handoffTask(weak_from_this(), kind)));
}

Task<void> ShortcutHelperController::handoffTask(std::weak_ptr<ShortcutHelperController> weak,
                                                 AppShortcutKind kind)
{
    auto self = weak.lock();
    if (!self)
        co_return;
    co_await self->performHandoff(kind);
}

Task<void> ShortcutHelperController::performHandoff(AppShortcutKind kind)
{
    if (!m_deps.settingsProvider.closedAppShortcutsEnabled() ||
        m_deps.runningChecker.isMainApplicationRunning()) {
        m_deps.shortcutManager.unregisterAll();
        co_return;
    }
    const ShortcutLaunchRequest request = ShortcutLaunchRequest::make(kind, m_clock());
    const QUuid id = request.id;
    m_latestHandoffRequestID = id;
    logInfo(helperLog(), u"shortcut hand-off",
            {{"kind", AppShortcutKinds::rawValue(kind)}, {"request", id.toString()}});

    if (auto written = m_deps.requestStore.writePendingRequest(request); !written) {
        m_lastRegistrationIssue =
            QStringLiteral("Closed-app shortcut request failed: ") + written.error().description;
        if (m_latestHandoffRequestID == id)
            m_deps.emergencyFeedbackPresenter.presentHandoffFailure();
        co_return;
    }
    // A launch error alone ends nothing: an application that was starting anyway may still answer.
    const Status<MainApplicationLaunchError> launched = co_await m_deps.launcher.launchMainApplication(false);
    const bool settled = co_await waitForAcknowledgement(id);
    if (settled) {
        (void)m_deps.requestStore.removeAcknowledgement(id);
        if (m_latestHandoffRequestID == id)
            m_lastRegistrationIssue.reset();
        co_return;
    }
    (void)m_deps.requestStore.removePendingRequest(id);
    (void)m_deps.requestStore.removeAcknowledgement(id);
    if (m_latestHandoffRequestID != id)
        co_return;
    if (!launched)
        m_lastRegistrationIssue =
            QStringLiteral("Closed-app shortcut request failed: ") + launched.error().description();
    logWarning(helperLog(), u"shortcut hand-off failed", {{"request", id.toString()}});
    m_deps.emergencyFeedbackPresenter.presentHandoffFailure();
}

Task<bool> ShortcutHelperController::waitForAcknowledgement(QUuid id)
{
    const auto handoffFailed = [this](const ShortcutLaunchRequestError& error) {
        m_lastRegistrationIssue = QStringLiteral("Closed-app shortcut handoff failed: ") + error.description;
    };
    for (int attempt = 1; attempt <= m_handoffPollAttempts; ++attempt) {
        if (m_latestHandoffRequestID != id)
            co_return true; // a newer press took over
        const auto acknowledged = m_deps.requestStore.isAcknowledged(id);
        if (!acknowledged) {
            handoffFailed(acknowledged.error());
            co_return false;
        }
        if (*acknowledged)
            co_return true;
        const auto pending = m_deps.requestStore.readPendingRequest();
        if (!pending) {
            handoffFailed(pending.error());
            co_return false;
        }
        if (*pending && ((*pending)->id != id || (*pending)->acknowledgedAt))
            co_return true;
        if (attempt < m_handoffPollAttempts)
            co_await sleepFor(double(m_handoffPollIntervalNanoseconds) / 1e9);
    }
    if (m_latestHandoffRequestID != id)
        co_return true;
    m_lastRegistrationIssue = QStringLiteral("Closed-app shortcut handoff timed out before ") +
                              QString(ProductIdentity::displayName) +
                              QStringLiteral(" acknowledged the request.");
    co_return false;
}

} // namespace vz
