#include "Vevozozu/settings/detail/SettingsSystemStatus.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

namespace vz::SettingsSystemStatus {

void refreshAccessibilityPermissionState(AppState& state)
{
    state.permissions().setAccessibilityPermissionState(
        state.services().privacyAccess->isAccessibilityTrusted(false)
            ? AccessibilityPermissionState::granted
            : AccessibilityPermissionState::notGranted);
}

void refreshScreenRecordingPermissionState(AppState& state)
{
    state.permissions().setScreenRecordingPermissionState(
        state.services().privacyAccess->screenCaptureAccessAvailable()
            ? ScreenRecordingPermissionState::granted
            : ScreenRecordingPermissionState::notGranted);
}

void refreshOnAppear(AppState& state)
{
    refreshAccessibilityPermissionState(state);
    refreshScreenRecordingPermissionState(state);
    state.status().setInteractionStatus(QString::fromUtf16(permissionsRefreshedStatus));
    ClosedAppShortcutControl::refreshClosedAppShortcutHelperHealth(state);
    state.replayCache().runPlaylistAudioCacheMaintenanceNow();
}

} // namespace vz::SettingsSystemStatus
