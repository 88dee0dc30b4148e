/*
 * Translates what the speech service and the desktop answer into the application's state and
 * status lines. Engine readiness is rebuilt as a whole set from the list of engines. The two
 * permission requests share one course: look first, explain if access is missing, ask the desktop
 * only if the user goes on, then store the answer and word it for the session. A stopped speech
 * service is announced from here as well.
 */
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/services/MenuBarActionFeedbackPresenting.h"
#include "shared-identity/EngineIdentifiers.h"
#include "shared-identity/ProductIdentity.h"

namespace vz::ReadinessAndPermissions {

namespace {

// Looks at the assets alone; the caller deals with bundled engines by their policy. An identifier
// not named here is not ready.
bool installedAssetsReady(const SpeechSynthesizing& speech, const QString& backendID)
{
    if (backendID == EngineIdentifier::chatterboxTurbo4Bit)
        return speech.nativeChatterboxAssetsAreReady() == NativeChatterboxAssetStatus::ready;
    if (backendID == EngineIdentifier::pocketTTS)
        return speech.nativePocketAssetsAreReady();
    return backendID == EngineIdentifier::tindrel;
}

AccessibilityPermissionState accessibilityState(bool granted)
{
    return granted ? AccessibilityPermissionState::granted : AccessibilityPermissionState::notGranted;
}

ScreenRecordingPermissionState screenRecordingState(bool granted)
{
    return granted ? ScreenRecordingPermissionState::granted : ScreenRecordingPermissionState::notGranted;
}

} // namespace

QString accessibilityPermissionStatus(bool granted, DesktopSessionType session)
{
    if (granted)
        return QStringLiteral("Accessibility access is enabled.");
    // Both sessions read other applications through the accessibility bus; it is switched on in the
    // desktop's accessibility settings (assistive technologies).
    Q_UNUSED(session);
    return QStringLiteral(
               "Accessibility prompt requested. If it does not appear, enable assistive technologies for ") +
           ProductIdentity::displayName + QStringLiteral(" in Settings > Accessibility.");
}

QString screenRecordingPermissionStatus(bool granted, DesktopSessionType session)
{
    if (granted)
        return QStringLiteral("Screen Recording access is enabled.");
    // On Wayland screen capture goes through the desktop portal, so the advice names the portal
    // instead of a privacy page.
    if (session == DesktopSessionType::wayland)
        return QStringLiteral(
                   "Screen Recording prompt requested. If the system does not enable it immediately, "
                   "make sure the desktop's screenshot portal is installed and allows ") +
               ProductIdentity::displayName + QStringLiteral(", then reopen the app and retry OCR Capture.");
    return QStringLiteral(
               "Screen Recording prompt requested. If the system does not enable it immediately, allow ") +
           ProductIdentity::displayName +
           QStringLiteral(
               " in Settings > Privacy > Screen Recording, then reopen the app and retry OCR Capture.");
}

void refreshReadyBackendIDs(AppState& state, const SpeechSynthesizing& speech)
{
    // Built from empty and swapped in whole, so an engine whose assets have gone drops out of the
    // set.
    BackendIDSet ready;
    for (const BackendDefinition& backend : state.engines().backends) {
        // The policy is tested first: for a bundled engine the speech service is not asked.
        if (backend.assetAccessPolicy == BackendAssetAccessPolicy::directBundled ||
            installedAssetsReady(speech, backend.id))
            ready.insert(backend.id);
    }
    state.engines().setReadyBackendIDs(std::move(ready));
}

void requestAccessibilityPermission(Permissions& permissions, StatusTexts& status, PrivacyAccess& access,
                                    PermissionGuidancePresenting& guidance)
{
    // Asked with false at this point, as nothing has been explained yet. The call with true below
    // is reached only when access is already granted or the user went on from the guidance.
    permissions.setAccessibilityPermissionState(accessibilityState(access.isAccessibilityTrusted(false)));
    if (permissions.accessibilityPermissionState() == AccessibilityPermissionState::notGranted) {
        status.setCaptureStatus(guidance.explanation(PermissionGuidanceKind::readSelection));
        // When the user declines, the state stays notGranted and the explanation written just
        // before remains in the capture line.
        if (!guidance.presentGuidance(PermissionGuidanceKind::readSelection))
            return;
    }
    const bool granted = access.isAccessibilityTrusted(true);
    permissions.setAccessibilityPermissionState(accessibilityState(granted));
    status.setCaptureStatus(accessibilityPermissionStatus(granted, access.sessionType()));
}

void requestScreenRecordingPermission(Permissions& permissions, StatusTexts& status, PrivacyAccess& access,
                                      PermissionGuidancePresenting& guidance)
{
    // With access already there, guidance and request are both skipped and only the state and the
    // status line are written.
    bool granted = access.screenCaptureAccessAvailable();
    permissions.setScreenRecordingPermissionState(screenRecordingState(granted));
    if (!granted) {
        status.setCaptureStatus(guidance.explanation(PermissionGuidanceKind::ocrCapture));
        if (!guidance.presentGuidance(PermissionGuidanceKind::ocrCapture))
            return;
        // A refused request is followed by a second look, since access may be available all the
        // same. If the request returns true, the second look is skipped.
        granted = access.requestScreenCaptureAccess() || access.screenCaptureAccessAvailable();
        // Opened only after both answers were no. `granted` stays false for this run, so the
        // status line below gives the advice for missing access.
        if (!granted)
            access.openScreenCaptureSettings();
    }
    permissions.setScreenRecordingPermissionState(screenRecordingState(granted));
    status.setCaptureStatus(screenRecordingPermissionStatus(granted, access.sessionType()));
}

const QString& engineServiceExitTitle()
{
    // A static local is built on the first call and lives until the program ends, which is what
    // makes returning a reference valid.
    static const QString title = QStringLiteral("Speech Service Stopped");
    return title;
}

const QString& engineServiceExitMessage()
{
    static const QString message = QStringLiteral(
        "The speech service stopped unexpectedly and is being restarted. A read in progress goes on.");
    return message;
}

// The engine's identifier is left unnamed because the words are the same for each engine.
void announceEngineServiceExit(AppState& state, const QString&)
{
    const QString& message = engineServiceExitMessage();
    state.status().setPlaybackStatus(message);
    // The presenter may be absent; the status line has been set by then, so the news still shows
    // there.
    if (const auto& notices = state.services().menuBarActionFeedbackPresenter)
        notices->present({engineServiceExitTitle(), message, MenuBarActionFeedback::Kind::readAction});
}

} // namespace vz::ReadinessAndPermissions
