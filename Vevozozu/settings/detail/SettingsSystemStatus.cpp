/*
 * Copies the system's present answers about the two permissions into the application state, and on
 * appearing also starts the helper health check and the cache maintenance. The two permission
 * functions stand alone, so one permission can be read again without the rest of the sequence.
 */
#include "Vevozozu/settings/detail/SettingsSystemStatus.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

namespace vz::SettingsSystemStatus {

void refreshAccessibilityPermissionState(Permissions& permissions, PrivacyAccess& access)
{
    // The answer is a plain yes or no, so after this call the state is either granted or
    // notGranted.
    permissions.setAccessibilityPermissionState(access.isAccessibilityTrusted(false)
                                                    ? AccessibilityPermissionState::granted
                                                    : AccessibilityPermissionState::notGranted);
}

void refreshScreenRecordingPermissionState(Permissions& permissions, PrivacyAccess& access)
{
    permissions.setScreenRecordingPermissionState(access.screenCaptureAccessAvailable()
                                                      ? ScreenRecordingPermissionState::granted
                                                      : ScreenRecordingPermissionState::notGranted);
}

void refreshOnAppear(AppState& state, PrivacyAccess& access, ClosedAppShortcutControl::Helper helper)
{
    refreshAccessibilityPermissionState(state.permissions(), access);
    refreshScreenRecordingPermissionState(state.permissions(), access);
    // Set after both reads, so the line is true by the time it is stored.
    state.status().setInteractionStatus(QString::fromUtf16(permissionsRefreshedStatus));
    // The helper is moved into this call and must not be used below it.
    ClosedAppShortcutControl::refreshClosedAppShortcutHelperHealth(
        ClosedAppShortcutControl::Targets::of(state), std::move(helper));
    state.replayCache().runPlaylistAudioCacheMaintenanceNow();
}

} // namespace vz::SettingsSystemStatus
