#pragma once
// The progress through Welcome & Setup, shared by its window and the settings: the current step and
// whether the user finished it once ("hasCompletedOnboarding", read at creation). The flag only ever
// turns true, through complete(); nothing sets it back. Writing either property with the value it holds
// notifies nobody. One per process, main thread only.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/onboarding/detail/OnboardingStep.h"

#include <memory>

namespace vz {

class PreferenceStore;

class OnboardingController : public QObject {
    Q_OBJECT
    // Always in 0...8 through the operations below.
    VZ_OBSERVABLE(int, currentStepIndex, setCurrentStepIndex)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged)

public:
    static inline const QString completedKey = QStringLiteral("hasCompletedOnboarding");

    // A missing or non-boolean key counts as not completed; none keeps completion in memory only.
    explicit OnboardingController(std::shared_ptr<PreferenceStore> defaults, QObject* parent = nullptr);

    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding.value(); }
    OnboardingStep currentStep() const;
    // "Start Setup" on the transition step, "Open Workspace" on the last, "Continue" elsewhere.
    QString primaryButtonTitle() const;

    void advance();
    void goBack();
    // Writes the key, then sets the flag, then goes back to the first step. Closes nothing.
    void complete();

signals:
    void hasCompletedOnboardingChanged();

private:
    std::shared_ptr<PreferenceStore> m_defaults;
    Observable<bool> m_hasCompletedOnboarding{[this] { emit hasCompletedOnboardingChanged(); }};
};

} // namespace vz
