#pragma once
// The application's side of its global shortcuts: checking and applying a new shortcut for an action
// (hot keys first, then the shared preferences and the helper's reload broadcast, with a rollback when
// the desktop refuses the key), registering the stored shortcuts when start-up reaches its services
// phase, routing each press to the recorder or to its read action, and running the press the helper
// handed over while the application was closed.
//
// The composition root builds one for the life of the process, after the state, and calls from its
// start-up task, in a background launch, acknowledgeClosedAppShortcutRequest() first, then
// registerStoredShortcuts() once services start, and handlePendingClosedAppShortcutRequest() at the end.
// Main thread only.

#include "Vevozozu/app-shortcuts/detail/ShortcutActionPerforming.h"
#include "Vevozozu/app-shortcuts/detail/ShortcutAssignment.h"
#include "VevozozuShortcutSupport/GlobalShortcutManager.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequest.h"

#include "platform/async/OwnedTasks.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class DistributedNotificationCenter;
class MenuBarActionFeedbackPresenting;
class ShortcutLaunchRequestStoring;

class AppShortcuts : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        AppState& state;
        // Where the helper hears that the shortcuts changed.
        DistributedNotificationCenter& notifications;
        std::shared_ptr<ShortcutActionPerforming> actions;
        // The desktop's hot keys; none: nothing is registered.
        std::shared_ptr<GlobalShortcutManaging> manager;
        // The press the helper handed over while the application was closed; none: no such press runs.
        std::shared_ptr<ShortcutLaunchRequestStoring> launchRequests;
        // The notice of a handed-over press too old to run.
        std::shared_ptr<MenuBarActionFeedbackPresenting> feedback;
        std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc;

        // The manager, the launch-request store and the notices from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         DistributedNotificationCenter& notifications,
                                         std::shared_ptr<ShortcutActionPerforming> actions,
                                         std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc);
    };
    explicit AppShortcuts(Dependencies dependencies, QObject* parent = nullptr);

    // A press handed over longer ago than this is not run: the user has long stopped waiting for it.
    static constexpr qint64 staleClosedAppRequestSeconds = 30;

    static const QString shortcutUnavailableMessage;
    static const QString invalidForRegistrationMessage;

    ShortcutAssignmentReview reviewShortcutAssignment(const KeyboardShortcut& candidate,
                                                      AppShortcutKind kind) const;
    // The one way a shortcut changes.
    ShortcutAssignmentOutcome applyShortcutAssignment(const KeyboardShortcut& candidate, AppShortcutKind kind,
                                                      bool confirmed);

    // Registers one hot key whose presses go to handleGlobalShortcutPress.
    Status<GlobalShortcutError> registerGlobalShortcutHandler(const KeyboardShortcut& shortcut,
                                                              AppShortcutKind kind);
    // The start-up step of one action; problems are appended to issues.
    void refreshGlobalShortcutRegistration(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                           QStringList& issues);
    // Both actions with their stored shortcuts; any issues become the capture status.
    void registerStoredShortcuts();

    // While an editor records a combination, a press is a recording event and runs no action.
    bool isIgnoringGlobalShortcutsForShortcutRecording() const { return m_isRecording; }
    void setIgnoringGlobalShortcutsForShortcutRecording(bool recording) { m_isRecording = recording; }

    void handleGlobalShortcutPress(AppShortcutKind kind, const KeyboardShortcut& shortcut);
    Task<void> runGlobalShortcutAction(AppShortcutKind kind);

    // Tells the waiting helper early that the press arrived; nothing when none waits or on failure.
    std::optional<ShortcutLaunchRequest> acknowledgeClosedAppShortcutRequest();
    // Takes the pending press and runs its action; true when one ran. A stale press is dropped, and the
    // user is told when the helper was told it arrived and so said nothing itself.
    Task<bool> handlePendingClosedAppShortcutRequest();

private:
    GlobalShortcutManaging* manager() const;
    void postShortcutsChanged();

    AppState& m_state;
    DistributedNotificationCenter& m_notifications;
    std::shared_ptr<ShortcutActionPerforming> m_actions;
    std::shared_ptr<GlobalShortcutManaging> m_manager;
    std::shared_ptr<ShortcutLaunchRequestStoring> m_launchRequests;
    std::shared_ptr<MenuBarActionFeedbackPresenting> m_feedback;
    std::function<QDateTime()> m_clock;
    bool m_isRecording = false;
    OwnedTasks m_presses; // last: a press's action ends with the shortcuts
};

} // namespace vz
