#include "Vevozozu/onboarding/PermissionGuidanceAlertPresenter.h"

#include "platform/log/Log.h"

namespace vz {

PermissionGuidanceAlertPresenter::PermissionGuidanceAlertPresenter(PermissionGuidance guidance,
                                                                   std::function<void()> activateApplication,
                                                                   RunModalAlert runModalAlert)
    : m_guidance(guidance), m_activateApplication(std::move(activateApplication)),
      m_runModalAlert(std::move(runModalAlert))
{
}

PermissionGuidanceAlert PermissionGuidanceAlertPresenter::makeAlert(PermissionGuidanceKind kind) const
{
    QStringList numbered;
    const QStringList steps = m_guidance.steps(kind);
    for (qsizetype i = 0; i < steps.size(); ++i)
        numbered << QString::number(i + 1) + QStringLiteral(". ") + steps[i];
    QString informative =
        m_guidance.purpose(kind) + QStringLiteral("\n\nTo turn it on:\n") + numbered.join(u'\n');
    if (const auto hint = m_guidance.fallbackHint(kind))
        informative += QStringLiteral("\n\n") + *hint;
    return {m_guidance.title(kind),
            informative,
            {m_guidance.continueButtonTitle(kind), PermissionGuidance::declineButtonTitle()}};
}

bool PermissionGuidanceAlertPresenter::presentGuidance(PermissionGuidanceKind kind)
{
    const PermissionGuidanceAlert alert = makeAlert(kind);
    logInfo(logCategory("permission-guidance"), QStringLiteral("alert"), {{"title", alert.messageText}});
    if (m_activateApplication)
        m_activateApplication();
    // Without a way to show the alert the user cannot agree to anything.
    return m_runModalAlert && m_runModalAlert(alert) == 0;
}

} // namespace vz
