/*
 * Presents the two stored permission states as booleans and sentences, and offers a prompt and a
 * refresh for each. The getters don't query a permission: they read the permissions group, and a
 * change there raises changed() so that the views read again. Prompts go through
 * ReadinessAndPermissions with the guidance and the status texts, refreshes through
 * SettingsSystemStatus with neither. The raw strings and the basic sentence of the screen
 * recording state are free functions, usable without a pane.
 */
#include "Vevozozu/settings/detail/PermissionsPaneModel.h"

#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"
#include "Vevozozu/settings/detail/SettingsSystemStatus.h"
#include "Vevozozu/shell/InterfaceIdentifiers.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

// These strings are parsed again by screenRecordingPermissionStateFromRawValue(), so the two
// functions have to change together.
QString rawValue(ScreenRecordingPermissionState state)
{
    return state == ScreenRecordingPermissionState::granted ? QStringLiteral("granted")
                                                            : QStringLiteral("notGranted");
}

// The comparison is case-sensitive: "Granted" gives no state at all instead of notGranted, so a
// caller can tell unknown text from a permission that is missing.
std::optional<ScreenRecordingPermissionState> screenRecordingPermissionStateFromRawValue(const QString& raw)
{
    if (raw == u"granted")
        return ScreenRecordingPermissionState::granted;
    if (raw == u"notGranted")
        return ScreenRecordingPermissionState::notGranted;
    return std::nullopt;
}

// Says nothing about the desktop session; the pane's getter adds that part.
QString screenRecordingPermissionExplanation(ScreenRecordingPermissionState state)
{
    const QString name(ProductIdentity::displayName);
    if (state == ScreenRecordingPermissionState::granted)
        return name + QStringLiteral(" can capture screen regions for OCR Capture.");
    return name + QStringLiteral(" requests Screen Recording only when you use OCR Capture to capture a "
                                 "screen region for OCR.");
}

PermissionsPaneModel::PermissionsPaneModel(Permissions& permissions, StatusTexts& status,
                                           std::shared_ptr<PrivacyAccess> access,
                                           std::shared_ptr<PermissionGuidancePresenting> guidance,
                                           QObject* parent)
    : SettingsPaneModel(parent), m_permissions(&permissions), m_status(&status), m_access(std::move(access)),
      m_guidance(std::move(guidance))
{
    // The status texts aren't observed, because the prompts receive them for writing and no
    // property here shows them.
    observe({&permissions});
}

bool PermissionsPaneModel::accessibilityGranted() const
{
    return m_permissions->accessibilityPermissionState() == AccessibilityPermissionState::granted;
}

// The first sentence varies with the state, the appended text doesn't. That text names the prompt
// by its label, so it has to follow if the label changes.
QString PermissionsPaneModel::accessibilityExplanation() const
{
    return accessibilityPermissionExplanation(m_permissions->accessibilityPermissionState()) +
           QStringLiteral(" On this desktop it reads the selection through the accessibility bus: Prompt For "
                          "Accessibility Access switches on assistive technologies, which the desktop's "
                          "Settings > Accessibility can also turn on or off.");
}

bool PermissionsPaneModel::screenRecordingGranted() const
{
    return m_permissions->screenRecordingPermissionState() == ScreenRecordingPermissionState::granted;
}

QString PermissionsPaneModel::screenRecordingExplanation() const
{
    const QString sentence =
        screenRecordingPermissionExplanation(m_permissions->screenRecordingPermissionState());
    // Any session type other than Wayland gets the X11 sentence. On X11 with notGranted, the text
    // first says when the permission is requested and then that capturing needs no separate one.
    if (m_access->sessionType() == DesktopSessionType::wayland)
        return sentence + QStringLiteral(" In a Wayland session each capture goes through the desktop's "
                                         "screenshot portal, which asks for your consent itself.");
    return sentence +
           QStringLiteral(" In an X11 session the screen can be captured without a separate permission.");
}

void PermissionsPaneModel::promptForAccessibility()
{
    ReadinessAndPermissions::requestAccessibilityPermission(*m_permissions, *m_status, *m_access,
                                                            *m_guidance);
}

// With neither guidance nor status passed along, a refresh can't use the pane's explanation or its
// capture line; what it is given to update is the permissions group.
void PermissionsPaneModel::refreshAccessibility()
{
    SettingsSystemStatus::refreshAccessibilityPermissionState(*m_permissions, *m_access);
}

void PermissionsPaneModel::promptForScreenRecording()
{
    ReadinessAndPermissions::requestScreenRecordingPermission(*m_permissions, *m_status, *m_access,
                                                              *m_guidance);
}

void PermissionsPaneModel::refreshScreenRecording()
{
    SettingsSystemStatus::refreshScreenRecordingPermissionState(*m_permissions, *m_access);
}

} // namespace vz
