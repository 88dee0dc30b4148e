#pragma once
// While the main application is closed, the helper holds the two global shortcuts; a press writes the
// pending request, starts the application in the background and waits for its acknowledgement. Several
// presses may be in flight; only the newest may clear the issue or tell the user that it failed.

#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "VevozozuShortcutSupport/GlobalShortcutManager.h"
#include "VevozozuShortcutSupport/MainApplicationLauncher.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vz {

class Executor;

class ShortcutHelperEmergencyFeedbackPresenting {
public:
    virtual ~ShortcutHelperEmergencyFeedbackPresenting() = default;
    virtual void presentHandoffFailure() = 0;
};

class UnavailableShortcutHelperEmergencyFeedbackPresenter final
    : public ShortcutHelperEmergencyFeedbackPresenting {
public:
    void presentHandoffFailure() override {}
};

class ShortcutHelperController : public std::enable_shared_from_this<ShortcutHelperController> {
public:
    struct Dependencies {
        GlobalShortcutManaging& shortcutManager;
        ShortcutLaunchRequestStoring& requestStore;
        const ShortcutSettingsProviding& settingsProvider;
        const MainApplicationRunningChecking& runningChecker;
        MainApplicationLaunching& launcher;
        ShortcutHelperEmergencyFeedbackPresenting& emergencyFeedbackPresenter;
    };
    // The helper looks 20 times, 250 ms apart.
    static constexpr int defaultHandoffPollAttempts = 20;
    static constexpr quint64 defaultHandoffPollIntervalNanoseconds = 250'000'000;

    // Fewer than one attempt is one attempt. The clock stamps the requests.
    static std::shared_ptr<ShortcutHelperController>
    create(Executor& executor, Dependencies dependencies,
           int handoffPollAttempts = defaultHandoffPollAttempts,
           quint64 handoffPollIntervalNanoseconds = defaultHandoffPollIntervalNanoseconds,
           std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc);

    // Lines the hot keys up with the settings and the running state.
    void refresh();
    // Lets every hot key go; the application has launched and takes them.
    void suspendShortcuts();
    const std::optional<QString>& lastRegistrationIssue() const { return m_lastRegistrationIssue; }
    // A refusal the desktop sent after the registration had been accepted.
    void recordRegistrationFailure(AppShortcutKind kind, const GlobalShortcutError& error);

    int handoffPollAttempts() const { return m_handoffPollAttempts; }
    const std::optional<QUuid>& latestHandoffRequestID() const { return m_latestHandoffRequestID; }
    // What a press does; the registered handler starts it as a task of its own.
    Task<void> performHandoff(AppShortcutKind kind);

private:
    ShortcutHelperController(Executor& executor, Dependencies dependencies, int attempts, quint64 interval,
                             std::function<QDateTime()> clock);
    static Task<void> handoffTask(std::weak_ptr<ShortcutHelperController> weak, AppShortcutKind kind);
    Task<bool> waitForAcknowledgement(QUuid requestID);
    void startHandoff(AppShortcutKind kind);

    Executor& m_executor;
    Dependencies m_deps;
    int m_handoffPollAttempts;
    quint64 m_handoffPollIntervalNanoseconds;
    std::function<QDateTime()> m_clock;
    std::optional<QUuid> m_latestHandoffRequestID;
    std::optional<QString> m_lastRegistrationIssue;
    std::vector<TaskHandle<>> m_handoffs;
};

} // namespace vz
