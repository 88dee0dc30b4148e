#pragma once
// The voices the voice page offers: the selected one first (the first voice with its identifier), then
// every voice with another identifier in catalogue order, at most six in all.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"

#include <QList>

namespace vz {

inline constexpr qsizetype onboardingVoiceChoiceLimit = 6;

QList<BackendVoiceOption> onboardingVoiceChoices(const QList<BackendVoiceOption>& voices,
                                                 const QString& selectedVoiceID);

} // namespace vz
