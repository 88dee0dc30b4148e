#pragma once
// The permission guidance as a modal alert before the desktop is asked: the title, what it is for, the
// numbered steps and the hint, with the way on as the default button and "Not Now" beside it. Only the
// first button lets the caller go on. Beside it the presenter that shows nothing and always goes on.
// Main thread only; presentGuidance blocks in the alert's modal loop until the user answers.

#include "Vevozozu/onboarding/PermissionGuidance.h"

#include <functional>

namespace vz {

struct PermissionGuidanceAlert {
    QString messageText;
    QString informativeText;
    // In the order they are added; the first is the default button.
    QStringList buttons;
    bool operator==(const PermissionGuidanceAlert&) const = default;
};

class PermissionGuidanceAlertPresenter final : public PermissionGuidancePresenting {
public:
    // The index of the button the user chose; none when the alert went away without one.
    using RunModalAlert = std::function<std::optional<int>(const PermissionGuidanceAlert&)>;

    PermissionGuidanceAlertPresenter(PermissionGuidance guidance, std::function<void()> activateApplication,
                                     RunModalAlert runModalAlert);

    PermissionGuidanceAlert makeAlert(PermissionGuidanceKind kind) const;
    bool presentGuidance(PermissionGuidanceKind kind) override;
    QString explanation(PermissionGuidanceKind kind) const override { return m_guidance.explanation(kind); }

private:
    PermissionGuidance m_guidance;
    std::function<void()> m_activateApplication;
    RunModalAlert m_runModalAlert;
};

class ProceedingPermissionGuidancePresenter final : public PermissionGuidancePresenting {
public:
    explicit ProceedingPermissionGuidancePresenter(
        PermissionGuidance guidance = PermissionGuidance::current())
        : m_guidance(guidance)
    {
    }
    bool presentGuidance(PermissionGuidanceKind) override { return true; }
    QString explanation(PermissionGuidanceKind kind) const override { return m_guidance.explanation(kind); }

private:
    PermissionGuidance m_guidance;
};

} // namespace vz
