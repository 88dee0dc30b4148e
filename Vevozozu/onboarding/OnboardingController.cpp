/*
 * Moves the setup through its steps and records that it was finished. The step index lives in
 * memory alone, while the finished flag is also kept in the preference store when there is one.
 */
#include "Vevozozu/onboarding/OnboardingController.h"

#include "platform/preferences/PreferenceStore.h"

#include <algorithm>

namespace vz {

OnboardingController::OnboardingController(std::shared_ptr<PreferenceStore> defaults, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults))
{
    m_currentStepIndex.initialize(0);
    m_hasCompletedOnboarding.initialize(m_defaults && m_defaults->boolValue(completedKey).value_or(false));
}

OnboardingStep OnboardingController::currentStep() const
{
    // The assertion stops debug builds on a stray index; elsewhere the clamp keeps the array
    // access in bounds, so 9 would read entry 8.
    Q_ASSERT(currentStepIndex() >= 0 && currentStepIndex() <= OnboardingSteps::lastIndex);
    return OnboardingSteps::allCases[size_t(std::clamp(currentStepIndex(), 0, OnboardingSteps::lastIndex))];
}

QString OnboardingController::primaryButtonTitle() const
{
    if (currentStep() == OnboardingStep::setupTransition)
        return QStringLiteral("Start Setup");
    if (currentStepIndex() == OnboardingSteps::lastIndex)
        return QStringLiteral("Open Workspace");
    return QStringLiteral("Continue");
}

void OnboardingController::advance()
{
    setCurrentStepIndex(std::min(currentStepIndex() + 1, OnboardingSteps::lastIndex));
}

void OnboardingController::goBack()
{
    setCurrentStepIndex(std::max(currentStepIndex() - 1, 0));
}

void OnboardingController::complete()
{
    // Stored before the flag is set, so whoever the change notifies already finds the key written.
    if (m_defaults)
        m_defaults->setBool(completedKey, true);
    m_hasCompletedOnboarding.set(true);
    setCurrentStepIndex(0);
}

} // namespace vz
