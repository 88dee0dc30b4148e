#pragma once
// Brings the observable state in line with the machine: which engines have their assets ready, and
// whether this process may read other applications (Accessibility) and capture the screen. The
// permission requests explain first through the permission guidance and report in captureStatus.
// Main thread only; nothing here fails.

#include "platform/privacy-access/PrivacyAccess.h"

#include <QString>

namespace vz {

class AppState;

namespace ReadinessAndPermissions {

// Bundled engines and Kokoro are ready; an installable engine when its verified assets are.
void refreshReadyBackendIDs(AppState& state);

void requestAccessibilityPermission(AppState& state);
void requestScreenRecordingPermission(AppState& state);

// The status lines of the two requests, in the words of the desktop session.
QString accessibilityPermissionStatus(bool granted, DesktopSessionType session);
QString screenRecordingPermissionStatus(bool granted, DesktopSessionType session);

} // namespace ReadinessAndPermissions
} // namespace vz
