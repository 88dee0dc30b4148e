#pragma once
// What the settings window re-reads of the machine each time its content comes on screen: the two
// permissions (asked without a prompt, stored only when they changed), the shortcut helper's health and
// the replay-audio cache's usage.

#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

namespace vz {

class AppState;
class Permissions;
class PrivacyAccess;

namespace SettingsSystemStatus {

void refreshAccessibilityPermissionState(Permissions& permissions, PrivacyAccess& access);
void refreshScreenRecordingPermissionState(Permissions& permissions, PrivacyAccess& access);
// Both permissions, the status line that says so, the helper's health, then the cache maintenance.
void refreshOnAppear(AppState& state, PrivacyAccess& access, ClosedAppShortcutControl::Helper helper);

inline constexpr const char16_t* permissionsRefreshedStatus = u"Permission status refreshed from the system.";

} // namespace SettingsSystemStatus
} // namespace vz
