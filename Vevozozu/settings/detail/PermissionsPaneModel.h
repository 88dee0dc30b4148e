#pragma once
// The Privacy & Permissions section: whether this process may read other programs' selections
// (Accessibility, through the desktop's accessibility bus) and capture the screen (free on X11, the
// desktop portal's consent on Wayland), what each is used for, and a prompt and a refresh per
// permission. The refreshes ask the desktop without a prompt and store a state only when it changed;
// the window runs them each time it is shown and whenever it becomes active.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace vz {

class PermissionGuidancePresenting;
class Permissions;
class PrivacyAccess;
class StatusTexts;

QString rawValue(ScreenRecordingPermissionState state);
// Exactly "granted" or "notGranted".
std::optional<ScreenRecordingPermissionState> screenRecordingPermissionStateFromRawValue(const QString& raw);
QString screenRecordingPermissionExplanation(ScreenRecordingPermissionState state);

class PermissionsPaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY changed)
    Q_PROPERTY(QString accessibilityExplanation READ accessibilityExplanation NOTIFY changed)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY changed)
    Q_PROPERTY(QString screenRecordingExplanation READ screenRecordingExplanation NOTIFY changed)
public:
    // The desktop's grants are asked through `access`, after `guidance` has explained; a prompt's outcome
    // is said in the status's capture line.
    PermissionsPaneModel(Permissions& permissions, StatusTexts& status, std::shared_ptr<PrivacyAccess> access,
                         std::shared_ptr<PermissionGuidancePresenting> guidance, QObject* parent = nullptr);

    bool accessibilityGranted() const;
    // The sentence of the state, then what this desktop needs for it.
    QString accessibilityExplanation() const;
    bool screenRecordingGranted() const;
    QString screenRecordingExplanation() const;

    Q_INVOKABLE void promptForAccessibility();
    Q_INVOKABLE void refreshAccessibility();
    Q_INVOKABLE void promptForScreenRecording();
    Q_INVOKABLE void refreshScreenRecording();

private:
    QPointer<Permissions> m_permissions;
    QPointer<StatusTexts> m_status;
    std::shared_ptr<PrivacyAccess> m_access;
    std::shared_ptr<PermissionGuidancePresenting> m_guidance;
};

} // namespace vz
