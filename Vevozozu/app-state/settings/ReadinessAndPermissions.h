#pragma once
// Brings the observable state in line with the machine: which engines have their assets ready, and
// whether this process may read other applications (Accessibility) and capture the screen. The
// permission requests explain first through the permission guidance and report in captureStatus.
// Main thread only; nothing here fails.

#include "platform/privacy-access/PrivacyAccess.h"

#include <QString>

namespace vz {

class AppState;
class PermissionGuidancePresenting;
class Permissions;
class StatusTexts;
class SpeechSynthesizing;

namespace ReadinessAndPermissions {

// Bundled engines and Kokoro are ready; an installable engine when the speech service has its verified
// assets.
void refreshReadyBackendIDs(AppState& state, const SpeechSynthesizing& speech);

// The desktop is asked through `access` once `guidance` has explained and the user went on; the
// answer goes into `permissions`, what it means into the status's capture line.
void requestAccessibilityPermission(Permissions& permissions, StatusTexts& status, PrivacyAccess& access,
                                    PermissionGuidancePresenting& guidance);
void requestScreenRecordingPermission(Permissions& permissions, StatusTexts& status, PrivacyAccess& access,
                                      PermissionGuidancePresenting& guidance);

// An engine's speech service stopped on its own and is being started again: the status line and a
// notice say so while the read goes on.
void announceEngineServiceExit(AppState& state, const QString& backendID);
const QString& engineServiceExitTitle();
const QString& engineServiceExitMessage();

// The status lines of the two requests, in the words of the desktop session.
QString accessibilityPermissionStatus(bool granted, DesktopSessionType session);
QString screenRecordingPermissionStatus(bool granted, DesktopSessionType session);

} // namespace ReadinessAndPermissions
} // namespace vz
