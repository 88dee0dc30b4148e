#include "Vevozozu/onboarding/detail/OnboardingVoiceChoices.h"

namespace vz {

QList<BackendVoiceOption> onboardingVoiceChoices(const QList<BackendVoiceOption>& voices,
                                                 const QString& selectedVoiceID)
{
    QList<BackendVoiceOption> choices;
    for (const BackendVoiceOption& voice : voices)
        if (voice.id == selectedVoiceID) {
            choices.append(voice);
            break;
        }
    for (const BackendVoiceOption& voice : voices) {
        if (choices.size() >= onboardingVoiceChoiceLimit)
            break;
        if (voice.id != selectedVoiceID)
            choices.append(voice);
    }
    return choices;
}

} // namespace vz
