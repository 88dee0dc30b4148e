#pragma once
// The application's delegate: owns the shell's long-lived objects, decides whether a launch is a
// foreground or a background launch, keeps a second instance from running, runs the one start-up task
// that restores pending work and starts the background services, refreshes the permission states when the
// application becomes active, answers reopen requests, and turns a quit request into an orderly
// asynchronous shutdown. Main thread only.
//
// The desktop is reached through ApplicationShellPlatform (the tray, the windows, activation, the main
// loop's end) so that the order of it all can be checked with fakes.

#include "Vevozozu/app-shortcuts/DesktopShortcutCommands.h"
#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/onboarding/OnboardingController.h"
#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/MainMenu.h"
#include "Vevozozu/shell/SingleInstance.h"

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>
#include <QPointer>

#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vz {

class ApplicationShellPlatform {
public:
    virtual ~ApplicationShellPlatform() = default;
    // Closing the last window leaves the application running in the tray.
    virtual void keepRunningWithoutWindows() = 0;
    // The icon theme's application icon, else the "AppIcon" resource, as the application's icon; false
    // (and the default icon) when neither is there.
    virtual bool installApplicationIcon() = 0;
    // The one menu model as the tray's context menu and the windows' menu bar.
    virtual void installMainMenu(NativeApplicationMenuController& controller) = 0;
    virtual void configureStatusItem(AppState& state, std::function<void()> openSettings) = 0;
    virtual void redrawStatusItem(MenuBarStatusIcon icon, MenuBarStatusIconColor color) = 0;
    // False when this desktop shows no tray icons.
    virtual bool hasStatusItemArea() const = 0;
    virtual void activate() = 0;
    virtual bool hasVisibleWindows() const = 0;
    virtual void bringVisibleWindowsToFront() = 0;
    // True when the player's panel was minimised and is now restored.
    virtual bool restoreMinimizedPlayerPanel() = 0;
    // Fitted into its screen, shown as the key window, the application activated; the window takes the
    // state's requested section.
    virtual void showSettingsWindow() = 0;
    // What the Welcome & Setup window is made of when it is first shown; `finish` ends it.
    virtual void prepareOnboardingWindow(AppState& state, OnboardingController& onboarding,
                                         std::function<void()> finish) = 0;
    virtual bool isOnboardingWindowVisible() const = 0;
    virtual void showOnboardingWindow() = 0;
    // Hides it; the progress is not told.
    virtual void closeOnboardingWindow() = 0;
    virtual void showAboutNoticesWindow() = 0;
    // Ends the main loop; the quit handling has already finished.
    virtual void terminate() = 0;
    // Where the desktop has no tray: the status item's popover at the pointer; false when there is none.
    virtual bool showStatusPopoverAtPointer() = 0;
    // A modal alert; true when its first button was chosen.
    virtual bool confirm(const QString& message, const QString& informativeText,
                         const QStringList& buttons) = 0;
    // A page in the default browser, or a folder in the file manager.
    virtual bool openURL(const QUrl& url) = 0;
};

enum class TerminateReply { now, later };

class AppDelegate final : public QObject, public ApplicationMenuHost {
    Q_OBJECT
public:
    struct Dependencies {
        Executor* mainLoop = nullptr;
        std::shared_ptr<PreferenceStore> standardPreferences;
        ApplicationShellPlatform* platform = nullptr;
        ApplicationWindowing* windowing = nullptr;
        // No engine when no release feed is configured.
        std::function<std::unique_ptr<AppUpdateEngine>()> makeUpdateEngine;
        // The "New read is ready" chooser and the action notices (required).
        std::function<std::shared_ptr<ConflictAndFeedbackPresenting>()> makeConflictPresenter;
        // The composition root, handed the conflict presenter.
        std::function<LiveAppState(std::shared_ptr<ConflictAndFeedbackPresenting>)> composeState;
        std::function<std::shared_ptr<StartupOperations>(LiveAppState&)> makeOperations;
        DistributedNotificationCenter* notificationCenter = nullptr;
        std::function<ApplicationInstanceClaim()> claimInstance;
        // Each step of the initialiser and of the launch, by name, for the order tests.
        std::function<void(const QString&)> trace;
    };

    explicit AppDelegate(Dependencies dependencies);
    ~AppDelegate() override;

    // The delegate callbacks.
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    TerminateReply applicationShouldTerminate();

    void reopenMainWindow(std::optional<bool> hasVisibleWindows);
    // The last step's primary button: completed, the window closed, the player shown.
    void finishOnboarding();
    // A command the desktop's own keyboard settings run ("vevozozu --read-clipboard"): at once, or when the
    // start-up has started the services if it comes before.
    void runDesktopShortcutCommand(DesktopShortcutCommand command);

    // ApplicationMenuHost
    void showAboutNoticesWindow() override;
    void showSettingsWindow() override;
    // From the first step, whether or not the user finished it before.
    void showOnboardingWindow() override;
    void openWorkspace() override;
    void openPlaylist() override;
    void openSupport() override;
    void requestQuit() override;

    AppState& appState() const { return *m_live.state; }
    LiveAppState& live() { return m_live; }
    OnboardingController& onboarding() const { return *m_onboarding; }
    AppUpdateController& updates() const { return *m_appUpdateController; }
    NativeApplicationMenuController* menuController() const { return m_applicationMenuController.get(); }
    bool isBackgroundLaunch() const { return m_isBackgroundLaunch; }
    bool isHandlingTermination() const { return m_isHandlingTermination; }
    const TaskHandle<>& startupTask() const { return m_startupTask; }
    // Which of the tray, the session bus and the hot keys this desktop lacks, as the status line says it.
    const QStringList& lackingDesktopServices() const { return m_lackingDesktopServices; }

    // The line that names what the desktop lacks; none when it lacks nothing.
    static std::optional<QString> desktopLacksStatus(const QStringList& lacking);

private:
    static Task<void> runStartup(QPointer<AppDelegate> self, bool isBackgroundLaunch);
    static Task<void> runShutdown(QPointer<AppDelegate> self);
    void startServicesOnce(bool isBackgroundLaunch, bool deferWarmUp);
    void checkDesktopServices();
    void showOnboardingWindowKeepingStep();
    void trace(const QString& step) const;
    void performDesktopShortcutCommand(DesktopShortcutCommand command);

    Dependencies m_deps;
    ApplicationShellPlatform& m_platform;
    std::unique_ptr<AppUpdateController> m_appUpdateController;
    std::shared_ptr<ConflictAndFeedbackPresenting> m_conflictPresenter;
    LiveAppState m_live;
    std::shared_ptr<StartupOperations> m_operations;
    std::unique_ptr<OnboardingController> m_onboarding;
    std::unique_ptr<NativeApplicationMenuController> m_applicationMenuController;
    std::unique_ptr<DuplicateLaunchReopenRequestObserver> m_duplicateLaunchReopenObserver;
    std::unique_ptr<BrowserArticleImportNotificationObserver> m_browserArticleImportObserver;
    TaskHandle<> m_startupTask;
    TaskHandle<> m_shutdownTask;
    bool m_isHandlingTermination = false;
    bool m_isBackgroundLaunch = false;
    bool m_hasSessionBus = true;
    QStringList m_lackingDesktopServices;
    std::vector<DesktopShortcutCommand> m_pendingDesktopCommands;
    OwnedTasks m_tasks; // last: the start-up, the shutdown and the inbox drains end with the delegate
};

} // namespace vz
