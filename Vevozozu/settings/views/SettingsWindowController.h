#pragma once
// The Settings window: one Qt Quick window made on first use and kept for the life of the process
// (closing only hides it), its navigation, the replay-audio confirmation and one model per pane. Showing
// it fits its frame into the visible area of its screen, takes a pending section request, and re-reads the
// permissions, the shortcut helper's health and the replay-audio usage; becoming active re-reads the
// permissions again. Hiding it ends a shortcut recording. Ctrl+F anywhere in it focuses the search.

#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"
#include "Vevozozu/shell/views/WindowControllers.h"
#include "platform/login-items/LoginItemService.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vz {

class AppShortcuts;
class AppState;
class AppUpdateController;
class KeyboardShortcutsPaneModel;
class StartAtLoginModel;
class MenuBarModel;
class MenuBarPaneModel;
class PermissionsPaneModel;
class PlaybackStatisticsRecorder;
class PlaybackStoragePaneModel;
class PlayerAppearancePaneModel;
class PermissionGuidancePresenting;
class PrivacyAccess;
class SaveFilePanel;
class SupportCaptureSwitch;
class SupportCaptureStoring;
class ReplayAudioStorageConfirmation;
class SettingsNavigation;
class SupportAdvancedPaneModel;
class TextProcessingPaneModel;
class ThemePaneModel;
class VoicePreviews;

class SettingsWindowController final : public QObject, public RetainedHostingWindowController {
    Q_OBJECT
public:
    struct Dependencies {
        AppState* state = nullptr;
        // The pronunciation editor's previews, over the same state.
        std::shared_ptr<VoicePreviews> voicePreviews;
        AppShortcuts* shortcuts = nullptr;
        AppUpdateController* updates = nullptr;
        // The main menu as the window's menu bar; none shows no menu bar.
        MenuBarModel* menuBar = nullptr;
        std::function<void()> showOnboarding;
        // Opens a folder in the file manager or a page in the browser.
        std::function<bool(const QUrl&)> openURL;
        // What the desktop grants this program, asked each time the window comes on screen.
        std::shared_ptr<PrivacyAccess> privacyAccess;
        // What explains a permission before the desktop is asked for it.
        std::shared_ptr<PermissionGuidancePresenting> permissionGuidance;
        // The closed-app shortcuts' helper, its switch and its health.
        ClosedAppShortcutControl::Helper closedAppShortcutHelper;
        // The application's own autostart entry, beside the helper's switch; none hides its switch.
        std::optional<XdgAutostartEntry> applicationLoginItem;
        // The support capture and where it is exported to.
        std::shared_ptr<SupportCaptureStoring> supportCapture;
        // Its switch; none: the switch stays as it is.
        std::shared_ptr<SupportCaptureSwitch> supportCaptureSwitch;
        std::shared_ptr<SaveFilePanel> savePanel;
        // Resumes once the capture writes the reads queued are written; none: nothing is queued.
        std::function<Task<void>()> flushSupportCaptureWrites;
        // What the statistics switch writes before it goes off.
        std::shared_ptr<PlaybackStatisticsRecorder> playbackStatisticsRecorder;
    };

    // The engine has the player views installed (their theme picker and preview are shown here).
    SettingsWindowController(QQmlEngine& engine, Dependencies dependencies);
    ~SettingsWindowController() override;

    static QString windowTitle() { return QStringLiteral("Settings"); }

    // Fitted into its screen, shown, raised and given focus; false when the view did not load.
    bool present();
    void present(bool activating) override;

    SettingsNavigation& navigation() const { return *m_navigation; }
    ReplayAudioStorageConfirmation& replayAudioConfirmation() const { return *m_confirmation; }
    PlayerAppearancePaneModel& playerAppearance() const { return *m_playerAppearance; }
    ThemePaneModel& theme() const { return *m_theme; }
    MenuBarPaneModel& menuBar() const { return *m_menuBar; }
    PlaybackStoragePaneModel& playbackStorage() const { return *m_playbackStorage; }
    KeyboardShortcutsPaneModel& keyboardShortcuts() const { return *m_keyboardShortcuts; }
    StartAtLoginModel& startAtLogin() const { return *m_startAtLogin; }
    TextProcessingPaneModel& textProcessing() const { return *m_textProcessing; }
    PermissionsPaneModel& permissions() const { return *m_permissions; }
    SupportAdvancedPaneModel& supportAdvanced() const { return *m_supportAdvanced; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentVisibilityChanged(bool visible);

    AppState& m_state;
    std::shared_ptr<PrivacyAccess> m_privacyAccess;
    ClosedAppShortcutControl::Helper m_closedAppShortcutHelper;
    std::unique_ptr<SettingsNavigation> m_navigation;
    std::unique_ptr<ReplayAudioStorageConfirmation> m_confirmation;
    std::unique_ptr<ThemePaneModel> m_theme;
    std::unique_ptr<PlayerAppearancePaneModel> m_playerAppearance;
    std::unique_ptr<MenuBarPaneModel> m_menuBar;
    std::unique_ptr<PlaybackStoragePaneModel> m_playbackStorage;
    std::unique_ptr<KeyboardShortcutsPaneModel> m_keyboardShortcuts;
    std::unique_ptr<StartAtLoginModel> m_startAtLogin;
    std::unique_ptr<TextProcessingPaneModel> m_textProcessing;
    std::unique_ptr<PermissionsPaneModel> m_permissions;
    std::unique_ptr<SupportAdvancedPaneModel> m_supportAdvanced;
};

// Registers the settings views in this engine: the module, its symbols and the status-icon tiles.
void installSettingsViews(QQmlEngine& engine);

} // namespace vz
