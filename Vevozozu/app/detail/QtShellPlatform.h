#pragma once
// The delegate's desktop on Qt: the tray icon with its popover on a click and the main menu as its context
// menu, the application's own windows (About and notices, Welcome & Setup, Settings), modal questions, the
// browser and file manager, activation, and the end of the main loop.

#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"
#include "Vevozozu/app/detail/AppDelegate.h"
#include "Vevozozu/menu-bar/MenuBarPopoverActionRouter.h"
#include "Vevozozu/menu-bar/MenuBarReadActions.h"
#include "Vevozozu/shell/views/WindowControllers.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"
#include "Vevozozu/voice-picker/VoiceSelectionLockNoticePresenter.h"

#include <QPointer>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace vz {

class ApplicationViews;
class MenuBarActionFeedbackPresenting;
class MenuBarModel;
class AppShortcuts;
struct AppStateServices;
class PermissionGuidancePresenting;
class PlaybackStatisticsRecorder;
class PrivacyAccess;
class SaveFilePanel;
class SupportCaptureStoring;
class SupportCaptureSwitch;
class UnifiedVoicePickerPresenting;
class AppUpdateController;
class SettingsWindowController;
class MenuBarStatusItemController;
class OnboardingWindowController;
class VoicePreviews;

class QtShellPlatform final : public ApplicationShellPlatform {
public:
    // What the windows and the status item use besides the state.
    struct Services {
        // What the desktop grants, and what explains a permission before the desktop is asked.
        std::shared_ptr<PrivacyAccess> privacyAccess;
        std::shared_ptr<PermissionGuidancePresenting> permissionGuidance;
        // The support capture, where it is exported to, and what writes the reads' queued captures first.
        std::shared_ptr<SupportCaptureStoring> supportCapture;
        std::shared_ptr<SupportCaptureSwitch> supportCaptureSwitch;
        std::shared_ptr<SaveFilePanel> savePanel;
        std::function<Task<void>()> flushSupportCaptureWrites;
        ClosedAppShortcutControl::Helper closedAppShortcutHelper;
        std::shared_ptr<PlaybackStatisticsRecorder> playbackStatisticsRecorder;
        // The popover's voice selector opens the picker; its commands' notices.
        std::shared_ptr<UnifiedVoicePickerPresenting> voicePicker;
        std::shared_ptr<MenuBarActionFeedbackPresenting> actionFeedback;

        // All but the capture's flush and switch from the services a composition installed in the state.
        static Services fromServices(const AppStateServices& services);
    };

    // Its windows load their views into `views`, which outlives this platform.
    explicit QtShellPlatform(ApplicationViews& views);
    ~QtShellPlatform() override;

    void keepRunningWithoutWindows() override;
    bool installApplicationIcon() override;
    void installMainMenu(NativeApplicationMenuController& controller) override;
    void configureStatusItem(AppState& state, std::function<void()> openSettings) override;
    void redrawStatusItem(MenuBarStatusIcon icon, MenuBarStatusIconColor color) override;
    bool hasStatusItemArea() const override;
    void activate() override;
    bool hasVisibleWindows() const override;
    void bringVisibleWindowsToFront() override;
    bool restoreMinimizedPlayerPanel() override { return restoreMinimizedPlayer && restoreMinimizedPlayer(); }
    // Made on first use over what attachSettings gave.
    void showSettingsWindow() override;
    void prepareOnboardingWindow(AppState& state, OnboardingController& onboarding,
                                 std::function<void()> finish) override;
    bool isOnboardingWindowVisible() const override;
    void showOnboardingWindow() override;
    void closeOnboardingWindow() override;
    void showAboutNoticesWindow() override;
    void terminate() override;
    bool showStatusPopoverAtPointer() override;
    bool confirm(const QString& message, const QString& informativeText, const QStringList& buttons) override;
    bool openURL(const QUrl& url) override;

    // What the windows and the status item use, set with the state before the status item is configured.
    void useServices(Services services) { m_services = std::move(services); }
    // What the settings window works on, set once the delegate has built the state.
    void attachSettings(std::shared_ptr<AppShortcuts> shortcuts, AppState& state,
                        std::shared_ptr<VoicePreviews> voicePreviews, AppUpdateController& updates,
                        std::function<void()> showOnboarding);
    SettingsWindowController* settingsWindow() const { return m_settings.get(); }

    // Brings the player back from the taskbar; false when it was not minimised (set once the player exists).
    std::function<bool()> restoreMinimizedPlayer;
    // What the popover's read commands, transport and player rows call; required, set before the status
    // item is configured.
    MenuBarReadActions menuBarReadActions;
    // A native Wayland client on a compositor that lists its windows: the book's program (see
    // MenuBarStatusItemController::Desktop). Set before configureStatusItem().
    std::function<std::optional<MenuBarFocusTarget>()> nativeBookSource;
    // The popover's Quit: the orderly quit of the delegate.
    std::function<void()> requestQuit;
    // Downloads and installs the Kokoro voice; unset without app storage.
    std::function<void()> getKokoroVoice;

    MenuBarStatusItemController* statusItemController() const { return m_statusItem.get(); }

    // The voice picker's window over this platform's views; the notice the popover's voice selector shows
    // while the voice cannot change.
    std::unique_ptr<UnifiedVoicePickerWindowing>
    makeVoicePickerWindowing(std::shared_ptr<VoicePreviews> previews);
    VoiceSelectionLockNoticePresenter* voiceLockNotice() const { return m_voiceLockNotice.get(); }

    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    QMenu* trayMenu() const { return m_trayMenu.get(); }
    AboutNoticesNativeWindowController* aboutWindow() const { return m_about.get(); }
    OnboardingWindowController* onboardingWindow() const { return m_onboardingWindow.get(); }

private:
    ApplicationViews& m_views;
    QPointer<AppState> m_state;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<MenuBarModel> m_menuBar;
    std::unique_ptr<AboutNoticesNativeWindowController> m_about;
    std::shared_ptr<AppShortcuts> m_shortcuts;
    QPointer<AppState> m_settingsState;
    std::shared_ptr<VoicePreviews> m_voicePreviews; // the settings' and the welcome window's
    AppUpdateController* m_updates = nullptr;
    std::function<void()> m_showOnboarding;
    Services m_services;
    QPointer<AppState> m_onboardingState;
    QPointer<OnboardingController> m_onboarding;
    std::function<void()> m_finishOnboarding;
    std::unique_ptr<OnboardingWindowController> m_onboardingWindow;
    std::unique_ptr<MenuBarStatusItemController> m_statusItem;
    std::unique_ptr<VoiceSelectionLockNoticePresenter> m_voiceLockNotice;
    // Last: its view goes before the objects above that it is bound to.
    std::unique_ptr<SettingsWindowController> m_settings;
};

} // namespace vz
